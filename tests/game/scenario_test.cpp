// Scenarios as data: each tests/scenarios/NAME.demo is played headless on a copy of a fixture
// set, and NAME.expect lists the facts the end state must show:
//   PATH = JSON          a value of the state dump ("player.LX = 29", "boxes = []")
//   cell L,R,C = CODE    a cell of level L
//   error = "TEXT"       the run must stop with an error containing TEXT
//   fixture NAME         the fixture set (default: basic)
// Adding a case is adding two files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/runner.h"
#include "support/temp_dir.h"

namespace vz {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> Scenarios() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(VZ_SCENARIOS))
        if (e.path().extension() == ".demo") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// A copy of a compiled fixture set to run in, so saves and the save folder stay private.
struct Program {
    explicit Program(const std::string& fixture) {
        fs::copy(std::string(VZ_FIXTURES_BUILT) + "/" + fixture, folder,
                 fs::copy_options::recursive);
    }
    test::TempDir dir;
    std::string folder = dir / "game";
};

RunResult Play(const std::string& demo_path, const std::string& program,
               const std::string& record = "") {
    std::string error;
    const auto demo = ParseDemo(ReadFile(demo_path), &error);
    if (!demo) {
        RunResult r;
        r.status = 1;
        r.error = "does not parse: " + error;
        return r;
    }
    RunConfig cfg = ConfigForDemo(*demo, demo_path, program);
    cfg.record = record;
    cfg.check_resources = false;
    return RunHeadlessGame(cfg, demo->events, nullptr);
}

class Scenario : public ::testing::TestWithParam<std::string> {};

TEST_P(Scenario, EndsAsExpected) {
    const std::string base = std::string(VZ_SCENARIOS) + "/" + GetParam();
    std::string fixture = "basic";
    std::vector<std::pair<int, std::string>> facts;
    std::istringstream expect(ReadFile(base + ".expect"));
    std::string line;
    for (int n = 1; std::getline(expect, line); ++n) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("fixture ", 0) == 0)
            fixture = Trim(line.substr(8));
        else
            facts.emplace_back(n, line);
    }
    ASSERT_FALSE(facts.empty()) << base << ".expect says nothing";
    Program program(fixture);
    const RunResult r = Play(base + ".demo", program.folder);

    bool error_expected = false;
    for (const auto& [n, fact] : facts) {
        SCOPED_TRACE(GetParam() + ".expect:" + std::to_string(n));
        const auto eq = fact.find(" = ");
        ASSERT_NE(eq, std::string::npos) << "expected \"PATH = VALUE\": " << fact;
        const std::string key = fact.substr(0, eq), want = Trim(fact.substr(eq + 3));
        if (key == "error") {
            error_expected = true;
            ASSERT_GE(want.size(), 2u);
            std::string text;
            for (std::size_t i = 1; i + 1 < want.size(); ++i) {
                if (want[i] == '\\' && i + 2 < want.size()) ++i;
                text += want[i];
            }
            EXPECT_NE(r.error.find(text), std::string::npos) << "the error was: " << r.error;
        } else if (key.rfind("cell ", 0) == 0) {
            int level = 0, row = 0, column = 0;
            ASSERT_EQ(std::sscanf(key.c_str() + 5, "%d,%d,%d", &level, &row, &column), 3);
            const Json* hex = r.state_json.Find("boards." + std::to_string(level) + ".hex");
            ASSERT_NE(hex, nullptr);
            const std::string text = hex->Dump();  // "\"0102...\""
            const std::size_t at = 1 + 2 * static_cast<std::size_t>((row - 1) * 104 + column - 1);
            ASSERT_LT(at + 2, text.size());
            EXPECT_EQ(std::stoi(text.substr(at, 2), nullptr, 16), std::stoi(want)) << key;
        } else {
            const Json* got = r.state_json.Find(key);
            ASSERT_NE(got, nullptr) << "the state has no " << key;
            const std::string have = Trim(got->Dump(0));
            EXPECT_EQ(have, want) << key;
        }
    }
    if (!error_expected) {
        EXPECT_EQ(r.status, 0) << r.error;
    }
}

INSTANTIATE_TEST_SUITE_P(Demos, Scenario, ::testing::ValuesIn(Scenarios()),
                         [](const auto& info) { return info.param; });

TEST(Replay, ARecordedRunReplaysToTheSameStateAndTwoReplaysAgreeByteForByte) {
    for (const char* name : {"edge_and_restart", "question_right", "question_wrong", "saves"}) {
        SCOPED_TRACE(name);
        Program first("basic"), second("basic"), third("basic");
        const std::string demo = std::string(VZ_SCENARIOS) + "/" + name + ".demo";
        const std::string recorded = first.dir / "run.demo";
        const RunResult original = Play(demo, first.folder, recorded);
        ASSERT_EQ(original.status, 0) << original.error;
        // Every event of the recording carries its time.
        const std::string text = ReadFile(recorded);
        EXPECT_NE(text.find("\n@"), std::string::npos);
        const RunResult again = Play(recorded, second.folder);
        ASSERT_EQ(again.status, 0) << again.error;
        const RunResult once_more = Play(recorded, third.folder);
        ASSERT_EQ(once_more.status, 0) << once_more.error;
        // The program folders differ, and so do the paths the sounds name; nothing else.
        auto without_folder = [](std::string s, const std::string& folder) {
            for (std::size_t at; (at = s.find(folder)) != std::string::npos;)
                s.replace(at, folder.size(), "PROGRAM");
            return s;
        };
        EXPECT_EQ(without_folder(again.state, second.folder),
                  without_folder(original.state, first.folder));
        EXPECT_EQ(without_folder(once_more.state, third.folder),
                  without_folder(again.state, second.folder));
    }
}

TEST(Replay, ARunThatSavesLoadsAndDeletesReplaysFromItsSavesWithTheirDates) {
    // Runs a demo in the program's own save folder (as the window does), recording it.
    auto run_in_place = [](const std::string& program, const std::string& text,
                           const std::string& record) {
        std::string error;
        const auto demo = ParseDemo(text, &error);
        RunConfig cfg = ConfigForDemo(*demo, "", program);
        cfg.isolate_saves = false;
        cfg.check_resources = false;
        cfg.record = record;
        return RunHeadlessGame(cfg, demo->events, nullptr);
    };
    // The first run leaves saves of its own dates; the second starts from them, recorded.
    Program program("basic");
    ASSERT_EQ(run_in_place(program.folder, ReadFile(std::string(VZ_SCENARIOS) + "/saves.demo"), "")
                  .status,
              0);
    const std::string recorded = program.dir / "again.demo";
    const RunResult original = run_in_place(program.folder, R"(vorzakh-demo 1
args /nointro
wait 5000
key F3
click lsbGameSaves "first one"
click cmdLoad
key Left
key F5
key F3
click lsbGameSaves "first one"
click cmdLoadSaveDelete
answer Yes
key Esc
key Down
key F2
answer Yes
)",
                                            recorded);
    ASSERT_EQ(original.status, 0) << original.error;
    EXPECT_EQ(Trim(original.state_json.Find("game.Last_Loaded")->Dump(0)), "\"QuickSave\"");
    const std::string text = ReadFile(recorded);
    EXPECT_NE(text.find("click lsbGameSaves \"first one\""), std::string::npos) << text;
    // Its replay sees the same files with the same dates and writes the same ones.
    Program other("basic");
    const RunResult again = Play(recorded, other.folder);
    ASSERT_EQ(again.status, 0) << again.error;
    const Json* files = again.state_json.Find("saves.files");
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->Dump(), original.state_json.Find("saves.files")->Dump());
    EXPECT_EQ(again.state_json.Find("boxes")->Dump(), original.state_json.Find("boxes")->Dump());
    // Another date on one file makes the saves another starting point.
    const std::string file = program.dir / "again.demo.saves/$GS_first!one_oPlr.SAV";
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
    const RunResult refused = Play(recorded, other.folder);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.error.find("not the ones it was recorded with"), std::string::npos);
}

// A demo played as written ends with the game or after it; events left when the game has
// closed (a close event, a screen the game refuses) were never played, even a dump.
TEST(Replay, EventsLeftWhenTheGameHasEndedAreAnErrorNamingTheFirst) {
    struct Case {
        const char* text;
        const char* error;  // "" when the run is good
    };
    const Case cases[] = {
        {"vorzakh-demo 1\nargs /nointro\nkey Up\nclose\n", ""},
        {"vorzakh-demo 1\nargs /nointro\nclose\nkey Up\ndump x.json\n",
         "line 4: the game had ended before this event"},
        {"vorzakh-demo 1\nscreen 1000x700\n\n# too small\ndump x.json\n",
         "line 5: the game had ended before this event"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Program program("basic");
        const std::string path = program.dir / "run.demo";
        program.dir.WriteFile("run.demo", c.text);
        const RunResult r = Play(path, program.folder);
        EXPECT_EQ(r.status, *c.error ? 1 : 0) << r.error;
        EXPECT_EQ(r.error, c.error);
        EXPECT_FALSE(fs::exists(program.dir / "x.json"));
    }
}

TEST(Replay, SavesBesideTheDemoMustBeTheOnesItWasRecordedWith) {
    Program program("basic");
    const std::string demo = program.dir / "run.demo";
    ASSERT_EQ(Play(std::string(VZ_SCENARIOS) + "/screens.demo", program.folder, demo).status, 0);
    program.dir.WriteFile("run.demo.saves/$GS_x_oPlr.SAV", "changed");
    const RunResult r = Play(demo, program.folder);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.error.find("not the ones it was recorded with"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace vz
