// The board store, the view and the message lines, on the basic fixture set.
#include <gtest/gtest.h>

#include <set>

#include "platform/crc32.h"
#include "player/kest_inventory.h"
#include "player/kest_player.h"
#include "shell/kest_folders.h"
#include "shell/mod_main.h"
#include "support/game_run.h"
#include "world/kest_camera.h"

namespace vz {
namespace {

// Each level has its own icon sheet, held in the picture named picIcons followed by the level
// number.
const Surface& SheetOf(Platform& p, int level) {
    return p.main.Pic("picIcons" + std::to_string(level)).surface();
}

// Whether the 64 x 48 block at (x, y) of `out` is icon `icon` of `sheet`, pixel for pixel.
::testing::AssertionResult ShowsIcon(const Surface& out, int x, int y, const Surface& sheet,
                                     int icon) {
    // Sheets hold 20 icons per row, each in a 65 x 49 slot (the 64 x 48 icon and a one-pixel gap),
    // numbered from 1. Icon 29 sits in slot (28 % 20, 28 / 20) = (8, 1), which is pixel (520, 49).
    const int sx = 65 * ((icon - 1) % 20), sy = 49 * ((icon - 1) / 20);
    for (int d = 0; d < 48; ++d)
        for (int a = 0; a < 64; ++a)
            if (out.GetPixel(x + a, y + d) != sheet.GetPixel(sx + a, sy + d))
                return ::testing::AssertionFailure()
                       << "pixel (" << a << ", " << d << ") of the block at (" << x << ", " << y
                       << ") is not icon " << icon;
    return ::testing::AssertionSuccess();
}

// Every test starts from a freshly started game; view() is the picInterface surface the camera
// draws the board into.
class CameraTest : public ::testing::Test {
  protected:
    void SetUp() override { run.Start(); }
    Kest_Camera& cam() { return *run.game().Camera; }
    Kest_Player& hero() { return *run.game().Player; }
    const Surface& view() { return run.p().main.Pic("picInterface").surface(); }
    test::GameRun run;
};

TEST_F(CameraTest, NewGameShowsTheLevelOneViewAtItsOriginWithTheHero) {
    const Surface& sheet = SheetOf(run.p(), 1);
    // WX and WY are the board column and row shown at the view's top-left corner.
    EXPECT_EQ(hero().WX, 14);
    EXPECT_EQ(hero().WY, 23);
    EXPECT_TRUE(ShowsIcon(view(), 0, 0, sheet, 3));              // row 23, column 14
    EXPECT_TRUE(ShowsIcon(view(), 12 * 64, 10 * 48, sheet, 4));  // row 33, column 26
    EXPECT_TRUE(ShowsIcon(view(), 64, 0, sheet, 2));
    // The place is written as four times a position in the four-pixel screen units Draw_Icon uses:
    // 384 / 64 = 6 and 288 / 48 = 6, so the hero is in the view's seventh column and seventh row.
    EXPECT_TRUE(ShowsIcon(view(), 4 * 96, 4 * 72, sheet, 29));  // the hero
    EXPECT_EQ(run.p().main.Lbl("lblStr").caption(), "500");
}

TEST_F(CameraTest, DrawWindowUsesTheCurrentLevelAndKeepsTheFireTimerOutOfIt) {
    hero().Set_Level(2);  // enables tmrFire at 100 ms
    Timer& fire = run.p().main.Tmr("tmrFire");
    ASSERT_TRUE(fire.enabled());
    int ticks = 0;
    fire.Tick = [&] { ++ticks; };
    // The clock is 500 ms past a 100 ms interval, so any wait inside Draw_Window that let timers
    // run would tick the fire at least once.
    run.p().clock.now_ms += 500;  // the fire is overdue: any yield would run it
    cam().Draw_Window(14, 12);
    // No tick and a still-enabled timer show that Draw_Window neither yields to the fire nor
    // switches it off to dodge it.
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(fire.enabled());
    EXPECT_EQ(hero().WX, 14);
    EXPECT_EQ(hero().WY, 12);
    const Surface& sheet = SheetOf(run.p(), 2);
    EXPECT_TRUE(ShowsIcon(view(), 0, 0, sheet, 3));              // level 2, row 12, column 14
    EXPECT_TRUE(ShowsIcon(view(), 12 * 64, 10 * 48, sheet, 1));  // row 22, column 26
    EXPECT_TRUE(ShowsIcon(view(), 5 * 64, 5 * 48, sheet, 6));
}

TEST_F(CameraTest, ALevelsSheetIsReadWhenItIsFirstDrawnFrom) {
    // An unread sheet holds no pixels, only its size.
    for (int level = 2; level <= 4; ++level) EXPECT_EQ(SheetOf(run.p(), level).pixel_bytes(), 0u);
    hero().Set_Level(3);
    cam().Draw_Window(14, 12);
    EXPECT_GT(SheetOf(run.p(), 3).pixel_bytes(), 0u);
    // Drawing level 3 reads only level 3's sheet; level 2's stays unread.
    EXPECT_EQ(SheetOf(run.p(), 2).pixel_bytes(), 0u);
    EXPECT_TRUE(ShowsIcon(view(), 0, 0, SheetOf(run.p(), 3), cam().Get_Location(12, 14, 0)));
    // Level 1's sheet went with the level, and comes back whole on the way back.
    EXPECT_EQ(SheetOf(run.p(), 1).pixel_bytes(), 0u);
    hero().Set_Level(1);
    cam().Draw_Window(14, 12);
    EXPECT_EQ(SheetOf(run.p(), 3).pixel_bytes(), 0u);
    const Surface& first = SheetOf(run.p(), 1);
    ASSERT_GT(first.pixel_bytes(), 0u);
    // Fewer than two bytes per pixel means the sheet is kept as colour indices, not as full
    // colours.
    EXPECT_LT(first.pixel_bytes(), static_cast<std::size_t>(first.width()) * first.height() * 2)
        << "a sheet of few colours is kept by index";
    EXPECT_TRUE(ShowsIcon(view(), 0, 0, first, cam().Get_Location(12, 14, 0)));
    EXPECT_TRUE(ShowsIcon(view(), 12 * 64, 10 * 48, first, cam().Get_Location(22, 26, 0)));
}

TEST_F(CameraTest, DrawIconPlacesByScreenUnitsOfFourPixels) {
    // Position (192, 120) in screen units is pixel (768, 480): four pixels per unit on both axes.
    cam().Draw_Icon(192, 120, 29);
    EXPECT_TRUE(ShowsIcon(view(), 768, 480, SheetOf(run.p(), 1), 29));
}

TEST_F(CameraTest, LocationsReadTheBoardOfTheLevelAskedForAndNothingOutside) {
    // The arguments are row, column and level; level 0 stands for the hero's current level, as the
    // call after Set_Level(3) shows.
    EXPECT_EQ(cam().Get_Location(66, 20, 1), 80);  // the fix-up over the file's 6
    EXPECT_EQ(cam().Get_Location(88, 104, 1), 29);
    EXPECT_EQ(cam().Get_Location(1, 1, 3), 4);
    hero().Set_Level(3);
    EXPECT_EQ(cam().Get_Location(1, 1, 0), 4);  // 0 is the hero's level
    // 300 % 256 = 44 is what level 3 reads back, since level 0 meant level 3 here.
    cam().Set_Location(5, 5, 300, 0);           // kept as a byte
    EXPECT_EQ(cam().Get_Location(5, 5, 3), 300 % 256);

    // A CRC-32 is chained over every board slot, so a write straying into any slot changes the
    // result.
    auto all_slots = [&] {
        std::uint32_t crc = 0;
        for (int slot = 0; slot < BoardStore::kSlots; ++slot)
            crc = Crc32(cam().Boards().Slot(slot), BoardStore::kBoardBytes, crc);
        return crc;
    };
    const std::uint32_t before = all_slots();
    // Each triple is row, column, level just outside the ranges that work here (rows 1 to 88,
    // columns 1 to 104, levels 0 to 6) or at the int16 limits. Each must read as 0 and be ignored
    // on write.
    const std::int16_t bad[][3] = {{0, 1, 1},      {89, 1, 1},    {1, 0, 1},
                                   {1, 105, 1},    {1, 1, -1},    {1, 1, 7},
                                   {-32768, 1, 1}, {1, 32767, 1}, {1, 1, 300}};
    for (const auto& b : bad) {
        EXPECT_EQ(cam().Get_Location(b[0], b[1], b[2]), 0) << b[0] << "," << b[1] << "," << b[2];
        cam().Set_Location(b[0], b[1], 9, b[2]);
    }
    // An unchanged checksum shows that none of the out-of-range writes of code 9 landed anywhere.
    EXPECT_EQ(all_slots(), before);
}

TEST_F(CameraTest, IconPositionsAndRevealOrderAreBuiltAtCreation) {
    const auto& pos = cam().IconPositions();
    // The list holds 80 icons in icon order: pos[44] is I45, not where a text sort of the names
    // would put it.
    ASSERT_EQ(pos.size(), 80u);
    EXPECT_EQ(pos[0].first, "I1");
    EXPECT_EQ(cam().IconPosition("I1"), "0|0");
    // Positions follow the slot layout. I20 is the last slot of the first row at 65 × 19 = 1235,
    // I21 starts the second row at 49, and I80 ends the fourth row at 49 × 3 = 147.
    EXPECT_EQ(cam().IconPosition("I20"), "1235|0");
    EXPECT_EQ(cam().IconPosition("I21"), "0|49");
    EXPECT_EQ(cam().IconPosition("I80"), "1235|147");
    EXPECT_EQ(pos[44].first, "I45");
    // Each reveal-order row holds 16 different values.
    for (const auto& row : cam().RevealOrder())
        EXPECT_EQ(std::set<int>(row.begin(), row.end()).size(), 16u);
}

TEST_F(CameraTest, BoardStateSavesUnderTheSpacedNameAndLoadsAllLevelsBack) {
    const std::string saves = run.game().Folders->Saves();
    cam().Set_Location(40, 40, 51, 3);
    // The spaces in the save name become '!' in the file name.
    ASSERT_TRUE(cam().Save_Boards(saves, "a b c"));
    // 36608 bytes is 4 × 104 × 88.
    EXPECT_EQ(run.p().files.Size(saves + "$BS_a!b!c_bStat.SAV"), 36608u);
    cam().Set_Location(40, 40, 2, 3);
    cam().Set_Location(1, 1, 9, 1);
    ASSERT_TRUE(cam().Load_Boards(saves, "a b c"));
    EXPECT_EQ(cam().Get_Location(40, 40, 3), 51);
    EXPECT_EQ(cam().Get_Location(1, 1, 1), 1);

    // A cut-off state file changes nothing.
    run.p().files.Write(saves + "$BS_cut_bStat.SAV", std::vector<std::uint8_t>(20000, 7));
    // A 20000-byte file is shorter than a saved state, so Load_Boards must return false. Level 3
    // keeps the 2 just written, and level 2 is unchanged.
    cam().Set_Location(40, 40, 2, 3);
    EXPECT_FALSE(cam().Load_Boards(saves, "cut"));
    EXPECT_EQ(cam().Get_Location(40, 40, 3), 2);
    EXPECT_EQ(cam().Get_Location(1, 1, 2), 6);
}

TEST_F(CameraTest, ReplaceBoardTakesOnlyAnIndexZeroToSix) {
    const std::string brd = run.game().Folders->Resources() + "Cata3.brd";
    EXPECT_TRUE(cam().Replace_Board("6", brd));
    EXPECT_EQ(cam().Get_Location(1, 1, 6), 4);
    // Only a single digit 0 to 6 names a board; a larger number, a sign, an empty string or
    // trailing characters are all refused.
    for (const char* bad : {"7", "-1", "", "1x", "12"}) EXPECT_FALSE(cam().Replace_Board(bad, brd));
    EXPECT_FALSE(cam().Replace_Board("1", run.game().Folders->Resources() + "none.brd"));
    // A failed load from a missing file leaves level 1 as it was, with cell 66,20 still 80.
    EXPECT_EQ(cam().Get_Location(66, 20, 1), 80);
}

TEST_F(CameraTest, ThumbnailKeepsEverySecondPixelOfEverySecondRow) {
    // The thumbnail is half size: each 64 x 48 icon becomes 32 x 24, taking the sheet pixel at
    // twice the thumbnail offset.
    cam().Draw_Window_Small(14, 23, 1);
    const Surface& thumb = run.p().main.Pic("picSaveBuffer").surface();
    const Surface& sheet = SheetOf(run.p(), 1);
    auto sampled = [&](int x, int y, int icon) {
        const int sx = 65 * ((icon - 1) % 20), sy = 49 * ((icon - 1) / 20);
        for (int a = 0; a < 32; ++a)
            for (int d = 0; d < 24; ++d)
                if (thumb.GetPixel(x + a, y + d) != sheet.GetPixel(sx + 2 * a, sy + 2 * d))
                    return false;
        return true;
    };
    EXPECT_TRUE(sampled(0, 0, 3));
    EXPECT_TRUE(sampled(12 * 32, 10 * 24, 4));
    EXPECT_TRUE(sampled(32, 24, 2));
    // The picture is 13 icons of 32 pixels across and 11 of 24 down, so x = 416 is the first
    // column outside it.
    EXPECT_EQ(thumb.GetPixel(416, 10), RGB(0, 0, 0));  // beyond the 416 x 264 picture
}

// The icon coarsened to 4 x 4 blocks, each the colour of its top-left pixel.
::testing::AssertionResult ShowsBlocks(const Surface& out, int x, int y, const Surface& sheet,
                                       int icon) {
    // a / 4 * 4 rounds down to a multiple of four, so pixels 4 to 7 of a row all take the colour
    // of pixel 4.
    const int sx = 65 * ((icon - 1) % 20), sy = 49 * ((icon - 1) / 20);
    for (int d = 0; d < 48; ++d)
        for (int a = 0; a < 64; ++a)
            if (out.GetPixel(x + a, y + d) != sheet.GetPixel(sx + a / 4 * 4, sy + d / 4 * 4))
                return ::testing::AssertionFailure() << "pixel (" << a << ", " << d << ")";
    return ::testing::AssertionSuccess();
}

TEST_F(CameraTest, AppearAndSlideInBuildTheIconInBlocksAtTheirPace) {
    const auto& sounds = run.p().sound.log();
    std::int64_t t0 = run.p().clock.now_ms;
    // Appear builds the icon in 16 steps of 80 ms; view units (16, 24) are pixel (64, 96).
    cam().Appear(16, 24, 62);
    EXPECT_EQ(run.p().clock.now_ms - t0, 16 * 80);
    EXPECT_TRUE(ShowsBlocks(view(), 64, 96, SheetOf(run.p(), 1), 62));
    EXPECT_EQ(sounds.back().file, run.game().Folders->Resources() + "FX\\Appear3a.wav");

    t0 = run.p().clock.now_ms;
    // SlideIn takes 16 steps of 25 ms, and units (32, 24) are pixel (128, 96).
    cam().SlideIn(32, 24, 41);
    EXPECT_EQ(run.p().clock.now_ms - t0, 16 * 25);
    EXPECT_TRUE(ShowsBlocks(view(), 128, 96, SheetOf(run.p(), 1), 41));
    EXPECT_EQ(sounds.back().file, run.game().Folders->Resources() + "FX\\SlideIn1.wav");
}

TEST_F(CameraTest, ShakeMovesTheViewWithinEightyTwipsAndPutsItBack) {
    PictureBox& pic = run.p().main.Pic("picInterface");
    const int left = pic.left(), top = pic.top();
    int seen = 0;
    bool inside = true;
    Timer& pause = run.p().main.Tmr("tmrPause");
    auto tick = pause.Tick;
    // The pause timer's handler is kept and still called, so each wait ends as before while the
    // wrapper counts it.
    pause.Tick = [&] {  // each wait of the shake ends here: look at where the view stands
        ++seen;
        inside = inside && pic.left() >= left && pic.left() <= left + 80 && pic.top() >= top &&
                 pic.top() <= top + 80;
        tick();
    };
    const std::int64_t t0 = run.p().clock.now_ms;
    cam().Shake_Window(240);
    // A shake of 240 gives 240 waits and 2400 ms in all, so 10 ms per wait; afterwards the view is
    // back where it started.
    EXPECT_EQ(seen, 240);
    EXPECT_TRUE(inside);
    EXPECT_EQ(run.p().clock.now_ms - t0, 2400);
    EXPECT_EQ(pic.left(), left);
    EXPECT_EQ(pic.top(), top);
    const auto& log = run.p().sound.log();
    ASSERT_GE(log.size(), 2u);
    // The rumble is started as a loop and stopped, as the last two sound operations.
    EXPECT_EQ(log[log.size() - 2].op, "loop");
    EXPECT_EQ(log[log.size() - 2].file, run.game().Folders->Resources() + "FX\\Rumble1Edit.wav");
    EXPECT_EQ(log.back().op, "stop");
}

TEST_F(CameraTest, CaptionsTakeTheirColourAndCleanUpDecidesWhatReFreshClears) {
    Label& msg = run.p().main.Lbl("lblMessage");
    Label& side = run.p().main.Lbl("lblSideMessage");
    // A colour of 0 gives the default RGB(0, 128, 255). With true, the message is marked for
    // clearing, so ReFresh empties both lines.
    cam().Set_Caption("x", true, 0);
    cam().Set_SideCaption("s", 0);
    EXPECT_EQ(msg.fore_color(), RGB(0, 128, 255));
    EXPECT_EQ(side.fore_color(), RGB(0, 128, 255));
    cam().ReFresh();
    EXPECT_EQ(msg.caption(), "");
    EXPECT_EQ(side.caption(), "");

    // With false, ReFresh keeps both captions.
    cam().Set_Caption("y", false, RGB(192, 0, 0));
    cam().Set_SideCaption("t", RGB(255, 255, 0));
    EXPECT_EQ(msg.fore_color(), RGB(192, 0, 0));
    EXPECT_EQ(side.fore_color(), RGB(255, 255, 0));
    cam().ReFresh();
    EXPECT_EQ(msg.caption(), "y");
    EXPECT_EQ(side.caption(), "t");
    cam().Set_SideCaption("u", 0);  // the side line leaves CleanUp alone
    // CleanUp stays false from the Set_Caption call above.
    EXPECT_FALSE(cam().CleanUp);
}

TEST_F(CameraTest, BlinkingAlternatesTheQuestionIconsAndClearingRestoresTheBase) {
    Form& frm = run.p().main;
    const Surface& sheet = SheetOf(run.p(), 1);
    // View units (16, 12) are pixel (64, 48). Setting a blink shows the question frame in place of
    // the message frame and starts tmrBlink.
    cam().Blink_Set(16, 12, 4);
    EXPECT_TRUE(frm.Fra("fraQuestion").visible());
    EXPECT_FALSE(frm.Fra("fraMessage").visible());
    EXPECT_TRUE(frm.Tmr("tmrBlink").enabled());
    // Each Blink swaps the cell between base icon 4 and its alternate 5.
    cam().Blink();
    EXPECT_EQ(cam().BlinkIcon(), 5);
    EXPECT_TRUE(ShowsIcon(view(), 64, 48, sheet, 5));
    cam().Blink();
    EXPECT_EQ(cam().BlinkIcon(), 4);
    cam().Set_Question("Q?");
    // Clearing draws the base icon back, stops the timer, restores the message frame and empties
    // lblInterface, even though Set_Question has just set a question.
    cam().Blink_Clear();
    EXPECT_EQ(cam().BlinkIcon(), 0);
    EXPECT_TRUE(ShowsIcon(view(), 64, 48, sheet, 4));
    EXPECT_FALSE(frm.Tmr("tmrBlink").enabled());
    EXPECT_TRUE(frm.Fra("fraMessage").visible());
    EXPECT_EQ(frm.Lbl("lblInterface").caption(), "");

    cam().Blink_Set(0, 0, 23);
    cam().Blink();
    // Base icon 23 alternates with 6, so the alternate is not always the base plus one.
    EXPECT_EQ(cam().BlinkIcon(), 6);
}

TEST_F(CameraTest, PlaceNamesDependOnTheCellTheLevelAndTheDirection) {
    struct Case {
        int level, row, column;
        const char* dir;
        const char* caption;
        bool announce;
    };
    const Case cases[] = {
        {2, 11, 7, "NORTH", "The Temple of Knowledge", false},
        {1, 11, 7, "NORTH", "The Chamber of Azaroth", true},
        {3, 11, 7, "EAST", "The Chamber of Azaroth", false},
        {4, 11, 46, "NORTH", "The Secret Chamber of Nostradamus", false},
        {3, 11, 46, "NORTH", "The Chamber of the Demon Vorzakh", false},
        {1, 11, 46, "NORTH", "", false},
        {1, 11, 72, "NORTH", "The Tomb of Lilith", true},
        {1, 11, 72, "EAST", "The Tomb of Lilith", false},
        {1, 66, 20, "WEST", "The Great Oracle of Hope", false},
        {4, 87, 92, "SOUTH", "The Temple of Enlightenment", false},
        {1, 12, 12, "NORTH", "", false},
    };
    const std::string announce = run.game().Folders->Resources() + "FX\\announce.wav";
    for (const auto& c : cases) {
        hero().Set_Level(static_cast<std::int16_t>(c.level));
        // The caption is emptied before each case, so an expected empty caption really means no
        // name was given.
        cam().Set_Caption("", true, 0);
        const std::size_t sounds = run.p().sound.log().size();
        cam().State_Location(static_cast<std::int16_t>(c.row), static_cast<std::int16_t>(c.column),
                             c.dir);
        EXPECT_EQ(run.p().main.Lbl("lblMessage").caption(), c.caption) << c.row << "," << c.column;
        // A sound counts only if one was added during this call and it is announce.wav. The same
        // place is announced facing NORTH but not facing EAST.
        const bool played =
            run.p().sound.log().size() > sounds && run.p().sound.log().back().file == announce;
        EXPECT_EQ(played, c.announce) << c.caption;
    }
    cam().State_Location(22, 33, "NORTH");
    // Row 22, column 33 shows its caption in palette colour 12.
    EXPECT_EQ(run.p().main.Lbl("lblMessage").fore_color(), Palette_Color(12));
}

TEST_F(CameraTest, UpdateShowsTheCountsAndRedrawsEveryHeldItem) {
    hero().Money = 12;
    hero().Vials = 3;
    hero().Set_Inventory(7, "*");   // the sword: sheet 1 icon 41 at (19, 46)
    hero().Set_Inventory(16, "*");  // the gold key: sheet 2 icon 62 at (1, 2)
    cam().Update(true);
    EXPECT_EQ(run.p().main.Lbl("lblMoney").caption(), "12");
    EXPECT_EQ(run.p().main.Lbl("lblVials").caption(), "3");
    const Surface& inv = run.p().main.Pic("picInventory").surface();
    // Inventory places are in four-pixel units: (19, 46) is pixel (76, 184), and (1, 2) is pixel
    // (4, 8).
    EXPECT_TRUE(ShowsIcon(inv, 76, 184, SheetOf(run.p(), 1), 41));
    EXPECT_TRUE(ShowsIcon(inv, 4, 8, SheetOf(run.p(), 2), 62));
    // The pixel is 5 in from the corner of the box's slot at units (37, 46).
    EXPECT_EQ(inv.GetPixel(4 * 37 + 5, 4 * 46 + 5), RGB(0, 0, 0));  // the box is not held

    run.game().Inventory->Drop_Item("sword");  // blanked with black floor of this level
    EXPECT_TRUE(ShowsIcon(inv, 76, 184, SheetOf(run.p(), 1), 6));
}

}  // namespace
}  // namespace vz
