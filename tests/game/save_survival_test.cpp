// A save interrupted at any point of its sequence, by a killed process or a failed write:
// the save under that name is afterwards either the older one or the new one, whole, never a
// mixture; the list never shows a half-written set; a failure says so in a box and leaves the
// running game as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "player/kest_player.h"
#include "rules/saves.h"
#include "shell/kest_folders.h"
#include "support/game_run.h"
#include "world/kest_camera.h"

namespace vz {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;  // name -> bytes

class SaveSurvival : public ::testing::Test {
  protected:
    void SetUp() override {
        run.Start();
        // The older save: the hero on one cell with 100 coins, a wall on (40,40).
        Place(1, 29, 20, 100, 1);
        ASSERT_TRUE(game().Save("slot"));
        old_ = Folder();
        // The game moves on; what a save of it writes is what a new save must leave.
        Place(1, 30, 22, 200, 2);
        ASSERT_TRUE(game().Save("probe"));
        for (const auto& [name, bytes] : Folder())
            if (name.find("probe") != std::string::npos) {
                std::string n = name;
                n.replace(n.find("probe"), 5, "slot");
                new_[n] = bytes;
            }
        Restore(old_);
        ASSERT_EQ(new_.size(), 4u);
    }

    Kest_Game& game() { return run.game(); }
    std::string Dir() { return run.folder() + "/GameSave"; }
    void Place(int level, int row, int column, int money, int wall) {
        run.frm().Warp(level, row, column);
        game().Player->Money = static_cast<std::int16_t>(money);
        game().Camera->Set_Location(40, 40, wall, 1);
    }
    Files Folder() {
        Files out;
        for (const auto& e : fs::directory_iterator(Dir())) {
            std::ifstream in(e.path(), std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            out[e.path().filename().string()] = s.str();
        }
        return out;
    }
    void Restore(const Files& files) {
        fs::remove_all(Dir());
        fs::create_directories(Dir());
        for (const auto& [name, bytes] : files)
            std::ofstream(Dir() + "/" + name, std::ios::binary) << bytes;
    }
    // Saves over "slot", answering Yes to the question.
    bool SaveOver() {
        Input yes;
        yes.kind = Input::Kind::Answer;
        yes.answer = BoxAnswer::Yes;
        run.host().Push(yes);
        return game().Save("slot");
    }
    // How many changes to the disk a whole save over "slot" makes.
    int Steps() {
        int steps = 0;
        run.p().files.before_change = [&steps](const char*, const std::string&) {
            ++steps;
            return 0;
        };
        EXPECT_TRUE(SaveOver());
        run.p().files.before_change = nullptr;
        Restore(old_);
        return steps;
    }
    // "old" or "new" when the save's files are all of one of them, else "mixed".
    std::string Which(const Files& now) {
        Files slot;
        for (const auto& [name, bytes] : now)
            if (name.find("slot") != std::string::npos && name[0] == '$') slot[name] = bytes;
        return slot == old_ ? "old" : slot == new_ ? "new" : "mixed";
    }

    test::GameRun run;
    Files old_, new_;
};

TEST_F(SaveSurvival, AKillAtAnyStepLeavesTheOldSaveOrTheNewOneWholeAndNeverListsHalfASet) {
    const int steps = Steps();
    ASSERT_GT(steps, 12);
    std::set<std::string> seen;
    for (int kill_at = 0; kill_at <= steps; ++kill_at) {
        SCOPED_TRACE("killed before step " + std::to_string(kill_at));
        Restore(old_);
        Place(1, 30, 22, 200, 2);  // the game as the new save has it (the last load changed it)
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int step = 0;
            run.p().files.before_change = [&step, kill_at](const char*, const std::string&) {
                if (step++ == kill_at) ::_exit(0);  // the process dies here, as under kill -9
                return 0;
            };
            SaveOver();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Before any repair: a save that is listed is whole.
        for (const auto& s : Load_SavedGames(run.p().files, "GameSave\\"))
            if (s.Data1 == "slot") {
                EXPECT_NE(Which(Folder()), "mixed");
            }
        // What the next start-up does.
        Recover_Saves(run.p().files, "GameSave\\");
        const Files after = Folder();
        const std::string which = Which(after);
        EXPECT_NE(which, "mixed");
        seen.insert(which);
        EXPECT_EQ(after.size(), 4u) << "temporaries left behind";
        int listed = 0;
        for (const auto& s : Load_SavedGames(run.p().files, "GameSave\\"))
            listed += s.Data1 == "slot";
        EXPECT_EQ(listed, 1);
        // And it loads: the hero stands where that save put him.
        ASSERT_TRUE(game().Load("slot"));
        EXPECT_EQ(game().Player->Money, which == "old" ? 100 : 200);
        EXPECT_EQ(game().Camera->Get_Location(40, 40, 1), which == "old" ? 1 : 2);
    }
    // Early kills keep the older save, late ones finish the new one.
    EXPECT_EQ(seen, (std::set<std::string>{"old", "new"}));
}

// A save reaches the disk in order: each file's bytes before it takes its name, and each new
// name before the next step counts on it; so a power cut cannot leave a named file without its
// bytes, nor a save listed that the disk does not hold. Other writes do not wait for the disk.
TEST_F(SaveSurvival, EachFileIsOnTheDiskBeforeItTakesItsNameAndEachNameBeforeTheNextStep) {
    using Step = std::pair<std::string, std::string>;  // the step and its file or folder
    run.p().files.wait_for_disk = true;
    std::vector<Step> steps;
    run.p().files.before_change = [&steps](const char* step, const std::string& native) {
        steps.emplace_back(step, native);
        return 0;
    };
    ASSERT_TRUE(SaveOver());
    std::set<std::string> kinds;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const auto& [step, path] = steps[i];
        kinds.insert(step);
        const std::string folder = path.substr(0, path.rfind('/'));
        const Step* next = i + 1 < steps.size() ? &steps[i + 1] : nullptr;
        SCOPED_TRACE(step + " " + path);
        if (step == "write") {
            EXPECT_TRUE(next && *next == Step("sync", path));
        } else if (step == "place" || step == "rename" || step == "link") {
            EXPECT_TRUE(next && *next == Step("sync", folder));
        }
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"write", "sync", "place", "link", "rename", "delete"}));
    steps.clear();
    ASSERT_TRUE(run.p().files.Write("GameSave\\note.txt", std::vector<std::uint8_t>{1}));
    EXPECT_EQ(steps.size(), 2u);  // its write and its placing, no sync
    run.p().files.before_change = nullptr;
}

// A step that fails (a full disk at that moment): the player is told, the older save is as it
// was with nothing left beside it, and the game goes on untouched. Only the removal of the
// older files' second names comes after the new save is whole: failing there still saves.
TEST_F(SaveSurvival, AFailedStepTellsThePlayerAndLeavesTheOldSaveAndTheGameUntouched) {
    const int steps = Steps();
    Place(1, 30, 22, 200, 2);
    const auto hero_at = [this] {
        const Kest_Player& h = *game().Player;
        return std::vector<int>{h.LX, h.LY, h.WX, h.WY, h.SX, h.SY, h.Money, h.Str};
    };
    const auto before = hero_at();
    const std::string board(reinterpret_cast<const char*>(game().Camera->Boards().Slot(1)), 9152);
    int failed = 0;
    for (int fail_at = 0; fail_at < steps; ++fail_at) {
        SCOPED_TRACE("step " + std::to_string(fail_at) + " fails");
        Restore(old_);
        const std::size_t boxes = run.p().loop.box_log().size();
        int step = 0;
        // The hourglass is on the screen before the first step and stays through each.
        const long presents = run.host().presents();
        bool busy_at_each_step = true, shown_before = true;
        run.p().files.before_change = [&, fail_at](const char*, const std::string&) {
            busy_at_each_step = busy_at_each_step && run.p().main.busy();
            if (step == 0) shown_before = run.host().presents() > presents;
            return step++ == fail_at ? ENOSPC : 0;
        };
        const bool saved = SaveOver();
        run.p().files.before_change = nullptr;
        EXPECT_TRUE(busy_at_each_step);
        EXPECT_TRUE(shown_before);
        EXPECT_FALSE(run.p().main.busy());
        EXPECT_EQ(hero_at(), before);
        EXPECT_EQ(board, std::string(reinterpret_cast<const char*>(game().Camera->Boards().Slot(1)),
                                     9152));
        if (saved) {
            EXPECT_EQ(Which(Folder()), "new");
            continue;
        }
        ++failed;
        EXPECT_EQ(Folder(), old_);
        ASSERT_EQ(run.p().loop.box_log().size(), boxes + 2);  // the question, then the failure
        const BoxRecord& box = run.p().loop.box_log().back();
        EXPECT_EQ(box.title, "Save Failed");
        EXPECT_EQ(box.text, "The game could not be saved: No space left on device.");
    }
    EXPECT_EQ(failed, steps - 4);
}

// The whole disk full, or a save folder that cannot be written: every change fails.
TEST_F(SaveSurvival, AFullDiskOrAnUnwritableFolderIsSaidInABoxAndChangesNothing) {
    for (const auto& [err, text] :
         {std::pair{ENOSPC, "No space left on device"}, std::pair{EACCES, "Permission denied"},
          std::pair{EROFS, "Read-only file system"}}) {
        SCOPED_TRACE(text);
        Restore(old_);
        run.p().files.before_change = [err = err](const char*, const std::string&) { return err; };
        EXPECT_FALSE(SaveOver());
        run.frm().Game->Save_Quick();
        run.p().files.before_change = nullptr;
        EXPECT_EQ(Folder(), old_);
        const auto& log = run.p().loop.box_log();
        ASSERT_GE(log.size(), 2u);
        for (const BoxRecord* box : {&log[log.size() - 2], &log.back()}) {
            EXPECT_EQ(box->title, "Save Failed");
            EXPECT_EQ(box->text, "The game could not be saved: " + std::string(text) + ".");
        }
        EXPECT_EQ(run.p().main.Lbl("lblMessage").caption(), "The game was not saved!");
    }
}

TEST_F(SaveSurvival, ASecondCopyOfTheGameNeverChangesTheSavesWhileTheFirstIsAtThem) {
    // Another process holds the save folder, as a second copy of the game does while it saves.
    int held[2], release[2];
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        FileSystem files(run.folder(), run.p().clock);
        const FileSystem::FolderLock lock(files, "GameSave\\", 0);
        char c = lock.held() ? 'y' : 'n';
        if (::write(held[1], &c, 1) != 1) ::_exit(2);
        if (::read(release[0], &c, 1) != 1) ::_exit(2);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(held[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    const Files before = Folder();
    const std::int16_t money = game().Player->Money;
    EXPECT_FALSE(SaveOver());
    EXPECT_EQ(run.p().loop.box_log().back().title, "Save Failed");
    EXPECT_NE(run.p().loop.box_log().back().text.find("another copy of the game"),
              std::string::npos);
    EXPECT_FALSE(game().Load("slot"));
    EXPECT_EQ(run.p().loop.box_log().back().title, "Load Failed");
    game().Delete("slot");
    // Nothing was made, changed or removed, and the running game is as it was.
    EXPECT_EQ(Folder(), before);
    EXPECT_EQ(game().Player->Money, money);
    // A start-up meanwhile leaves the other copy's temporaries alone.
    std::ofstream(Dir() + "/~$GS_slot_oPlr.SAV") << "being written";
    Recover_Saves(run.p().files, "GameSave\\");
    EXPECT_TRUE(fs::exists(Dir() + "/~$GS_slot_oPlr.SAV"));
    fs::remove(Dir() + "/~$GS_slot_oPlr.SAV");

    ASSERT_EQ(::write(release[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(SaveOver());
    EXPECT_EQ(Which(Folder()), "new");
}

}  // namespace
}  // namespace vz
