// The sound registry: which file each key and effect plays, and how long the game waits.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "scenes/kest_introextro.h"
#include "shell/kest_folders.h"
#include "sound/kest_sound.h"
#include "sound/wrel_audio.h"
#include "support/game_run.h"

namespace vz {
namespace {

// Each test gets a fresh game run, started in SetUp; Run measures a call on the game clock, not
// the wall clock.
class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override { run.Start(); }
    // Game time spent by `f`, and the file of the last sound it started.
    std::pair<std::int64_t, std::string> Run(const std::function<void()>& f) {
        // Waits inside Play advance now_ms, so the difference from t0 is exactly the wait the
        // sound imposed.
        const std::int64_t t0 = run.p().clock.now_ms;
        f();
        const auto& log = run.p().sound.log();
        // An empty log yields "", so a call that started no sound compares as no file instead of
        // reading past the end.
        const std::string file = log.empty() ? "" : log.back().file;
        const std::string fx = run.game().Folders->Resources() + "FX\\";
        // rfind(fx, 0) == 0 is a starts-with test. For example, Resources()+"FX\\Twirl.wav"
        // becomes "Twirl.wav", while a path outside the FX folder is returned whole.
        return {run.p().clock.now_ms - t0, file.rfind(fx, 0) == 0 ? file.substr(fx.size()) : file};
    }
    test::GameRun run;
};

TEST_F(SoundTest, PlayWaitsAsAskedExceptForTheSoundsWithAFixedWait) {
    Wrel_Audio& audio = *run.game().Audio;
    struct Case {
        const char* key;
        std::int32_t asked;
        std::int64_t waited;
        const char* file;
    };
    // Keys are matched regardless of case ("tomb" plays tomb2.wav, "GETBOX" plays
    // get_box_new2.wav). Some keys impose their own wait whatever is asked: ShakeIt waits 150 when
    // 9000 is asked, and FIELDDOWN waits 1644 when 1 is asked. Twirl waits as asked, and bam,
    // asked -5, waits 0.
    const Case cases[] = {
        {"tomb", 0, 7157, "tomb2.wav"},
        {"Twirl", 500, 500, "Twirl.wav"},
        {"Twirl", 0, 0, "Twirl.wav"},
        {"ShakeIt", 9000, 150, "ShakeIt.wav"},
        {"GETBOX", 0, 340, "get_box_new2.wav"},
        {"pitfall", 0, 2500, "PitFall.wav"},
        {"LongFall", 0, 6000, "LongFall.wav"},
        {"FieldUp", 0, 1644, "FieldUp.wav"},
        {"FIELDDOWN", 1, 1644, "FieldDown.wav"},
        {"HighSound", 0, 98, "HighSound.wav"},
        {"DoorSound", 0, 700, "DoorSound.wav"},
        {"clicksw", 0, 1239, "ClicksW2.wav"},
        {"bam", -5, 0, "bam.wav"},
    };
    for (const auto& c : cases) {
        const auto [waited, file] = Run([&] { audio.Play(c.key, c.asked); });
        EXPECT_EQ(waited, c.waited) << c.key;
        EXPECT_EQ(file, c.file) << c.key;
        // Current_File gives the full path as logged, not the stripped name that Run returns.
        EXPECT_EQ(audio.Current_File(), run.p().sound.log().back().file);
    }
}

TEST_F(SoundTest, EveryNamedEffectPlaysItsKey) {
    Kest_Sound& s = *run.game().Sound;
    struct Case {
        std::function<void()> op;
        const char* file;
        std::int64_t waited;
    };
    // Some effects play a different key than their name: Bam plays ShakeIt.wav with its 150 ms
    // wait, and LowHigh2 plays bam.wav.
    const Case cases[] = {
        {[&] { s.ClicksW(); }, "ClicksW2.wav", 1239},
        {[&] { s.ScaleSound(); }, "Scale.wav", 0},
        {[&] { s.GKS(); }, "GKS.wav", 0},
        {[&] { s.GDS(); }, "GDS.wav", 0},
        {[&] { s.Bam(); }, "ShakeIt.wav", 150},
        {[&] { s.Twirl(); }, "Twirl.wav", 0},
        {[&] { s.HighSound(); }, "HighSound.wav", 98},
        {[&] { s.LowHigh2(); }, "bam.wav", 0},
        {[&] { s.LowHigh(); }, "LowHigh.wav", 0},
        {[&] { s.KillSound(); }, "KillSound.wav", 0},
        {[&] { s.KeySound(); }, "Keysound.wav", 0},
        {[&] { s.Peak(); }, "Peak.wav", 0},
        {[&] { s.Field_UpDown(true); }, "FieldUp.wav", 1644},
        {[&] { s.Field_UpDown(false); }, "FieldDown.wav", 1644},
        {[&] { s.Gate_Sound(); }, "DoorSound.wav", 700},
        {[&] { s.Pit_Fall(); }, "PitFall.wav", 2500},
        {[&] { s.Get_Box(); }, "get_box_new2.wav", 340},
        {[&] { s.Announce(); }, "announce.wav", 0},
        {[&] { s.Tomb_Open(); }, "tomb2.wav", 7157},
        {[&] { s.GetSword(); }, "GetSword.wav", 0},
        {[&] { s.LongFall(); }, "LongFall.wav", 6000},
    };
    for (const auto& c : cases) {
        const auto [waited, file] = Run(c.op);
        EXPECT_EQ(file, c.file);
        EXPECT_EQ(waited, c.waited) << c.file;
    }
    // No warnings means the key of every effect above is registered.
    EXPECT_TRUE(run.p().warnings.empty());
}

TEST_F(SoundTest, ALoopEndsWhenAnotherSoundStartsOrOnStop) {
    Wrel_Audio& audio = *run.game().Audio;
    audio.Play_Loop("Rumble");
    EXPECT_TRUE(run.p().sound.looping());
    // A one-shot Play ends the running loop.
    audio.Play("Twirl", 0);
    EXPECT_FALSE(run.p().sound.looping());
    audio.Play_Loop("Rumble");
    audio.Play_Stop();
    EXPECT_FALSE(run.p().sound.looping());
    // Play_Stop also clears the current sound to "".
    EXPECT_EQ(run.p().sound.current(), "");
}

TEST_F(SoundTest, AnUnknownKeyIsReportedAndStillWaitsATwiceRegisteredKeyKeepsItsFirstFile) {
    Wrel_Audio& audio = *run.game().Audio;
    const auto [waited, file] = Run([&] { audio.Play("NoSuchSound", 300); });
    // An unknown key still waits the 300 ms asked and logs exactly one warning naming the key.
    EXPECT_EQ(waited, 300);
    ASSERT_EQ(run.p().warnings.size(), 1u);
    EXPECT_NE(run.p().warnings[0].find("NoSuchSound"), std::string::npos);
    // "twirl" counts as the already registered "Twirl", so Add refuses it and the first path
    // stays.
    EXPECT_FALSE(audio.Add("elsewhere.wav", "twirl"));
    EXPECT_EQ(*audio.Path("Twirl"), run.game().Folders->Resources() + "FX\\Twirl.wav");
}

// A wave or a big picture that goes missing while the game runs: the game goes on without it
// (the scene keeps its pace) and says so once, however often it is wanted.
TEST_F(SoundTest, AFileThatVanishesWhileTheGameRunsIsOneWarningAndTheGameGoesOn) {
    // The device records each path handed to Play and counts Stop calls, so the test sees what
    // actually reaches playback.
    struct Device : AudioDevice {
        void Play(const std::string& native, bool) override { played.push_back(native); }
        void Stop() override { ++stops; }
        std::vector<std::string> played;
        int stops = 0;
    } device;
    run.p().sound.set_device(&device);
    Wrel_Audio& audio = *run.game().Audio;
    // The file only needs to exist here; its four bytes are enough for the first Play to reach the
    // device.
    run.dir().WriteFile("game/Resources/FX/Twirl.wav", "RIFF");
    audio.Play("Twirl", 0);
    ASSERT_EQ(device.played.size(), 1u);
    EXPECT_TRUE(run.p().warnings.empty());

    std::filesystem::remove(run.dir() / "game/Resources/FX/Twirl.wav");
    // Once the file is gone, each Play still waits the 250 ms asked, so scene timing is unchanged.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Run([&] { audio.Play("Twirl", 250); }).first, 250);
    audio.Play_Loop("Twirl");
    EXPECT_EQ(device.played.size(), 1u);
    EXPECT_EQ(device.stops, 4);  // each still ends the sound before it
    // Four failed starts (three Plays and one loop) give one warning, not four.
    EXPECT_EQ(run.p().warnings, std::vector<std::string>{
                                    "Resources\\FX\\Twirl.wav: missing; the sound is not played"});

    run.p().warnings.clear();
    // Loading the same missing picture twice gives a single warning.
    for (int i = 0; i < 2; ++i) run.game().Intro->Load_Big("Big\\King.Big", 2);
    ASSERT_EQ(run.p().warnings.size(), 1u);
    EXPECT_NE(run.p().warnings[0].find("Big\\King.Big: missing"), std::string::npos);
    EXPECT_EQ(run.game().Intro->BigPicture(2)[0], 0);  // drawn empty
}

}  // namespace
}  // namespace vz
