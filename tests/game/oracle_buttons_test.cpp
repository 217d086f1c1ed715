// The Oracle, examining, the button panels and the transport pads.
#include <gtest/gtest.h>

#include <filesystem>

#include "characters/kest_oracle.h"
#include "characters/kest_texts.h"
#include "player/kest_player.h"
#include "scenes/kest_introextro.h"
#include "shell/kest_folders.h"
#include "shell/mod_main.h"
#include "support/game_run.h"
#include "world/kest_camera.h"

namespace vz {
namespace {

// Fixture for every test here: SetUp starts a fresh game run, and the helpers reach the camera,
// hero and Oracle through run.game() and the form's controls by name, so assertions check what the
// player would see.
class WorldTest : public ::testing::Test {
  protected:
    // Start runs before each test, so no test depends on state left by another.
    void SetUp() override { run.Start(); }
    Kest_Camera& cam() { return *run.game().Camera; }
    Kest_Player& hero() { return *run.game().Player; }
    Kest_Oracle& oracle() { return *run.game().Oracle; }
    Form& frm() { return run.p().main; }
    // Message and Dialog return the label captions, not any internal game state.
    std::string Message() { return frm().Lbl("lblMessage").caption(); }
    std::string Dialog() { return frm().Lbl("lblDialog").caption(); }
    // The ascii argument defaults to -1 for keys that type no character, such as the arrow keys
    // used for walking.
    void Press(std::int16_t key, int ascii = -1) { frm().DeliverKey(key, 0, ascii); }
    void Type(const std::string& text) {
        // Each character goes in with its upper-cased key code and its own character, then Enter
        // (13) submits. For example, "ab" sends 'A'/'a', 'B'/'b' and then 13/13.
        for (char c : text) Press(static_cast<std::int16_t>(std::toupper(c)), c);
        Press(13, 13);
    }
    void WarpTo(int level, int row, int column) { run.frm().Warp(level, row, column); }
    test::GameRun run;
};

// Keyword_Index gives the story number for a subject. The cases show the match ignores case and
// may sit inside a longer word ("STRING" gives 10, "DEMONIC" gives 1). "*" and subjects with no
// keyword give 0.
TEST_F(WorldTest, KeywordsAreFoundAsUpperCaseSubstringsInTableOrder) {
    struct Case {
        const char* subject;
        int story;
    };
    const Case cases[] = {{"demons", 1},         {"Tell me of the DEMONIC", 1},
                          {"ring", 10},          {"STRING", 10},
                          {"a lost key", 17},    {"gemstone", 31},
                          {"who stole it", 31},  {"*", 0},
                          {"nothing at all", 0}, {"Nostradamus", 6},
                          {"question", 30},      {"enlightenment", 22}};
    // Streaming the subject names the failing case in the report.
    for (const auto& c : cases)
        EXPECT_EQ(Kest_Oracle::Keyword_Index(c.subject), c.story) << c.subject;
}

// The loaded list keeps file order. Story 1 spans two records with SequenceNum 1 and 2, which is
// what lets the Oracle page through a story.
TEST_F(WorldTest, StoriesAreReadWithTheirPageNumbers) {
    const auto& s = oracle().Story;
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0].StoryNum, 0);
    EXPECT_EQ(s[1].StoryNum, 1);
    EXPECT_EQ(s[1].SequenceNum, 1);
    EXPECT_EQ(s[2].SequenceNum, 2);
    EXPECT_EQ(s[3].StoryNum, 10);
    EXPECT_EQ(s[3].SequenceNum, 1);
    EXPECT_EQ(s[1].Line2, "Each one guards a stone of hope.");
    EXPECT_EQ(s[4].StoryNum, 31);
    // RemoveZero drops the StoryNum 0 entry. A second call finds none and leaves the list alone.
    oracle().RemoveZero();
    EXPECT_EQ(oracle().Story.size(), 4u);
    EXPECT_EQ(oracle().Story[0].StoryNum, 1);
    oracle().RemoveZero();  // none left: nothing changes
    EXPECT_EQ(oracle().Story.size(), 4u);
}

TEST_F(WorldTest, TheOracleGreetsTellsAStoryPageByPageAndSaysFarewell) {
    // The warp puts the hero one step from the Oracle, so the north key enters it rather than
    // walking.
    WarpTo(1, 59, 20);
    Press(38);  // north into the Oracle
    EXPECT_TRUE(oracle().AtOracle);
    EXPECT_TRUE(frm().Fra("fraOracle").visible());
    EXPECT_FALSE(frm().Fra("fraMessage").visible());
    EXPECT_EQ(
        Dialog(),
        "Welcome.\r\nI am the Oracle of Hope.  On what\r\nsubject would you like me to speak?");
    // Focus moves to txtSubject, so the keys typed next land in the box instead of moving the
    // hero.
    EXPECT_EQ(frm().focus(), &frm().Txt("txtSubject"));

    // Two characters are too few. Three ("key", and later three spaces) are enough to be acted on.
    Type("ab");
    EXPECT_EQ(Dialog(), "I require more to mediate on.");
    // An unmatched subject also clears the box, ready for another try.
    Type("wizards");
    EXPECT_EQ(Dialog(), "I sense nothing on that subject.");
    EXPECT_EQ(frm().Txt("txtSubject").text(), "");
    // The first page shows its two lines joined by CRLF. The box hides and lblContinue shows.
    // Focus goes to picInterface, so the next key turns the page.
    Type("the demons");
    EXPECT_EQ(Dialog(),
              "Five lesser demons serve Vorzakh.\r\nEach one guards a stone of hope.\r\n");
    EXPECT_FALSE(frm().Txt("txtSubject").visible());
    EXPECT_TRUE(frm().Lbl("lblContinue").visible());
    EXPECT_EQ(frm().focus(), &frm().Pic("picInterface"));
    Press(39);  // any key: the next page (the hero does not walk)
    EXPECT_EQ(Dialog(), "Slay them and take the stones back.\r\n\r\n");
    EXPECT_EQ(hero().LY, 20);
    // After the last page the box comes back, but the dialog still shows that page.
    Press(39);  // the story is over: the subject box again
    EXPECT_TRUE(frm().Txt("txtSubject").visible());
    EXPECT_EQ(frm().focus(), &frm().Txt("txtSubject"));
    EXPECT_EQ(Dialog(), "Slay them and take the stones back.\r\n\r\n");
    Type("key");  // a keyword with no pages: nothing changes, the box keeps the text
    EXPECT_EQ(Dialog(), "Slay them and take the stones back.\r\n\r\n");
    EXPECT_EQ(frm().Txt("txtSubject").text(), "key");
    // Three backspaces empty "key". A subject of only spaces then ends the visit, and the frames
    // swap back.
    for (int i = 0; i < 3; ++i) Press(8, 8);
    Type("   ");
    EXPECT_FALSE(oracle().AtOracle);
    EXPECT_EQ(Message(), "Fair thee well.");
    EXPECT_FALSE(frm().Fra("fraOracle").visible());
    EXPECT_TRUE(frm().Fra("fraMessage").visible());
    // Key 37 moves the hero again, LY going from 20 to 19, which proves the Oracle no longer holds
    // the keys.
    Press(37);
    EXPECT_EQ(hero().LY, 19);  // walking again
}

// With inventory slot 3 set to "*", stepping onto the Oracle starts the ending instead of the
// dialog.
TEST_F(WorldTest, WithTheBoxTheOracleStartsTheEnding) {
    WarpTo(1, 59, 20);
    hero().Set_Inventory(3, "*");
    const std::int64_t t0 = run.p().clock.now_ms;
    Press(38);
    // The Oracle's word, then the king's.
    EXPECT_EQ(run.game().Intro->ClassMode(), "EXTRO");
    EXPECT_EQ(Message(), "Amazing my friend! You did it!");
    EXPECT_FALSE(oracle().AtOracle);
    // The simulated clock must have moved at least 2000 ms, so the ending waits between messages.
    EXPECT_GE(run.p().clock.now_ms - t0, 2000);
}

// Examine picks its text from the cell code and the hero's level. Some codes name different things
// on different levels (1, 8, 64). Some say nothing on some levels (28, 33, 66). Codes with no
// entry (0, 5, 200) get the unsure text.
TEST_F(WorldTest, ExamineNamesWhatLiesThereByLevel) {
    struct Case {
        int level, code;
        const char* text;  // nullptr: no message
        Rgb color;
    };
    const Rgb yellow = RGB(255, 255, 0), red = Palette_Color(12);
    const Case cases[] = {
        {1, 1, "That is a wall.", yellow},
        {4, 1, "That is solid rock.", yellow},
        {1, 8, "That is the great abyss....", yellow},
        {3, 8, "That is a panic button.", yellow},
        {3, 28, "This block appears to be very hot!", red},
        {2, 28, nullptr, 0},
        {1, 33, nullptr, 0},
        {4, 33, "That is a dead miner's skull...", yellow},
        {3, 42, "That is a mysterious crystal ball...", yellow},
        {2, 64, "That is a transport pad!", yellow},
        {4, 64, "That is a sign.", yellow},
        {1, 66, "That is a window.", yellow},
        {3, 66, nullptr, 0},
        {1, 5, "I am unsure exactly what that is...", yellow},
        {1, 0, "I am unsure exactly what that is...", yellow},
        {1, 200, "I am unsure exactly what that is...", yellow},
    };
    // Each case resets the caption to "before" and sets ExamineMode, so a nullptr case proves the
    // caption was untouched and that the mode is cleared on every path.
    for (const auto& c : cases) {
        hero().Set_Level(static_cast<std::int16_t>(c.level));
        cam().Set_Caption("before", true, 0);
        cam().ExamineMode = true;
        cam().Examine(static_cast<std::int16_t>(c.code));
        EXPECT_FALSE(cam().ExamineMode);
        EXPECT_EQ(Message(), c.text ? c.text : "before") << c.level << "/" << c.code;
        if (c.text) {
            EXPECT_EQ(frm().Lbl("lblMessage").fore_color(), c.color) << c.code;
        }
    }
    // Through the keys: E, then a direction; the hero stays.
    hero().Set_Level(1);
    // This puts code 1 at 29,21. The test relies on that being the cell the right arrow points at
    // from the hero's place, so E then 39 reports a wall while LY stays 20.
    cam().Set_Location(29, 21, 1, 0);
    Press('E');
    Press(39);
    EXPECT_EQ(Message(), "That is a wall.");
    EXPECT_EQ(hero().LY, 20);
}

TEST_F(WorldTest, AButtonPanelRunsThePressedButtonsScript) {
    // Walking north from 41,40 hits the panel. That enters ButtonMode with CurrentTrap set to the
    // record at cell 40,40.
    WarpTo(1, 41, 40);
    Press(38);
    EXPECT_TRUE(cam().ButtonMode);
    EXPECT_EQ(Message(), "Which button will you press?");
    ASSERT_TRUE(cam().CurrentTrap);
    EXPECT_EQ(cam().CurrentTrap->Location, Cell_Number(40, 40));
    // Red runs Data1. Here it toggles cell 38,41 between 2 (open) and 1 (closed), each press
    // flipping it.
    Press('R');
    EXPECT_FALSE(cam().ButtonMode);
    EXPECT_EQ(Message(), "A wall slides open...");
    EXPECT_EQ(cam().Get_Location(38, 41, 0), 2);
    Press(38);
    Press('R');
    EXPECT_EQ(Message(), "A wall slides closed...");
    EXPECT_EQ(cam().Get_Location(38, 41, 0), 1);
    Press(38);
    Press('B');
    EXPECT_EQ(Message(), "Nothing happens.");
    Press(38);
    // The bomb must cost at least 501 strength (1200 down to at most 699) without killing the
    // hero.
    hero().Str = 1200;
    Press('Y');
    EXPECT_EQ(Message(), "Bomb!");
    EXPECT_LE(hero().Str, 699);
    EXPECT_FALSE(hero().Dead());
    Press(38);
    Press('X');  // any other key leaves the choice
    EXPECT_FALSE(cam().ButtonMode);
    EXPECT_EQ(hero().LX, 41);

    // A set without a record.
    cam().CurrentTrap.reset();
    cam().ButtonMode = true;
    cam().Button_Press('R');
    EXPECT_EQ(Message(), "These buttons don't appear to be working or seem do anything.");
    EXPECT_FALSE(cam().ButtonMode);
}

TEST_F(WorldTest, ScriptsOfEveryKind) {
    // Each call builds a fresh trap at the given Location, with the red script in Data1. It
    // presses R and checks that ButtonMode is always left. Scripts are seven '|'-separated fields,
    // the first choosing the kind.
    auto press = [&](const std::string& red, int location = 100) {
        cam().CurrentTrap = std::make_unique<Kest_Trap>();
        cam().CurrentTrap->Location = static_cast<std::int16_t>(location);
        cam().CurrentTrap->Data1 = red;
        cam().ButtonMode = true;
        cam().Set_Caption("before", true, 0);
        cam().Button_Press('R');
        EXPECT_FALSE(cam().ButtonMode);
    };
    press("0|1|1|1|1|1|1");  // a script that starts with 0 does nothing
    EXPECT_EQ(Message(), "before");
    // Kind 3 writes code 51 into cell 30,30 and reports clicks.
    press("3|30|30|51|0|0|0");
    EXPECT_EQ(Message(), "You hear some clicks and whirs but nothing seems to happen.");
    EXPECT_EQ(cam().Get_Location(30, 30, 0), 51);
    // Kind 8 places code 44 once. Run again with the cell already holding 44, it reports that
    // nothing happens.
    press("8|43|34|31|22|44|0");  // place a ladder at 31,22 (screen 32,24)
    EXPECT_EQ(cam().Get_Location(31, 22, 0), 44);
    press("8|43|34|31|22|44|0");
    EXPECT_EQ(Message(), "Nothing seems to happen.");
    press("5|43|34|31,22|0|0|0");
    // Kind 5 moves the hero's cell (LX, LY) and screen place (SX, SY), but leaves the view origin
    // WX at 14.
    press("5|43|46|32|22|29|0");  // move the hero to 32,22 (screen 32,36)
    EXPECT_EQ(hero().LX, 32);
    EXPECT_EQ(hero().LY, 22);
    EXPECT_EQ(hero().SX, 32);
    EXPECT_EQ(hero().SY, 36);
    EXPECT_EQ(hero().WX, 14);     // the view stays
    press("9|1|30|31|107|82|0");  // Pow_ToIcon: 30,31 becomes code 0 at screen (96, 72)
    EXPECT_EQ(Message(), "Something's happening!");
    EXPECT_EQ(cam().Get_Location(30, 31, 0), 0);

    // The vault opens only with the six gargoyles turned and the wall still there.
    press("9|4|0|0|0|0|0");
    EXPECT_EQ(Message(), "Nothing happens.");
    for (int row = 38; row <= 40; ++row) {
        cam().Set_Location(static_cast<std::int16_t>(row), 67, 46, 0);
        cam().Set_Location(static_cast<std::int16_t>(row), 77, 47, 0);
    }
    cam().Set_Location(51, 59, 1, 0);
    press("9|4|0|0|0|0|0");
    EXPECT_EQ(Message(), "Something's happening! Uh,... somewhere else?");
    EXPECT_EQ(cam().Get_Location(53, 59, 0), 51);
    EXPECT_EQ(cam().Get_Location(57, 59, 0), 17);

    // Turning a gargoyle only from one of its four panels.
    cam().Set_Location(38, 77, 46, 0);
    // The same turn script works from a trap at 3500 but not from one at 3502, so the panel's
    // Location decides whether it acts.
    press("9|2|187|58|38|77|0", 3500);
    EXPECT_EQ(cam().Get_Location(38, 77, 0), 47);
    press("9|2|187|58|38|77|0", 3502);
    EXPECT_EQ(cam().Get_Location(38, 77, 0), 47);
    // Checking a pair: 47 then 46 turns the gargoyle at 38,77.
    cam().Set_Location(10, 10, 47, 0);
    cam().Set_Location(10, 11, 46, 0);
    // Kind 9/3 needs the first cell to hold 47 and the second 46. Swapping the cells fails.
    press("9|3|10|10|10|11|1");
    EXPECT_EQ(cam().Get_Location(38, 77, 0), 46);
    press("9|3|10|11|10|10|1");
    EXPECT_EQ(Message(), "Nothing happens.");
}

// Pressing B runs Data2. On level 2 with Location 7295, inventory slot 49 counts the presses: "B",
// then "C", then the third press gives "?" and writes 51 at 72,16. The fourth press goes back to
// "B".
TEST_F(WorldTest, TheThreePressSetMakesAVialOnItsThirdPress) {
    hero().Set_Level(2);
    auto press = [&] {
        cam().CurrentTrap = std::make_unique<Kest_Trap>();
        cam().CurrentTrap->Location = 7295;
        cam().CurrentTrap->Data2 = "6|66|0|0|0|0|0";
        cam().Button_Press('B');
    };
    press();
    EXPECT_EQ(Message(), "These buttons don't to do much.");
    EXPECT_EQ(hero().Get_Inventory(49), "B");
    press();
    EXPECT_EQ(hero().Get_Inventory(49), "C");
    press();
    EXPECT_EQ(Message(), "Something's happening!");
    EXPECT_EQ(cam().Get_Location(72, 16, 0), 51);
    EXPECT_EQ(hero().Get_Inventory(49), "?");
    press();
    EXPECT_EQ(hero().Get_Inventory(49), "B");  // and the count starts again
}

TEST_F(WorldTest, TheColourSequenceIsReadWhenRedIsPressedOnCell114) {
    // Each button appends its letter; the check comes with the red key on cell 114.
    auto colour = [&](char letter, char key) {
        cam().CurrentTrap = std::make_unique<Kest_Trap>();
        cam().CurrentTrap->Location = 500;
        const std::string script = "6|" + std::to_string(static_cast<int>(letter)) + "|0|0|0|0|0";
        (key == 'R'   ? cam().CurrentTrap->Data1
         : key == 'B' ? cam().CurrentTrap->Data2
                      : cam().CurrentTrap->Data3) = script;
        cam().Button_Press(static_cast<std::int16_t>(key));
    };
    // Letters pressed away from cell 114 only accumulate. The word is checked only when red is
    // pressed while the hero stands on 114.
    WarpTo(1, 2, 11);  // next to cell 114
    for (char c : std::string("VENMEX")) colour(c, 'R');
    EXPECT_EQ(cam().ButtonSequence, "VENMEX");  // nothing is read off the cell
    WarpTo(1, 2, 10);                           // cell 114
    colour('L', 'B');
    EXPECT_EQ(cam().ButtonSequence, "VENMEXL");  // not the red key: not read
    colour('L', 'R');
    // Red on cell 114 with seven letters empties the sequence.
    EXPECT_EQ(cam().ButtonSequence, "");  // too long: emptied
    for (char c : std::string("VENMEX")) colour(c, 'Y');
    colour('@', 'Y');  // 64 empties it
    EXPECT_EQ(cam().ButtonSequence, "");
    for (char c : std::string("VENMEX")) colour(c, 'B');
    colour('R', 'R');
    EXPECT_EQ(cam().ButtonSequence, "");  // six letters but not VENMEL... (7 now): emptied
    // Five letters plus L on red makes exactly VENMEL. That springs the gate: cell 11,7 becomes 18
    // after a wait of at least 2000 ms, and the word is kept.
    for (char c : std::string("VENME")) colour(c, 'B');
    const std::int64_t t0 = run.p().clock.now_ms;
    colour('L', 'R');
    EXPECT_EQ(Message(), "Azaroth summons a gate to lock you in!");
    EXPECT_EQ(cam().ButtonSequence, "VENMEL");  // kept
    EXPECT_EQ(cam().Get_Location(11, 7, 0), 18);
    EXPECT_GE(run.p().clock.now_ms - t0, 2000);
    // After Azaroth's death the word calls nobody and is not kept either.
    hero().Set_Inventory(44, "*");
    cam().Set_Location(11, 7, 2, 0);
    cam().ButtonSequence.clear();
    for (char c : std::string("VENME")) colour(c, 'B');
    colour('L', 'R');
    EXPECT_EQ(Message(), " ");
    EXPECT_EQ(cam().ButtonSequence, "");
    EXPECT_EQ(cam().Get_Location(11, 7, 0), 2);
}

TEST_F(WorldTest, PadsCarryTheHeroToTheirPartner) {
    WarpTo(1, 3, 18);
    hero().Money = 50;
    // Stepping onto the pad costs money (50 down to 0). It moves the hero to 17,103, sets the view
    // and screen place, and plays the transport sound.
    Press(38);  // onto the pad at 2,18: pay and go
    EXPECT_EQ(hero().Money, 0);
    EXPECT_EQ(hero().LX, 17);
    EXPECT_EQ(hero().LY, 103);
    EXPECT_EQ(hero().WX, 92);
    EXPECT_EQ(hero().WY, 12);
    EXPECT_EQ(hero().SX, 176);
    EXPECT_EQ(hero().SY, 60);
    EXPECT_EQ(run.p().sound.log().back().file,
              run.game().Folders->Resources() + "FX\\freeze1_edit_upndown.wav");
    // Jumping from the partner cell returns the hero to 2,18 with view WX 14. A cell with no pad
    // partner (500) changes nothing.
    cam().Jump_To(Cell_Number(17, 103));
    EXPECT_EQ(hero().LX, 2);
    EXPECT_EQ(hero().LY, 18);
    EXPECT_EQ(hero().WX, 14);
    cam().Jump_To(500);  // not a pad: nothing changes
    EXPECT_EQ(hero().LX, 2);
}

TEST_F(WorldTest, AMissingOrDamagedStoryFileIsReportedOnceAndTheOracleSaysNothing) {
    const std::string dat = "game/Resources/$WinDiPa.DAT";
    // In the test's record layout, byte 0 is the story number, byte 1 and byte 42 are line
    // lengths, and the text follows each length byte.
    std::string record(124, ' ');
    record[0] = 1;                       // DEMON
    record[1] = static_cast<char>(200);  // a length byte above 40 reads as 40
    record[42] = 3;
    record[43] = 'a';
    // A 50-byte tail stands for a cut-off second record. Only the whole record loads, and two
    // warnings are raised.
    run.dir().WriteFile(dat, record + record.substr(0, 50));  // and a cut-off second record
    run.p().warnings.clear();
    oracle().Load();
    ASSERT_EQ(oracle().Story.size(), 1u);
    EXPECT_EQ(oracle().Story[0].Line1, std::string(40, ' '));
    EXPECT_EQ(oracle().Story[0].Line2.substr(0, 1), "a");
    EXPECT_EQ(run.p().warnings.size(), 2u);

    std::filesystem::remove(run.dir() / dat);
    run.p().warnings.clear();
    oracle().Load();
    oracle().Load();
    EXPECT_TRUE(oracle().Story.empty());
    // After removal, loading twice still warns once. StartDialog on an empty list leaves the
    // dialog caption untouched.
    EXPECT_EQ(run.p().warnings.size(), 1u);  // once, however often it is read
    frm().Lbl("lblDialog").set_caption("before");
    oracle().StartDialog("demons");
    EXPECT_EQ(Dialog(), "before");
}

}  // namespace
}  // namespace vz
