// Play through the keyboard: stepping onto cells, scrolling, what lies underfoot, the modes,
// the map, the timers and death. Cells are set up by each test on the basic fixture's floor.
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "characters/kest_texts.h"
#include "combat/kest_villain.h"
#include "player/kest_player.h"
#include "shell/kest_folders.h"
#include "shell/mod_main.h"
#include "support/game_run.h"
#include "world/kest_camera.h"

namespace vz {
namespace {

constexpr std::int16_t kEnter = 13, kEsc = 27, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
constexpr std::int16_t kF1 = 112;

class PlayTest : public ::testing::Test {
  protected:
    void SetUp() override { run.Start(); }
    Kest_Camera& cam() { return *run.game().Camera; }
    Kest_Player& hero() { return *run.game().Player; }
    Form& frm() { return run.p().main; }
    void Press(std::int16_t key, int ascii = -1) { frm().DeliverKey(key, 0, ascii); }
    // The next box is answered so.
    void Answer(BoxAnswer a) {
        Input in;
        in.kind = Input::Kind::Answer;
        in.answer = a;
        run.host().Push(in);
    }
    // Puts a code on the hero's level, east of him unless told otherwise.
    void Put(int code, int dr = 0, int dc = 1) {
        cam().Set_Location(static_cast<std::int16_t>(hero().LX + dr),
                           static_cast<std::int16_t>(hero().LY + dc), code, 0);
    }
    std::string Message() { return frm().Lbl("lblMessage").caption(); }
    std::string Side() { return frm().Lbl("lblSideMessage").caption(); }
    std::string LastSound() {
        const auto& log = run.p().sound.log();
        if (log.empty()) return "";
        const std::string fx = run.game().Folders->Resources() + "FX\\";
        return log.back().file.substr(fx.size());
    }
    test::GameRun run;
};

TEST_F(PlayTest, SteppingEastOntoEachKindOfCell) {
    struct Case {
        int level, code;
        bool moves;
        int icon;             // the hero's picture afterwards
        int left;             // what the target cell holds afterwards
        const char* message;  // the start of the message line
    };
    const Case cases[] = {
        {1, 1, false, 29, 1, ""},
        {1, 2, true, 29, 2, ""},
        {1, 6, true, 59, 6, ""},
        {1, 15, true, 30, 15, ""},
        {1, 34, true, 29, 34, ""},
        {4, 17, true, 59, 17, ""},
        {1, 0, false, 29, 0, ""},
        {1, 81, false, 29, 81, ""},
        {1, 9, false, 29, 9, ""},
        {1, 24, false, 29, 40, "The Scroll of Hope!\r\n\r\nUse the R key"},
        {1, 25, false, 29, 6, "The Ring of Crystaline Ice!"},
        {1, 35, false, 29, 6, "The Amethyst of Hope!"},
        {1, 62, false, 29, 2, "A strange key..."},
        {2, 62, false, 29, 62, ""},
        {4, 40, false, 29, 40, ""},  // no shovel yet
        {1, 79, false, 29, 2, "You find... a shovel?"},
        {4, 40, true, 59, 6, "Dig...Success!"},
        {3, 55, false, 29, 6, "The Ruby Key!"},
        {1, 41, false, 29, 41, "You are not yet strong enough..."},
        {3, 28, false, 29, 28, "This block appears to be very hot!"},
        {1, 33, false, 29, 33, "Seek and Remember!"},
        {1, 64, false, 29, 64, "You do not have 50 enchanted coins."},
        {3, 63, false, 29, 16, "You attain the Sacred Box of Hope!"},
    };
    for (const auto& c : cases) {
        hero().Set_Level(static_cast<std::int16_t>(c.level));
        hero().LY = 20;
        hero().SX = 96;
        hero().Icon = 29;
        Put(c.code);
        Press(kRight);
        const std::string what =
            "level " + std::to_string(c.level) + " code " + std::to_string(c.code);
        EXPECT_EQ(hero().LY, c.moves ? 21 : 20) << what;
        EXPECT_EQ(hero().SX, c.moves ? 112 : 96) << what;
        EXPECT_EQ(hero().Icon, c.icon) << what;
        EXPECT_EQ(cam().Get_Location(29, 21, 0), c.left) << what;
        EXPECT_EQ(Message().rfind(c.message, 0), 0u) << what << ": " << Message();
        cam().Set_Location(29, 21, 2, 0);
        cam().Set_Caption("", true, 0);
    }
    // The taken items are held and drawn.
    EXPECT_EQ(hero().Get_Inventory(5), "*");
    EXPECT_EQ(hero().Get_Inventory(16), "*");
    EXPECT_EQ(hero().Get_Inventory(3), "*");
    EXPECT_EQ(hero().Get_Inventory(17), "*");
}

// A save is refused when the hero stands on a cell no step can end on: every code a step
// does end on, on any level, must count as one he can stand on, or a save made there would
// be refused as damaged.
TEST_F(PlayTest, EveryCellAStepEndsOnIsOneASaveMayHoldTheHeroOn) {
    std::set<int> entered;  // codes a step east went onto, on some level
    for (int level = 1; level <= 4; ++level)
        for (int code = 0; code < 256; ++code) {
            run.frm().Warp(level, 29, 20);
            hero().Str = hero().MaxStr = 9000;
            hero().Money = 500;
            hero().Set_Inventory(6, "*");  // the shovel digs
            // The same code on every level: a ladder leads to a ladder.
            for (int slot = 1; slot <= 4; ++slot) cam().Set_Location(29, 21, code, slot);
            Press(kRight);
            if (hero().LY != 20 || hero().Level() != level) {
                entered.insert(code);
                EXPECT_TRUE(Kest_Camera::Can_Stand_On(hero().Under))
                    << "level " << level << " code " << code << " left " << hero().Under;
            }
            if (hero().Dead()) Press(kF1);
            run.frm().End_Moment();
            for (int slot = 1; slot <= 4; ++slot) cam().Set_Location(29, 21, 2, slot);
        }
    // Nothing more: a sliding block (3) is entered only north or south, on level 2.
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(Kest_Camera::Can_Stand_On(code), code == 3 || entered.count(code) > 0) << code;
}

// The help window closes with Esc, Enter and Space as with its button; other keys leave it.
TEST_F(PlayTest, TheHelpWindowClosesWithItsButtonsKeys) {
    Form& help = run.p().help;
    for (const std::int16_t key : {kEsc, kEnter, std::int16_t{32}}) {
        frm().DeliverClick(frm().Get("Label1"));
        ASSERT_TRUE(help.visible());
        help.DeliverKey('M', 0, 'm');
        EXPECT_TRUE(help.visible()) << key;
        help.DeliverKey(key, 0, key);
        EXPECT_FALSE(help.visible()) << key;
    }
}

TEST_F(PlayTest, ChestsVialsVeinsAndPadsPayAndCharge) {
    Put(28);
    Press(kRight);
    EXPECT_EQ(hero().LY, 21);  // the hero walks onto the emptied chest
    EXPECT_GE(hero().Money, 4);
    EXPECT_LE(hero().Money, 11);
    EXPECT_EQ(frm().Lbl("lblMoney").caption(), std::to_string(hero().Money));
    EXPECT_EQ(Message().rfind("The chest conatins ", 0), 0u);

    Put(51);
    Press(kRight);
    EXPECT_EQ(hero().Vials, 1);
    EXPECT_EQ(frm().Lbl("lblVials").caption(), "1");
    EXPECT_EQ(cam().Get_Location(29, 22, 0), 2);

    hero().Set_Level(4);
    hero().Money = 9990;
    Put(20);
    Press(kRight);
    EXPECT_EQ(hero().Money, 9999);  // capped
    EXPECT_EQ(cam().Get_Location(29, 23, 0), 1);
    Press(kRight);
    EXPECT_EQ(hero().Money, 9999);  // rock now: nothing more to dig

    hero().Set_Level(1);
    hero().Money = 50;
    Put(64);
    Press(kRight);
    EXPECT_EQ(hero().Money, 0);
    EXPECT_EQ(hero().LY, 23);
    Put(64);
    hero().Money = 80;
    Press(kRight);  // from pad to pad: refused, silently, and free
    EXPECT_EQ(hero().LY, 23);
    EXPECT_EQ(hero().Money, 80);
}

TEST_F(PlayTest, TheViewMovesByWholeScreensInEveryDirection) {
    // East from view column 12: the next screen, the hero at its west edge.
    hero().LY = 26;
    hero().SX = 192;
    Press(kRight);
    EXPECT_EQ(hero().WX, 27);
    EXPECT_EQ(hero().SX, 0);
    EXPECT_EQ(hero().LY, 27);
    Press(kLeft);
    EXPECT_EQ(hero().WX, 14);
    EXPECT_EQ(hero().SX, 192);
    hero().LX = 23;
    hero().SY = 0;
    Press(kUp);
    EXPECT_EQ(hero().WY, 12);
    EXPECT_EQ(hero().SY, 120);
    EXPECT_EQ(hero().LX, 22);
    Press(kDown);
    EXPECT_EQ(hero().WY, 23);
    EXPECT_EQ(hero().SY, 0);
    EXPECT_EQ(hero().LX, 23);
    // The north edge of the board: the wall row refuses, the view stays.
    hero().WY = 1;
    hero().LX = 2;
    hero().SY = 12;
    Press(kUp);
    EXPECT_EQ(hero().LX, 2);
    EXPECT_EQ(hero().WY, 1);
}

TEST_F(PlayTest, LavaFireAndEvilMagicHurtAndTheRingUsuallyProtects) {
    struct Case {
        int code;
        const char* side;
        int least, most;
    };
    const Case cases[] = {{16, "Hot Molten Lava!", 14, 26},
                          {27, "You are standing in the fire!", 11, 20},
                          {17, "Evil Magic!", 51, 100}};
    for (const auto& c : cases) {
        hero().Str = 500;
        Put(c.code);
        Press(kRight);
        EXPECT_EQ(Side(), c.side);
        EXPECT_GE(500 - hero().Str, c.least) << c.code;
        EXPECT_LE(500 - hero().Str, c.most) << c.code;
        // Bumping into a wall while standing there burns again.
        Put(1);
        const std::int16_t before = hero().Str;
        Press(kRight);
        EXPECT_LT(hero().Str, before) << c.code;
        hero().LY = 20;
        hero().SX = 96;
    }

    hero().Set_Inventory(4, "*");
    hero().Set_Level(3);  // a level without the fire animation's redraws in the way
    cam().Set_Location(29, 21, 16, 0);
    cam().Set_Location(29, 22, 1, 0);
    Press(kRight);
    int hurt = 0;
    for (int i = 0; i < 420; ++i) {
        const std::int16_t before = hero().Str = 5000;
        Press(kRight);  // bump the wall: the lava checks again
        if (hero().Str < before) ++hurt;
    }
    EXPECT_GT(hurt, 5);  // about one in 21
    EXPECT_LT(hurt, 45);
}

TEST_F(PlayTest, FallingIntoTheAbyssLandsInTheLavaOfLevelThreeUnhurt) {
    hero().Str = 321;
    Put(8);
    Press(kRight);
    EXPECT_EQ(hero().Level(), 3);
    EXPECT_EQ(hero().LX, 28);
    EXPECT_EQ(hero().LY, 7);
    EXPECT_EQ(hero().WX, 1);
    EXPECT_EQ(hero().WY, 23);
    EXPECT_EQ(hero().Under, 16);
    EXPECT_EQ(hero().Icon, 32);
    EXPECT_EQ(hero().Str, 321);
    EXPECT_EQ(Message(), "You've fallen into the abyss!");
    EXPECT_EQ(LastSound(), "PitFall.wav");
    EXPECT_TRUE(run.game().Icons2Map->empty());  // the fixture has no colours for level 3
}

TEST_F(PlayTest, TheEdgeKillsAndF1StartsAgain) {
    hero().Money = 30;
    hero().Set_Inventory(7, "*");
    Put(26);
    Press(kRight);
    EXPECT_TRUE(hero().Dead());
    EXPECT_TRUE(run.game().GameOver);
    EXPECT_EQ(Message(), "You have been killed!");
    EXPECT_TRUE(frm().Fra("fraLoadSave").visible());
    EXPECT_EQ(frm().Lbl("lblMessageLoadSave").caption(),
              "Press F1 to restart.\r\nPress F3 to load a saved game.");
    EXPECT_EQ(frm().Lbl("lblStr").caption(), "0");

    for (std::int16_t key : {kLeft, kRight, std::int16_t('V'), std::int16_t('W')}) Press(key);
    EXPECT_EQ(hero().LY, 21);
    EXPECT_FALSE(cam().ProjectileMode);

    run.game().Villain->Set_OnScreen(true);  // a foe that saw him die stays in the old game
    Press(kF1);
    EXPECT_FALSE(run.game().Villain->OnScreen());
    EXPECT_FALSE(hero().Dead());
    EXPECT_FALSE(run.game().GameOver);
    EXPECT_FALSE(frm().Fra("fraLoadSave").visible());
    EXPECT_EQ(hero().Str, 500);
    EXPECT_EQ(hero().Money, 0);
    EXPECT_EQ(hero().Get_Inventory(7), "?");
    EXPECT_EQ(hero().LY, 20);
    EXPECT_EQ(cam().Get_Location(29, 21, 1), 2);  // the level file again
    EXPECT_EQ(frm().Lbl("lblMoney").caption(), "0");
}

TEST_F(PlayTest, EscAsksBeforeQuittingAndNoGoesOnPlaying) {
    Answer(BoxAnswer::No);
    Press(kEsc);
    ASSERT_EQ(run.p().loop.box_log().size(), 1u);
    EXPECT_EQ(run.p().loop.box_log()[0].title, "Confirm Quit");
    EXPECT_EQ(run.p().loop.box_log()[0].text, "Do you want to quit the game?");
    EXPECT_FALSE(run.p().loop.quitting());
    Answer(BoxAnswer::Yes);
    Press(kEsc);
    EXPECT_TRUE(run.p().loop.quitting());
}

TEST_F(PlayTest, LaddersChangeLevelAtTheSamePlace) {
    struct Case {
        int from, code, to;
    };
    const Case cases[] = {{1, 44, 2}, {2, 44, 3}, {3, 44, 4}, {4, 43, 2},
                          {3, 43, 2}, {2, 43, 1}, {4, 44, 4}, {1, 43, 1}};
    for (const auto& c : cases) {
        hero().Set_Level(static_cast<std::int16_t>(c.from));
        hero().LY = 20;
        hero().SX = 96;
        Put(c.code);
        Press(kRight);
        EXPECT_EQ(hero().Level(), c.to) << c.from << " " << c.code;
        EXPECT_EQ(hero().LY, 21);
        EXPECT_EQ(hero().Icon, 29);
        cam().Set_Location(29, 21, 2, static_cast<std::int16_t>(c.from));
    }
    hero().Set_Level(2);
    hero().LY = 20;
    hero().SX = 96;
    Put(43);
    Press(kRight);
    EXPECT_EQ(run.game().Icons2Map->at("ICM_80"), "14");  // level 1's colours again
}

TEST_F(PlayTest, ArmingAModeTakesTheNextArrowInsteadOfAStep) {
    Press('A');  // no sword: nothing armed
    EXPECT_FALSE(cam().AttackMode);
    hero().Set_Inventory(7, "*");
    Press('A');
    EXPECT_TRUE(cam().AttackMode);
    EXPECT_EQ(Message(), "Attack with Sword: Direction ?");
    Press(kRight);
    EXPECT_EQ(hero().LY, 20);
    EXPECT_FALSE(cam().AttackMode);

    struct Case {
        std::int16_t key;
        const char* prompt;
        bool Kest_Camera::*mode;
    };
    hero().Set_Inventory(43, "*");
    for (const Case& c : {Case{'H', "Use Hammer: Direction ?", &Kest_Camera::HammerMode},
                          Case{'W', "Wave Wand: Direction ?", &Kest_Camera::ProjectileMode},
                          Case{'E', "Examine: Direction ?", &Kest_Camera::ExamineMode}}) {
        Press(c.key);
        EXPECT_EQ(Message(), c.prompt);
        EXPECT_TRUE(cam().*c.mode);
        Press(kDown);
        EXPECT_FALSE(cam().*c.mode);
        EXPECT_EQ(hero().LX, 29);
    }
}

TEST_F(PlayTest, VDrinksAVialAndRReadsTheScroll) {
    hero().Vials = 1;
    hero().Str = 100;
    Press('V');
    EXPECT_EQ(hero().Vials, 0);
    EXPECT_GT(hero().Str, 100);

    hero().Set_Inventory(5, "*");
    hero().WX = 66;
    hero().WY = 12;  // the tomb's view, but on level 1: no tomb here
    const std::int64_t t0 = run.p().clock.now_ms;
    Press('R');
    EXPECT_EQ(Message(), "Nothing happens.");
    EXPECT_EQ(run.p().clock.now_ms - t0, 750);
    EXPECT_EQ(hero().Get_Inventory(40), "?");
}

TEST_F(PlayTest, AKeyPressedDuringAPauseIsSwallowed) {
    // Stepping onto the edge waits for the fall's sound; arrows sent meanwhile do nothing.
    Put(26);
    Input right;
    right.kind = Input::Kind::Key;
    right.key_code = kRight;
    run.host().Push(right, run.p().clock.now_ms + 100);
    run.host().Push(right, run.p().clock.now_ms + 2000);
    Press(kRight);
    EXPECT_EQ(hero().LY, 21);
    EXPECT_TRUE(hero().Dead());
    EXPECT_TRUE(run.host().empty());
}

TEST_F(PlayTest, TheMapNeedsItsScrollExceptForFiveAndAnyKeyClosesIt) {
    PictureBox& map = frm().Pic("picMap");
    Press('M');
    EXPECT_FALSE(map.visible());
    Press('5');
    EXPECT_TRUE(map.visible());
    EXPECT_TRUE(frm().Tmr("tmrMapBlink").enabled());
    // The hero's square at (4 * 20, 4 * 29); floor (2) paints colour 8, a wall colour 7.
    EXPECT_EQ(map.surface().GetPixel(4 * 21, 4 * 29), Palette_Color(8));
    EXPECT_EQ(map.surface().GetPixel(4 * 5, 4 * 1), Palette_Color(7));
    frm().Tmr("tmrMapBlink").Tick();  // not black: black
    EXPECT_EQ(map.surface().GetPixel(4 * 20, 4 * 29), Palette_Color(0));
    frm().Tmr("tmrMapBlink").Tick();
    EXPECT_EQ(map.surface().GetPixel(4 * 20, 4 * 29), Palette_Color(15));
    Press(kRight);  // closes the map and still steps
    EXPECT_FALSE(map.visible());
    EXPECT_EQ(hero().LY, 21);
    Press('5');
    Press(kEsc);  // closes it and does nothing more (no quit box)
    EXPECT_FALSE(map.visible());
    EXPECT_TRUE(run.p().loop.box_log().empty());

    Put(71);  // the rough map: marks the level's map as found and shows it
    Press(kRight);
    EXPECT_TRUE(map.visible());
    EXPECT_EQ(hero().Get_MapCode(), 1);
    Press(kEsc);
    Press('M');
    EXPECT_TRUE(map.visible());
    run.game().Villain->Set_OnScreen(true);
    Press('M');  // closes it (any key), then refuses in battle
    EXPECT_FALSE(map.visible());
    EXPECT_EQ(Message(), "You cannot view the map in battle!");
}

// A command waiting for its direction holds M off, but 5 shows the map without any test; the
// command still waits under it, and the arrow that closes the map carries the command out.
TEST_F(PlayTest, FiveShowsTheMapOverACommandWaitingForItsDirectionAndMDoesNot) {
    hero().Set_MapCode(1);  // the level's map is found, so M alone would open it
    hero().Set_Inventory(7, "*");
    hero().Set_Inventory(43, "*");
    struct Case {
        std::int16_t command, map_key;
        bool Kest_Camera::*mode;
        bool map_opens;
    };
    const Case cases[] = {
        {'E', 'M', &Kest_Camera::ExamineMode, false},   {'E', '5', &Kest_Camera::ExamineMode, true},
        {'A', '5', &Kest_Camera::AttackMode, true},     {'H', '5', &Kest_Camera::HammerMode, true},
        {'W', '5', &Kest_Camera::ProjectileMode, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.command)) + " then " +
                     static_cast<char>(c.map_key));
        Press(c.command);
        Press(c.map_key);
        EXPECT_EQ(frm().Pic("picMap").visible(), c.map_opens);
        EXPECT_TRUE(cam().*c.mode);
        Press(kRight);
        EXPECT_FALSE(frm().Pic("picMap").visible());
        EXPECT_FALSE(cam().*c.mode);
        EXPECT_EQ(hero().LY, 20);  // the arrow went to the command, not to a step
    }
    // Esc closes that map and nothing more: the command still waits, nobody asks to quit.
    Press('E');
    Press('5');
    Press(kEsc);
    EXPECT_FALSE(frm().Pic("picMap").visible());
    EXPECT_TRUE(cam().ExamineMode);
    EXPECT_TRUE(run.p().loop.box_log().empty());
}

TEST_F(PlayTest, TheFireTimerAnimatesLevelsTwoToFourOnly) {
    Timer& fire = frm().Tmr("tmrFire");
    Put(27);  // east of the hero, view cell (7, 6)
    const Surface& view = frm().Pic("picInterface").surface();
    const Rgb before = view.GetPixel(7 * 64 + 5, 6 * 48 + 5);
    fire.Tick();  // level 1: no fire outside the cut-scenes
    EXPECT_EQ(view.GetPixel(7 * 64 + 5, 6 * 48 + 5), before);

    hero().Set_Level(2);
    cam().Draw_Window(hero().WX, hero().WY);
    Put(27);
    const Surface& sheet = frm().Pic("picIcons2").surface();
    auto shows = [&](int icon) {
        const int sx = 65 * ((icon - 1) % 20), sy = 49 * ((icon - 1) / 20);
        return view.GetPixel(7 * 64 + 20, 6 * 48 + 5) == sheet.GetPixel(sx + 20, sy + 5);
    };
    fire.Tick();
    EXPECT_TRUE(shows(72));
    fire.Tick();
    EXPECT_TRUE(shows(79));
    fire.Tick();
    EXPECT_TRUE(shows(27));
}

class QuestionTest : public PlayTest {
  protected:
    // Puts the hero on level `level` just west of (row, column), which holds `code`.
    void Before(int level, int row, int column, int code) {
        hero().Set_Level(static_cast<std::int16_t>(level));
        cam().Questions->Load(hero().Level());
        hero().WX = static_cast<std::int16_t>((column - 2) / 13 * 13 + 1);
        hero().WY = static_cast<std::int16_t>((row - 1) / 11 * 11 + 1);
        hero().LX = static_cast<std::int16_t>(row);
        hero().LY = static_cast<std::int16_t>(column - 1);
        hero().SX = static_cast<std::int16_t>(16 * (hero().LY - hero().WX));
        hero().SY = static_cast<std::int16_t>(12 * (hero().LX - hero().WY));
        cam().Set_Location(static_cast<std::int16_t>(row), static_cast<std::int16_t>(column), code,
                           0);
        cam().Draw_Window(hero().WX, hero().WY);
        Press(kRight);
    }
    void Type(const std::string& text) {
        for (char c : text) Press(static_cast<std::int16_t>(std::toupper(c)), c);
        Press(kEnter, 13);
    }
    TextBox& answer() { return frm().Txt("txtAnswer"); }
};

TEST_F(QuestionTest, ARightAnswerClearsThePointAndAWrongOneAtAPlainPointOnlyCloses) {
    Before(1, 26, 24, 4);
    EXPECT_EQ(cam().BlinkIcon(), 4);
    EXPECT_EQ(frm().focus(), &answer());
    EXPECT_TRUE(frm().Fra("fraQuestion").visible());
    EXPECT_EQ(frm().Lbl("lblInterface").caption().rfind("Caf", 0), 0u);
    frm().Tmr("tmrBlink").Tick();
    EXPECT_EQ(cam().BlinkIcon(), 5);
    Type("wrong");
    EXPECT_FALSE(hero().Dead());
    EXPECT_EQ(cam().Get_Location(26, 24, 0), 4);
    EXPECT_EQ(answer().text(), "");
    EXPECT_EQ(frm().focus(), &frm().Pic("picInterface"));

    Press(kRight);
    Type("man");  // upper-cased before it is compared
    EXPECT_EQ(cam().Get_Location(26, 24, 0), 2);
    EXPECT_EQ(cam().BlinkIcon(), 0);
    EXPECT_FALSE(frm().Tmr("tmrBlink").enabled());
    EXPECT_EQ(LastSound(), "Twirl.wav");
}

TEST_F(QuestionTest, TheDeadlyPointsKillOnAWrongAnswerAndOneLeavesALadder) {
    Before(2, 30, 30, 23);
    frm().Tmr("tmrBlink").Tick();  // in either phase of the blink
    EXPECT_EQ(cam().BlinkIcon(), 6);
    Type("organ");
    EXPECT_TRUE(hero().Dead());
    EXPECT_EQ(hero().Str, 0);
    EXPECT_TRUE(frm().Fra("fraLoadSave").visible());

    Press(kF1);
    Before(2, 28, 88, 23);
    Type("Stairs");
    EXPECT_EQ(cam().Get_Location(28, 88, 0), 43);
    EXPECT_FALSE(hero().Dead());
}

TEST_F(QuestionTest, EscAndTheArrowKeysInTheAnswerBox) {
    Before(2, 30, 30, 23);
    // The arrows move the caret and cancel nothing; "%&'(" are letters like any other.
    for (std::int16_t k : {kLeft, kUp, kRight, kDown}) Press(k);
    EXPECT_EQ(frm().focus(), &answer());
    EXPECT_EQ(cam().BlinkIcon(), 23);
    for (char c : std::string("%&'(")) Press(static_cast<std::int16_t>(c), c);
    EXPECT_EQ(answer().text(), "%&'(");
    Press(kEsc, 27);
    EXPECT_FALSE(hero().Dead());
    EXPECT_EQ(cam().BlinkIcon(), 0);
    EXPECT_EQ(cam().Get_Location(30, 30, 0), 23);
    EXPECT_EQ(answer().text(), "");
}

TEST_F(QuestionTest, APointWithoutAQuestionAsksNothing) {
    Before(3, 40, 40, 23);
    EXPECT_EQ(cam().BlinkIcon(), 0);
    EXPECT_EQ(frm().focus(), &frm().Pic("picInterface"));
}

}  // namespace
}  // namespace vz
