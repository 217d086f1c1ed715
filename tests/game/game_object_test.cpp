// The game object: what it makes and releases, its folders, the map colours, and the start
// of a new game through the main window.
#include <gtest/gtest.h>

#include <filesystem>

#include "player/kest_player.h"
#include "shell/kest_folders.h"
#include "sound/wrel_audio.h"
#include "support/game_run.h"
#include "world/kest_camera.h"

namespace vz {
namespace {

TEST(GameObject, MakesAndReleasesEveryObjectInItsOrder) {
    test::GameRun run;
    std::vector<std::string> trace;
    // The trace is attached before Start so that every creation is recorded, and Unload then
    // appends the releases to the same list.
    run.frm().lifecycle_trace = &trace;
    run.Start();
    run.p().main.Unload();
    // Sixteen creations and then sixteen releases. The release order is not the reverse of the
    // creation order: Icons2Map is released before Audio, and Folders, made third, is released
    // last.
    const std::vector<std::string> expected = {"create Audio",
                                               "create Sound",
                                               "create Folders",
                                               "create Camera.Questions",
                                               "create Camera.Projectile",
                                               "create Camera.Signs",
                                               "create Camera.Traps",
                                               "create Camera.IconPositions",
                                               "create Camera",
                                               "create Player",
                                               "create Oracle",
                                               "create Actor",
                                               "create Villain",
                                               "create Intro",
                                               "create Inventory",
                                               "create Icons2Map",
                                               "release Inventory",
                                               "release Intro",
                                               "release Villain",
                                               "release Actor",
                                               "release Oracle",
                                               "release Icons2Map",
                                               "release Audio",
                                               "release Sound",
                                               "release Camera.Projectile",
                                               "release Camera.Traps",
                                               "release Camera.Signs",
                                               "release Camera.Questions",
                                               "release Camera.IconPositions",
                                               "release Camera",
                                               "release Player",
                                               "release Folders"};
    // The whole list is compared, so an extra, missing or reordered step fails the test.
    EXPECT_EQ(trace, expected);
    // After unloading, the form no longer holds a game.
    EXPECT_EQ(run.frm().Game, nullptr);
}

TEST(GameObject, FoldersEndInABackslashAndTheSaveFolderIsMadeWhenMissing) {
    test::GameRun run;
    // The save folder is absent at first, so the later check shows that Start itself creates it.
    ASSERT_FALSE(std::filesystem::exists(run.folder() + "/GameSave"));
    run.Start();
    EXPECT_TRUE(std::filesystem::is_directory(run.folder() + "/GameSave"));
    const Kest_Folders& f = *run.game().Folders;
    EXPECT_EQ(f.Application(), run.p().files.application());
    // The paths are joined by plain concatenation, so Application must already end in a backslash
    // for "Resources\\" to land inside it.
    EXPECT_EQ(f.Resources(), f.Application() + "Resources\\");
    EXPECT_EQ(f.Saves(), f.Application() + "GameSave\\");
}

TEST(GameObject, RegistersTheThirtyThreeSoundsUnderTheResourcesFolder) {
    test::GameRun run;
    run.Start();
    const Wrel_Audio& audio = *run.game().Audio;
    EXPECT_EQ(audio.size(), 33u);
    const std::string fx = run.game().Folders->Resources() + "FX\\";
    // The sound names map to file names that differ from them, including in case, so each path is
    // checked against its exact file.
    EXPECT_EQ(*audio.Path("RUMBLE"), fx + "Rumble1Edit.wav");
    EXPECT_EQ(*audio.Path("getbox"), fx + "get_box_new2.wav");
    EXPECT_EQ(*audio.Path("KeySound"), fx + "Keysound.wav");
    // The registration of all 33 sounds raises no warning.
    EXPECT_TRUE(run.p().warnings.empty());
}

TEST(GameObject, MapColoursComeFromTheLevelsFileAndBadLinesAreReportedAndSkipped) {
    test::GameRun run;
    run.Start();
    Kest_Game& game = run.game();
    // Keys take the form "ICM_" plus the first field of a line, so line "80;14" of level 1 gives
    // ICM_80 → "14".
    EXPECT_EQ(game.Icons2Map->at("ICM_80"), "14");  // level 1, loaded at creation

    struct Case {
        const char* text;
        std::map<std::string, std::string> table;
        int warnings;
    };
    // In the first case the extra third field of "12;7;x" is dropped, blank lines are skipped and
    // the "\r" of "3;4\r" is trimmed. In the second, a repeated key keeps its first value and is
    // reported once. In the third, four lines are rejected, each reported once, while the final
    // line "9;3", which has no newline, is still read. Empty text gives an empty table and no
    // warnings.
    const Case cases[] = {
        {"12;7;x\n\n\n3;4\r\n", {{"ICM_12", "7"}, {"ICM_3", "4"}}, 0},
        {"5;1\n5;2\n", {{"ICM_5", "1"}}, 1},
        {"nothing here\n7;x\n300;1\n8;16\n9;3", {{"ICM_9", "3"}}, 4},
        {"", {}, 0},
    };
    for (const auto& c : cases) {
        // Warnings are cleared before each load so the count belongs to that load alone.
        run.p().warnings.clear();
        run.dir().WriteFile("game/Icon2Map2.txt", c.text);
        // Each load re-reads the file and replaces the table instead of merging into it, because
        // the result must equal the case's table exactly after the earlier loads.
        game.Load_Icons2Map(2);
        EXPECT_EQ(*game.Icons2Map, c.table) << c.text;
        EXPECT_EQ(static_cast<int>(run.p().warnings.size()), c.warnings) << c.text;
    }
    run.p().warnings.clear();
    game.Load_Icons2Map(3);  // no file: an empty table, nothing to report
    EXPECT_TRUE(game.Icons2Map->empty());
    EXPECT_TRUE(run.p().warnings.empty());
    // A negative level also leaves the table empty.
    game.Load_Icons2Map(-7);
    EXPECT_TRUE(game.Icons2Map->empty());
}

TEST(GameObject, OnlyTheFirstActivationStartsAGame) {
    test::GameRun run;
    run.Start();
    EXPECT_TRUE(run.frm().GameStarted);
    Kest_Player& hero = *run.game().Player;
    EXPECT_EQ(hero.LX, 29);
    EXPECT_EQ(hero.LY, 20);
    EXPECT_EQ(hero.Under, 2);
    EXPECT_EQ(run.p().main.focus(), &run.p().main.Pic("picInterface"));
    // The hero is changed before the second activation, so a second new game would show up as
    // reset values.
    hero.Str = 123;
    hero.LX = 40;
    run.p().main.Activate();
    EXPECT_EQ(hero.Str, 123);
    EXPECT_EQ(hero.LX, 40);
    EXPECT_EQ(run.p().main.focus(), &run.p().main.Pic("picInterface"));
}

TEST(GameObject, ANewGameRestoresTheLevelsFromTheirFiles) {
    test::GameRun run;
    run.Start();
    Kest_Camera& cam = *run.game().Camera;
    // Level 1's cell at 30,30 is changed from 2 to 51, so that New_Game(true) can be seen to
    // reload the board from its file.
    cam.Set_Location(30, 30, 51, 1);
    run.frm().New_Game(true);
    EXPECT_EQ(cam.Get_Location(30, 30, 1), 2);
    // The new game also puts the player's WX back to 14.
    EXPECT_EQ(run.game().Player->WX, 14);
}

TEST(GameObject, TooSmallAScreenRefusesBeforeMakingAnything) {
    // 1280×1024 is the smallest size accepted; one pixel less in either direction is refused.
    for (const auto& [w, h, ok] : {std::tuple{1280, 1024, true}, std::tuple{1279, 1024, false},
                                   std::tuple{1280, 1023, false}}) {
        test::GameRun run;
        run.p().screen = {w, h, 15, 15};
        run.p().main.Load();
        EXPECT_EQ(run.frm().Game != nullptr, ok) << w << "x" << h;
        // On refusal the loop is set to quit and exactly one message box is shown. No save folder
        // appears, so the size check comes before the folders are made.
        EXPECT_EQ(run.p().loop.quitting(), !ok);
        EXPECT_EQ(run.p().loop.box_log().size(), ok ? 0u : 1u);
        EXPECT_EQ(std::filesystem::exists(run.folder() + "/GameSave"), ok);
    }
}

}  // namespace
}  // namespace vz
