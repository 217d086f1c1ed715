// The people of the dungeon (Nostradamus, the Adepts, the healer, the deadly figure and the
// adviser) and the cells of level 3 where foes lie in wait. The basic fixture holds every
// person on its cell, four stones in the mines and the Ruby lost.
#include <gtest/gtest.h>

#include <initializer_list>

#include "app/headless_host.h"
#include "characters/kest_character.h"
#include "characters/kest_texts.h"
#include "combat/kest_villain.h"
#include "player/kest_player.h"
#include "shell/mod_main.h"
#include "support/game_run.h"
#include "world/kest_camera.h"

namespace vz {
namespace {

// Windows virtual-key codes given to DeliverKey: 37 to 40 are the arrow keys (left, up, right,
// down) and 112 is F1.
constexpr std::int16_t kLeft = 37, kUp = 38, kRight = 39, kF1 = 112;

// A headless front end that notes every message shown while the game waits, so a meeting's
// lines can be read in order after it has run.
class CaptionLog : public HeadlessHost {
  public:
    // Keeps a reference to the label rather than a copy, so the label must outlive the log; the
    // fixture's member order arranges this.
    explicit CaptionLog(const Label& label) : label_(label) {}
    // Runs the base presentation first, then records whatever caption the label holds at that
    // moment, so each wait of the game leaves at most one entry.
    void Present() override {
        HeadlessHost::Present();
        Note();
    }
    void Note() {
        // A caption is added only when it differs from the last entry. A message shown across
        // several waits is logged once, but one that comes back after another message is logged
        // again. For example, A, A, B, A gives three entries.
        if (lines.empty() || lines.back() != label_.caption()) lines.push_back(label_.caption());
    }
    // Checks whether a line was shown at any point, regardless of order; the Adept test checks
    // order itself.
    bool Saw(const std::string& line) const {
        for (const auto& l : lines)
            if (l == line) return true;
        return false;
    }
    // Public so that Meet can clear it before each meeting and tests can walk it in order.
    std::vector<std::string> lines;

  private:
    const Label& label_;
};

class PersonsTest : public ::testing::Test {
  protected:
    // Start runs before the host is attached, so messages shown while the game starts never reach
    // the log.
    void SetUp() override {
        run.Start();
        run.p().loop.set_host(&log);
    }
    Kest_Camera& cam() { return *run.game().Camera; }
    Kest_Player& hero() { return *run.game().Player; }
    Kest_Character& actor() { return *run.game().Actor; }
    Kest_Villain& foe() { return *run.game().Villain; }
    Form& frm() { return run.p().main; }
    // Reads the caption showing now, which is the last thing said, not the whole conversation.
    std::string Message() { return frm().Lbl("lblMessage").caption(); }
    void Press(std::int16_t key, int ascii = -1) { frm().DeliverKey(key, 0, ascii); }
    void WarpTo(int level, int row, int column) { run.frm().Warp(level, row, column); }
    // Marks each listed inventory slot with "*"; the assertions treat "?" as a slot not yet
    // earned.
    void Set(std::initializer_list<int> slots) {
        for (int s : slots) hero().Set_Inventory(s, "*");
    }
    // Walks north into the person at (row, column) of a level.
    void Meet(int level, int row, int column) {
        // Stands the hero one row south of the person. For example, Meet(1, 38, 98) warps to (39,
        // 98) and the up arrow aims at (38, 98). The tests then expect LX to stay at row + 1,
        // because a person blocks the step.
        WarpTo(level, row + 1, column);
        // Clears the log after the warp, so only the meeting's own messages are checked.
        log.lines.clear();
        Press(kUp);
        // Records the final caption even if no wait followed the last message change.
        log.Note();
    }
    test::GameRun run;
    // Declared after run, and members are built in declaration order, so run.p().main already
    // exists when the label is looked up.
    CaptionLog log{run.p().main.Lbl("lblMessage")};
};

TEST_F(PersonsTest, NostradamusAnswersByHowFarTheQuestHasCome) {
    struct Case {
        std::initializer_list<int> flags;
        int money;
        bool gate_open;
        const char* last;
    };
    const Case cases[] = {
        {{}, 500, false, "Seek the Adepts my child.  Return to me when you have grown."},
        {{24},
         500,
         false,
         "Bring me the remains of Lillith's skull so that it shall no more spawn demons.\r\nAnd "
         "I will tell your prophecy."},
        {{24, 8}, 99, false, "Bring me one hundred enchanted coins."},
        {{24, 8, 25}, 0, false, "Return here when you have located the Ruby Key..."},
        {{17, 25},
         0,
         false,
         "Use the Ruby key on the gate and locate my secret chamber.\r\nYou can weaken Vorzakh "
         "with the gemstones."},
        {{17, 25},
         0,
         true,
         "Locate my secret chamber.\r\nYou can weaken Vorzakh with the gemstones."},
        {{24, 8, 25, 17, 27}, 0, false, "Beware Vorzakh. Farewell..."},
        {{24, 8, 25, 17, 27, 0}, 0, false, "You have done well, my child.  Seek the Oracle."},
    };
    // The hero is reset for each case, so the flags and coins of one case never leak into the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        hero().Reset();
        Set(c.flags);
        hero().Money = static_cast<std::int16_t>(c.money);
        WarpTo(1, 39, 98);
        // Writes code 2 or code 18 at (35, 95). The two {17, 25} cases differ only in this cell,
        // and Nostradamus's words change with it.
        cam().Set_Location(35, 95, c.gate_open ? 2 : 18, 0);
        Meet(1, 38, 98);
        // ASSERT rather than EXPECT, so front() is never called on an empty log.
        ASSERT_FALSE(log.lines.empty());
        EXPECT_EQ(log.lines.front(), "A being appears before you...");
        EXPECT_EQ(Message(), c.last);
        // No case here costs coins, including the one that holds 99 coins and is asked for a
        // hundred.
        EXPECT_EQ(hero().Money, c.money);
        EXPECT_FALSE(actor().More());
        EXPECT_EQ(actor().Name(), "Nostradamus");
        // The hero stays on row 39, south of Nostradamus; meeting him never moves the hero.
        EXPECT_EQ(hero().LX, 39);
    }
}

TEST_F(PersonsTest, TheSkullIsCleansedForAHundredCoinsAndTheProphecyBegins) {
    // Tries exactly 100 coins and a surplus, to show the price is a flat 100: 150 leaves 50, and
    // 100 leaves 0.
    for (const int money : {100, 150}) {
        hero().Reset();
        Set({24, 8});
        hero().Money = static_cast<std::int16_t>(money);
        Meet(1, 38, 98);
        EXPECT_TRUE(log.Saw(
            "Thank you, my child.  I will now remove the evil from this nefarious artifact."));
        EXPECT_EQ(hero().Money, money - 100);
        EXPECT_EQ(hero().Get_Inventory(8), "*");  // the skull comes back, cleansed
        // Unlike the one-line answers above, the prophecy leaves a pending step (step 2) and shows
        // lblContinue, waiting for a key.
        EXPECT_TRUE(actor().More());
        EXPECT_EQ(actor().DialogStep(), 2);
        EXPECT_EQ(Message(), "I will now give you your prophecy...");
        EXPECT_EQ(frm().Lbl("lblMessage").fore_color(), RGB(255, 255, 255));
        EXPECT_TRUE(frm().Lbl("lblContinue").visible());
        // Closes the pending prophecy so the next money value starts a fresh meeting.
        actor().Reset_Dialog();
    }
}

TEST_F(PersonsTest, ARestartEndsTheProphecyWithoutFinishingIt) {
    Set({24, 8});
    hero().Money = 100;
    Meet(1, 38, 98);
    // One arrow advances the prophecy from step 2 to step 3 instead of moving the hero.
    Press(kRight);
    ASSERT_TRUE(actor().More());
    ASSERT_EQ(actor().DialogStep(), 3);
    hero().Set_Dead(true);
    // Death comes in the middle of the dialog, and F1 then restarts while a step is still pending.
    run.frm().Player_Killed();
    Press(kF1);
    EXPECT_FALSE(actor().More());
    EXPECT_FALSE(actor().DialogOpen());
    EXPECT_EQ(actor().DialogStep(), 0);
    EXPECT_EQ(actor().Name(), "");
    EXPECT_FALSE(frm().Lbl("lblContinue").visible());
    EXPECT_EQ(hero().Get_Inventory(25), "?");  // his quest is not done in the new game
    // Restart puts the hero back at column 20, so one step west reaching 19 shows arrows move him
    // again rather than feeding a leftover dialog.
    Press(kLeft);                              // a key walks again
    EXPECT_EQ(hero().LY, 19);
}

// Every way an Adept's meeting can go, by what the hero brings.
TEST_F(PersonsTest, AnAdeptRewardsOnlyAStoneCleansedOfItsDemonAndFiftyCoins) {
    // Each row describes one Adept meeting: who the Adept is, what the hero brings, what is said
    // in order, and what must hold afterwards.
    struct Case {
        const char* what;
        int row, column;  // the Adept
        std::initializer_list<int> flags;
        int money, str, maxstr;
        int lose_stone;  // a stone taken from the mines first (0: none)
        std::vector<std::string> said;
        int done_flag;
        bool done;
        int maxstr_after, money_after;
        int flames;  // the Adept's cell afterwards
    };
    // Lines that end with this are the Adept leaving without a reward.
    const std::string gone = "The being disappears into the flames";
    const Case cases[] = {
        {"reward",
         4,
         7,
         {12, 29},
         50,
         500,
         500,
         0,
         {"From the flames a magical being appears before you...",
          "Thank you, my child.  I will now exorcise the evil demon from the stone...",
          "For your completing my quest, I will now increase your knowledge...",
          "You have gained much knowledge."},
         20,
         true,
         2400,
         0,
         27},
        {"too few coins",
         4,
         7,
         {12, 29},
         49,
         500,
         500,
         0,
         {"Bring me fifty enchanted coins.", gone},
         20,
         false,
         500,
         49,
         27},
        {"demon alive",
         4,
         7,
         {12},
         50,
         500,
         500,
         0,
         {"You must use the gemstone to vanquish the demon before I can aide thee.", gone},
         20,
         false,
         500,
         50,
         27},
        {"done before",
         4,
         7,
         {20},
         50,
         500,
         500,
         0,
         {"You have gained much knowledge.", "The being disappears into the flames."},
         20,
         true,
         500,
         50,
         27},
        {"sent to the mines",
         4,
         7,
         {},
         50,
         500,
         500,
         0,
         {"I will send you to the ancient mines...\r\nSeek, retrieve and bring me The Amethyst "
          "of Hope"},
         20,
         false,
         500,
         50,
         27},
        {"stone lost",
         3,
         98,
         {},
         50,
         500,
         500,
         0,
         {"You must bring me The Ruby Stone of Hope.\r\nIf you have LOST the stone, seek the "
          "Oracle.",
          gone},
         23,
         false,
         500,
         50,
         27},
        {"no shovel",
         81,
         7,
         {},
         50,
         500,
         500,
         0,
         {"Seek some digging aparatus...", gone},
         21,
         false,
         500,
         50,
         27},
        {"shovel",
         81,
         7,
         {6},
         50,
         500,
         500,
         0,
         {"I will send you to the ancient mines...\r\nSeek, retrieve and bring me The Sapphire "
          "Stone of Hope"},
         21,
         false,
         500,
         50,
         27},
        {"no shovel, stone lost",
         81,
         7,
         {},
         50,
         500,
         500,
         36,
         {"You must bring me The Sapphire Stone of Hope.\r\nIf you have LOST the stone, seek "
          "the Oracle.",
          gone},
         21,
         false,
         500,
         50,
         27},
        {"strength stops at 9999",
         80,
         98,
         {11, 31},
         60,
         9000,
         9000,
         0,
         {"You have gained much enlightenment."},
         22,
         true,
         9999,
         10,
         27},
        {"Merlanus first",
         36,
         59,
         {13, 33},
         50,
         500,
         500,
         0,
         {"Seek my brothers first...", gone},
         24,
         false,
         500,
         50,
         48},
        {"Merlanus last",
         36,
         59,
         {13, 33, 20, 21, 22, 23},
         50,
         500,
         500,
         0,
         {"You have gained much wisdom."},
         24,
         true,
         2400,
         0,
         27},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hero().Reset();
        Set(c.flags);
        hero().Money = static_cast<std::int16_t>(c.money);
        hero().Str = static_cast<std::int16_t>(c.str);
        hero().MaxStr = static_cast<std::int16_t>(c.maxstr);
        // Reloads the boards, so flames or cells changed by an earlier case do not affect this
        // one.
        cam().Load();  // fresh boards
        // The only nonzero lose_stone writes code 6 at (81, 101) on slot 4, the same write the
        // healer test uses for an emptied mine cell.
        if (c.lose_stone == 36) cam().Set_Location(81, 101, 6, 4);
        Meet(2, c.row, c.column);
        // Checks that the expected lines appear as an ordered subsequence of the log. Since at is
        // not advanced past a match, each search resumes at the previous match, and unrelated
        // lines in between are skipped.
        std::size_t at = 0;
        for (const auto& line : c.said) {
            while (at < log.lines.size() && log.lines[at] != line) ++at;
            EXPECT_LT(at, log.lines.size()) << "not said in order: " << line;
        }
        EXPECT_EQ(Message(), c.said.back());
        EXPECT_EQ(hero().Get_Inventory(c.done_flag), c.done ? "*" : "?");
        EXPECT_EQ(hero().MaxStr, c.maxstr_after);
        // Str rises by exactly the MaxStr gain. Reward: 500 becomes 2400, so Str goes 500 + 1900 =
        // 2400. The 9999 cap: 9000 + 999 gives 9999, while money goes 60 to 10.
        EXPECT_EQ(hero().Str, c.maxstr_after - c.maxstr + c.str);
        EXPECT_EQ(hero().Money, c.money_after);
        EXPECT_FALSE(actor().DialogOpen());
        // Reads slot 0 one row north of the person's cell. This is 27 in every case except
        // "Merlanus first", which expects 48.
        EXPECT_EQ(cam().Get_Location(static_cast<std::int16_t>(c.row - 1),
                                     static_cast<std::int16_t>(c.column), 0),
                  c.flames);
        // Whatever the outcome, the hero is left where Meet placed him, south of the Adept.
        EXPECT_EQ(hero().LX, c.row + 1);
    }
}

TEST_F(PersonsTest, ARewardOpensTheAdeptsQuestionDoorOnLevelOne) {
    struct Case {
        int row, column, stone_flag, demon_flag, q_row, q_column;
    };
    // Each Adept comes with its stone flag, its demon flag and the level 1 cell that should turn
    // into a question point.
    for (const Case c :
         {Case{4, 7, 12, 29, 86, 24}, Case{81, 7, 10, 30, 81, 85}, Case{80, 98, 11, 31, 18, 98}}) {
        hero().Reset();
        Set({c.stone_flag, c.demon_flag});
        hero().Money = 50;
        Meet(2, c.row, c.column);
        // Code 4 on level 1 is the question point that QuestionTest sees blink as icon 4.
        EXPECT_EQ(cam().Get_Location(static_cast<std::int16_t>(c.q_row),
                                     static_cast<std::int16_t>(c.q_column), 1),
                  4);
        EXPECT_EQ(hero().Get_Inventory(c.stone_flag), "*");  // he keeps the cleansed stone
    }
    // The door is a question point now: its question is asked.
    WarpTo(1, 86, 25);
    Press(kLeft);
    // The blink timer runs only while a question is being asked, so this shows the door now asks
    // one.
    EXPECT_TRUE(frm().Tmr("tmrBlink").enabled());
}

TEST_F(PersonsTest, TheHealerHealsTheHurtButNotTheWholeNorTheNearlyDead) {
    struct Case {
        int str, maxstr;
        bool heals;
    };
    // Pairs around each edge: 50 and 51 mark the low cutoff, and 499 and 500 mark full strength.
    // 40 sits below the cutoff, and 400 shows the cap.
    const Case cases[] = {{51, 500, true},  {50, 500, false},  {40, 500, false},
                          {499, 500, true}, {500, 500, false}, {400, 500, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.str);
        hero().Str = static_cast<std::int16_t>(c.str);
        hero().MaxStr = static_cast<std::int16_t>(c.maxstr);
        Meet(2, 59, 72);
        if (c.heals) {
            EXPECT_EQ(Message(), "You appear to be hurt, let me help you.");
            // 50 to 250 and a quarter of the maximum, never above it.
            EXPECT_GE(hero().Str, std::min(c.str + 50 + 125, c.maxstr));
            EXPECT_LE(hero().Str, std::min(c.str + 250 + 125, c.maxstr));
            // The strength label must be refreshed to the new value along with Str itself.
            EXPECT_EQ(frm().Lbl("lblStr").caption(), std::to_string(hero().Str));
        } else {
            EXPECT_EQ(hero().Str, c.str);
            EXPECT_EQ(Message(),
                      "Seek the room here, that appears to fall, but has three torches.");
        }
    }
}

TEST_F(PersonsTest, TheHealersHintsEndWithLilithsTomb) {
    // Writes code 6 on slot 4 at each of the four cells, as the Adept test does for a stone taken
    // from the mines.
    for (auto [r, c] : {std::pair{3, 89}, {81, 101}, {69, 3}, {5, 9}})
        cam().Set_Location(static_cast<std::int16_t>(r), static_cast<std::int16_t>(c), 6, 4);
    struct Step {
        int flag;  // set before the next visit
        const char* hint;
    };
    const Step steps[] = {
        {24, "The Adept of Wisdom is protected by walls, but sometimes one can move walls."},
        {7, "Seek the Sword of Hope."},
        {5, "Seek the Scroll of Hope, Wisdom has its own rewards."},
        {-1, "Seek the tomb of Lilith, I sense that it is... nearby."},
    };
    // Each visit checks the current hint, then sets the step's flag before the next visit; -1
    // means nothing more to set.
    for (const auto& s : steps) {
        Meet(2, 59, 72);
        EXPECT_EQ(Message(), s.hint);
        if (s.flag >= 0) hero().Set_Inventory(s.flag, "*");
    }
    // Adds many other flags at once; the tomb hint must still win over them.
    Set({0, 3, 8, 17, 19, 44});  // whatever else he has done, the tomb stays the last word
    Meet(2, 59, 72);
    EXPECT_EQ(Message(), "Seek the tomb of Lilith, I sense that it is... nearby.");
}

TEST_F(PersonsTest, TheDeadlyFigureStrikesAndTheAdviserSpeaksOfTheMine) {
    // Meets the figure at (3, 47, 43) with the freshly started hero.
    Meet(3, 47, 43);
    // 501 to 1000 damage: a fresh hero of 500 does not survive it.
    EXPECT_EQ(hero().Str, 0);
    EXPECT_TRUE(hero().Dead());
    EXPECT_TRUE(run.game().GameOver);

    // Clears GameOver along with the hero, so the next meeting runs in a live game.
    hero().Reset();
    run.game().GameOver = false;
    Meet(3, 47, 49);
    EXPECT_EQ(Message(),
              "Notradamus can still aide you in defeating Vorzakh,\r\nseek his chamber, before "
              "confronting the Demon.");
    // Flag 27 alone switches the adviser at (3, 47, 49) to his second line.
    Set({27});
    Meet(3, 47, 49);
    EXPECT_EQ(Message(), "Now that you have weakened him,\r\ngo forth and slay the demon Vorzakh.");
    // The same cells on another level are no one.
    Meet(2, 47, 49);
    // On level 2 the hero walks into row 47, so the cell holds no one there.
    EXPECT_EQ(hero().LX, 47);
}

// ---------------------------------------------------------------------------------------
// Foes lying in wait on level 3

TEST_F(PersonsTest, EachCellWakesShowsOrHidesItsFoe) {
    struct Case {
        const char* what;
        int row, column;    // the trigger, entered from the west
        const char* awake;  // the foe awake before, "" for none
        bool awake_on;      // and whether it is on screen
        std::initializer_list<int> flags;
        const char* name;  // the foe awake after
        bool on_screen;
    };
    const Case cases[] = {
        {"Vorzakh wakes", 11, 46, "", false, {}, "VORZAKH", true},
        {"dead Vorzakh sleeps", 11, 46, "", false, {0}, "", false},
        {"demon 4 wakes", 43, 92, "", false, {}, "TEST4", true},
        {"dead demon 4", 43, 92, "", false, {32}, "", false},
        {"demon 4 shown again", 43, 92, "TEST4", false, {}, "TEST4", true},
        {"demon 4 hides", 43, 91, "TEST4", true, {}, "TEST4", false},
        {"demon 5 wakes", 50, 66, "", false, {}, "TEST5", true},
        {"demon 5 hides", 50, 65, "TEST5", true, {}, "TEST5", false},
        {"demon 1 wakes", 55, 7, "", false, {}, "TEST1", true},
        {"demon 2 wakes", 55, 20, "", false, {}, "TEST2", true},
        // (Demon 5 stands elsewhere in its view, out of the hero's way.)
        {"below demon 1 hides any foe", 56, 7, "TEST5", true, {}, "TEST5", false},
        {"below demon 2 hides any foe", 56, 20, "TEST5", true, {}, "TEST5", false},
        {"demon 3 wakes", 67, 94, "", false, {}, "TEST3", true},
        {"demon 3 wakes further east", 67, 101, "", false, {}, "TEST3", true},
        {"demon 3 hides", 66, 94, "TEST3", true, {}, "TEST3", false},
        {"dead demon 3: nothing", 67, 94, "", false, {31}, "", false},
        {"dead demon 3 stays hidden", 66, 91, "TEST3", true, {31}, "TEST3", true},
        {"demon 3 shown in the south", 77, 97, "TEST3", false, {}, "TEST3", true},
        {"demon 3 hides in the south", 78, 99, "TEST3", true, {}, "TEST3", false},
        // Another foe's cell never shows the wrong foe, and wakes its own in its place.
        {"only demon 3 is shown", 77, 99, "TEST4", false, {}, "TEST4", false},
        {"demon 1 takes demon 4's place", 55, 7, "TEST4", true, {}, "TEST1", true},
        {"Vorzakh takes a demon's place", 11, 46, "TEST3", false, {}, "VORZAKH", true},
    };
    // Each case starts from a reset hero, reloaded boards and no foe awake; only the case's own
    // setup differs.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hero().Reset();
        cam().Load();
        foe().Put_To_Rest();
        // Warps one column west, so the right arrow enters the trigger cell.
        WarpTo(3, c.row, c.column - 1);
        // An empty awake string means no foe is woken beforehand.
        if (*c.awake) {
            foe().Activate(c.awake);
            foe().Set_OnScreen(c.awake_on);
        }
        Set(c.flags);
        Press(kRight);
        // ASSERT that the step itself happened, otherwise the foe checks would be testing a
        // different cell.
        ASSERT_EQ(hero().LY, c.column);
        // A foe that is put to rest reads as "", whatever name it last held.
        EXPECT_EQ(foe().Activated() ? foe().Name() : "", c.name);
        EXPECT_EQ(foe().OnScreen(), c.on_screen);
    }
}

TEST_F(PersonsTest, ADemonPutAsideForAnotherGoesHome) {
    WarpTo(3, 43, 91);
    Press(kRight);  // demon 4 wakes
    ASSERT_EQ(foe().Name(), "TEST4");
    // Say it has come out of its pen onto a cell of floor 6.
    cam().Set_Location(34, 98, 6, 0);
    // Restores what lay under the demon where it stood, then draws it at (36, 98) with code 21 on
    // top of floor 6.
    cam().Set_Location(foe().LX, foe().LY, foe().Under, 0);
    foe().LX = 36;
    foe().LY = 98;
    foe().Under = 6;
    cam().Set_Location(36, 98, 21, 0);
    WarpTo(3, 55, 6);
    Press(kRight);  // demon 1's cell
    EXPECT_EQ(foe().Name(), "TEST1");
    // Waking demon 1 puts demon 4 back at (34, 98) with code 21, and (36, 98) returns to the floor
    // beneath it.
    EXPECT_EQ(cam().Get_Location(34, 98, 0), 21);  // demon 4 back home
    EXPECT_EQ(cam().Get_Location(36, 98, 0), 6);
}

TEST_F(PersonsTest, GuardiansAreSummonedBehindTheHeroAndShutHimIn) {
    struct Case {
        int column;  // row 21, entered from the west
        const char* name;
        int closed;  // the column closed with stone
        const char* said;
    };
    const Case cases[] = {
        {3, "HAIRY", 4, ""},
        {11, "SCARY", 10, ""},
        {44, "KERBEROS", 45, "Vorzakh summons the evil wizard, Kerberos for his own protection..."},
        {48, "ABADDON", 47, "Vorzakh summons the evil wizard, Abaddon for his own protection..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cam().Load();
        foe().Put_To_Rest();
        WarpTo(3, 21, c.column - 1);
        Press(kRight);
        EXPECT_EQ(foe().Name(), c.name);
        EXPECT_TRUE(foe().OnScreen());
        // Code 3 is written at the case's closed column on row 21, shutting the hero in with the
        // guardian.
        EXPECT_EQ(cam().Get_Location(21, static_cast<std::int16_t>(c.closed), 0), 3);
        if (*c.said) {
            // The summons may be followed by other messages, so it is accepted either in the log
            // or on the label now.
            EXPECT_TRUE(log.Saw(c.said) || Message() == c.said);
            EXPECT_EQ(frm().Lbl("lblMessage").fore_color(), RGB(255, 85, 85));
        }
    }
    // With a foe on screen the cell does nothing; once he is dead, nothing either.
    cam().Load();
    foe().Activate("TEST1");
    WarpTo(3, 21, 2);
    Press(kRight);
    EXPECT_EQ(foe().Name(), "TEST1");
    // (21, 4) still holds 2, the reloaded board's value, so nothing was closed.
    EXPECT_EQ(cam().Get_Location(21, 4, 0), 2);
    foe().Put_To_Rest();
    // With slot 14 set the guardian at column 3 no longer wakes.
    Set({14});
    WarpTo(3, 21, 2);
    Press(kRight);
    EXPECT_FALSE(foe().Activated());
    EXPECT_EQ(cam().Get_Location(21, 4, 0), 2);
}

TEST_F(PersonsTest, TheAlarmOnlyShowsDemonThreeWhenItIsAlreadyAwake) {
    WarpTo(3, 70, 102);  // the alarm's cell
    // Builds a new trap for each press, with the same data, and presses 'R' on it.
    auto press_alarm = [&] {
        cam().CurrentTrap = std::make_unique<Kest_Trap>();
        cam().CurrentTrap->Data1 = "2|0|0|0|0|0|0";
        cam().Button_Press('R');
    };
    press_alarm();
    ASSERT_EQ(foe().Name(), "TEST3");
    // It has left its pen and is out of sight; the alarm brings it back where it is.
    foe().Set_OnScreen(false);
    foe().LX = 70;
    foe().LY = 98;
    press_alarm();
    EXPECT_TRUE(foe().OnScreen());
    EXPECT_EQ(foe().LX, 70);
    EXPECT_EQ(foe().LY, 98);
}

TEST_F(PersonsTest, AzarothSinksIntoTheLavaDrawnFromHisPattern) {
    WarpTo(3, 5, 7);
    PictureBox& view = frm().Pic("picInterface");
    // Draws at cell (96, 36) onto picInterface; each pattern cell is a 4 by 4 pixel block, as the
    // 4 * offsets below show.
    run.game().Azaroth_InLava(96, 36);
    const Surface& s = view.surface();
    // Pattern row 1, column 7 is colour 12; row 0 is transparent, so lava shows there.
    EXPECT_EQ(s.GetPixel(4 * 96 + 4 * 7 + 1, 4 * 36 + 4 * 1 + 2), Palette_Color(12));
    // Checks the far corner of the 64 by 48 pixel area for colour 14.
    EXPECT_EQ(s.GetPixel(4 * 96 + 63, 4 * 36 + 47), Palette_Color(14));
    EXPECT_NE(s.GetPixel(4 * 96 + 1, 4 * 36 + 1), Palette_Color(12));
    // No warning raised while drawing may mention azaroth.
    for (const auto& w : run.p().warnings) EXPECT_EQ(w.find("azaroth"), std::string::npos) << w;
}

}  // namespace
}  // namespace vz
