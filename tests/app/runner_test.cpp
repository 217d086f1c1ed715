/*
 * Checks the launcher side of the program: how ParseOptions splits its own flags from the
 * arguments handed on to the game, how a headless Platform with FrmMain behaves at startup and
 * when its state is dumped to JSON, and where FindProgramLayout and SavesSandbox put the data and
 * the saves. Each Platform test points the program folder at a fresh temporary folder and wires a
 * HeadlessHost into the loop before Load, so dialogs are recorded instead of shown. The test then
 * inspects what was recorded.
 */
#include "app/runner.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/headless_host.h"
#include "app/options.h"
#include "app/program_layout.h"
#include "app/state_dump.h"
#include "platform/files.h"
#include "shell/frm_main.h"
#include "support/temp_dir.h"

namespace vz {
namespace {

// Own options may sit anywhere among the arguments. Anything that is not a known flag or its
// value, such as "/nointro" and "extra", is kept in its order as the game's command line.
TEST(Options, OwnOptionsAreTakenAndTheRestIsTheGameCommandLine) {
    std::string error;
    auto o = ParseOptions({"--headless", "/nointro", "--screen", "1000x700", "--program-folder",
                           "dir", "--screenshot", "s.png", "extra", "--state-out", "s.json"},
                          &error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->screen_w, 1000);
    EXPECT_EQ(o->screen_h, 700);
    EXPECT_EQ(o->program_folder, "dir");
    EXPECT_EQ(o->screenshot, "s.png");
    EXPECT_EQ(o->state_out, "s.json");
    EXPECT_EQ(o->game_args, (std::vector<std::string>{"/nointro", "extra"}));

    // Each list fails for its own reason: a flag with no value, a screen size missing a side, a
    // zero side, text trailing the height, an empty state path, or a flag that does not exist.
    const std::vector<std::vector<std::string>> bad = {
        {"--screen"},        {"--screen", "12x"},     {"--screen", "x5"},
        {"--screen", "0x5"}, {"--screen", "5x5junk"}, {"--screenshot"},
        {"--state-out", ""}, {"--warp-speed"}};
    for (const auto& args : bad) {
        error.clear();
        // Starts as true so the check below proves ParseOptions writes false for a bad value
        // rather than leaving the flag untouched.
        bool unknown = true;
        EXPECT_FALSE(ParseOptions(args, &error, &unknown)) << args[0];
        EXPECT_FALSE(error.empty());
        // Only a name the program lacks is unknown; a bad value is another fault.
        EXPECT_EQ(unknown, args[0] == "--warp-speed") << args[0];
    }
}

// Both bounds are inclusive: "0.25" and "16" pass, while "0.24" and "16.01" fail. Leading zeros
// and a bare leading or trailing point are accepted, but signs, exponents, commas, spaces and
// words such as "nan" or "inf" are refused.
TEST(Options, AReplaySpeedIsADecimalFromAQuarterToSixteenAndNeedsAReplay) {
    const struct {
        std::string value;
        // Zero can serve as the refusal marker because no accepted speed is zero.
        double speed;  // 0: refused
    } cases[] = {
        {"8", 8},      {"0.25", 0.25}, {"16", 16},   {"1.5", 1.5}, {".5", 0.5}, {"2.", 2},
        {"016.0", 16}, {"0.24", 0},    {"16.01", 0}, {"0", 0},     {"100", 0},  {"", 0},
        {"fast", 0},   {"2x", 0},      {"-2", 0},    {"+2", 0},    {"1e1", 0},  {"1,5", 0},
        {"nan", 0},    {"inf", 0},     {"1.2.3", 0}, {".", 0},     {" 2", 0},   {"2 ", 0},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto o = ParseOptions({"--play", "run.demo", "--speed", c.value}, &error);
        if (c.speed == 0) {
            EXPECT_FALSE(o) << '"' << c.value << '"';
            // Every refused value gets the same message naming the range, whatever was wrong with
            // the text.
            EXPECT_NE(error.find("--speed needs a number from 0.25 to 16"), std::string::npos)
                << '"' << c.value << "\": " << error;
        } else {
            ASSERT_TRUE(o) << '"' << c.value << "\": " << error;
            EXPECT_EQ(o->speed, c.speed) << c.value;
        }
    }
    std::string error;
    EXPECT_FALSE(ParseOptions({"--play", "run.demo", "--speed"}, &error));  // no value
    EXPECT_NE(error.find("--speed needs a number"), std::string::npos) << error;
    // Only a replay has a speed; a headless one takes it and has no use for it.
    const std::vector<std::vector<std::string>> no_replay = {
        {"--speed", "2"}, {"--headless", "--speed", "2", "/nointro"}};
    for (const auto& args : no_replay) {
        error.clear();
        EXPECT_FALSE(ParseOptions(args, &error)) << args.size();
        EXPECT_NE(error.find("--speed needs --play"), std::string::npos) << error;
    }
    // Flag order does not matter: --speed before --play is accepted as long as --play appears
    // somewhere.
    EXPECT_TRUE(ParseOptions({"--headless", "--speed", "4", "--play", "run.demo"}, &error))
        << error;
}

TEST(Startup, ASmallScreenIsRefusedWithItsBoxAndNothingElse) {
    test::TempDir dir;
    PlatformConfig cfg;
    cfg.program_folder = dir.path();
    // 1279 by 1024 is one pixel short of the required width while the height meets it exactly, so
    // only the width trips the check.
    cfg.screen = {1279, 1024, 15, 15};
    Platform p(cfg);
    FrmMain frm(p);
    HeadlessHost host;
    // The host must be in place before Load, because Load runs the resolution check and the box it
    // raises is what box_log records.
    p.loop.set_host(&host);
    p.main.Load();
    // Load asks the loop to quit, and a log holding exactly one box shows that no other dialog
    // came before or after it.
    EXPECT_TRUE(p.loop.quitting());
    ASSERT_EQ(p.loop.box_log().size(), 1u);
    EXPECT_EQ(p.loop.box_log()[0].title, "Screen Resolution");
    EXPECT_EQ(p.loop.box_log()[0].text,
              "This game requires a screen resolution of 1280x1024 pixels (or higher).");
    // The empty caption shows that Load stopped right after the check, before anything set the
    // window title.
    EXPECT_EQ(p.main.caption(), "");  // nothing after the check ran
}

TEST(StateDump, ShowsControlsTimersAndLogsUnderTheirOwnNames) {
    test::TempDir dir;
    PlatformConfig cfg;
    cfg.program_folder = dir.path();
    cfg.command_line = {"/nointro"};
    Platform p(cfg);
    FrmMain frm(p);
    HeadlessHost host;
    p.loop.set_host(&host);
    p.main.Load();
    p.main.Activate();
    // The timer is set up by name, so the dump must list tmrFire with these exact values.
    p.main.Tmr("tmrFire").set_interval(800);
    p.main.Tmr("tmrFire").set_enabled(true);
    // A relative path to a file that the temporary folder does not contain; the attempt is still
    // recorded and shows up in the dump.
    p.sound.Play("Resources\\FX\\bam.wav");  // missing file: logged, silent
    // Even with the application folder prefixed, the dump shows the file as
    // "Resources\\FX\\boom.wav" right after the opening quote, so recorded paths do not depend on
    // where the program lives.
    p.sound.Play(p.files.application() + "Resources\\FX\\boom.wav");
    Json state;
    // Platform state and form state go into one Json object, so controls, timers and logs end up
    // in a single document.
    DumpPlatform(p, state);
    frm.Dump_State(state);
    const std::string text = state.Dump();
    for (const char* expect :
         {"\"caption\": \"Vorzakh's Ascent v1.0\"", "\"focus\": \"picInterface\"",
          "\"lblMessage\": {\n   \"caption\": \"\",\n   \"color\": \"#0080FF\"",
          "\"tmrFire\": {\n   \"enabled\": true,\n   \"interval\": 800",
          "\"file\": \"Resources\\\\FX\\\\bam.wav\"", "\"file\": \"Resources\\\\FX\\\\boom.wav\"",
          "\"GameStarted\": true", "\"LX\": 29", "\"ExamineMode\": false",
          "\"caption\": \"Press any key\\u000d\\u000ato continue\""})
        EXPECT_NE(text.find(expect), std::string::npos) << expect;
    // An insertion-ordered dump could put these two keys either way, so this check pins the
    // alphabetical output.
    EXPECT_LT(text.find("\"boxes\""), text.find("\"clock\""));  // sorted keys
}

}  // namespace
}  // namespace vz

namespace vz {
namespace {

// The program folder is the executable's own when the resources lie beside it, otherwise the share
// folder reached through the relative path, otherwise the executable's folder again. A separate
// saves folder, GameSave under the user folder, is produced only when the data came from the share
// folder and a user folder is known.
TEST(ProgramLayout, ABuildKeepsEverythingBesideTheExecutableAnInstallSavesInTheUsersFolder) {
    test::TempDir dir;
    dir.WriteFile("build/Resources/Cata1.brd", "x");
    dir.WriteFile("usr/share/vorzakh/Resources/Cata1.brd", "x");
    std::filesystem::create_directories(dir / "usr/bin");
    std::filesystem::create_directories(dir / "bare/bin");
    struct {
        std::string exe_dir, user;
        std::string folder, saves;
    } cases[] = {
        // The build tree (or any copy with its resources beside the executable).
        {dir / "build", "/home/p/.local/share/vorzakh", dir / "build", ""},
        // An installed tree, wherever it was moved to.
        {dir / "usr/bin", "/home/p/.local/share/vorzakh", dir / "usr/share/vorzakh",
         "/home/p/.local/share/vorzakh/GameSave"},
        // No player folder known: the saves stay where the data is (and fail there, saying so).
        {dir / "usr/bin", "", dir / "usr/share/vorzakh", ""},
        // No data anywhere: the executable's folder, for the resource check to report.
        {dir / "bare/bin", "/u", dir / "bare/bin", ""},
    };
    for (const auto& c : cases) {
        // "../share/vorzakh" is resolved from exe_dir, so dir/usr/bin leads to
        // dir/usr/share/vorzakh.
        const ProgramLayout l = FindProgramLayout(c.exe_dir, "../share/vorzakh", c.user);
        EXPECT_EQ(l.program_folder, c.folder) << c.exe_dir;
        EXPECT_EQ(l.saves_folder, c.saves) << c.exe_dir;
    }
    // An absolute data-home value gets "vorzakh" appended. An empty or relative one falls back to
    // .local/share under the home folder, and with neither value known the result is empty.
    EXPECT_EQ(UserDataFolder("/x/data", "/home/p"), "/x/data/vorzakh");
    EXPECT_EQ(UserDataFolder("", "/home/p"), "/home/p/.local/share/vorzakh");
    EXPECT_EQ(UserDataFolder("relative", "/home/p"), "/home/p/.local/share/vorzakh");
    EXPECT_EQ(UserDataFolder(nullptr, nullptr), "");
}

TEST(ProgramLayout, AGivenSavesFolderIsMadeAndTakesTheGamesSaves) {
    test::TempDir dir;
    PlatformConfig pc;
    pc.program_folder = dir.path();
    Platform p(pc);
    RunConfig cfg;
    cfg.saves_folder = dir / "user/vorzakh/GameSave";
    // Constructing SavesSandbox creates the folder; error() is empty when that worked.
    SavesSandbox saves(cfg, p.files);
    ASSERT_EQ(saves.error(), "");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "user/vorzakh/GameSave"));
    const std::string bytes = "saved";
    // The game writes with its own backslashed path under "GameSave". The write lands in the
    // configured folder, not in a GameSave folder inside the program folder.
    ASSERT_TRUE(p.files.Write(
        "GameSave\\Game1.sav",
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
    EXPECT_TRUE(std::filesystem::exists(dir / "user/vorzakh/GameSave/Game1.sav"));
    EXPECT_FALSE(std::filesystem::exists(dir / "GameSave"));
}

}  // namespace
}  // namespace vz
