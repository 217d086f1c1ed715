// The content checker on a hand-made resource set: a set that keeps every rule passes, and
// each kind of fault, planted alone, is reported at its level and cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>

#include "pictures.h"
#include "regions.h"
#include "rules.h"
#include "test_support.h"

namespace vz::levelcheck {
namespace {

using contentc::test::compileText;

// The first code a table entry allows: a number, floor 2, wall 1, or for "!N" a wall or,
// when N is the wall, floor.
int firstAllowed(const std::string& allowed) {
    // Only the text before the first '|' counts; with no '|', find returns npos and substr keeps
    // the whole entry, so "wall|floor" gives "wall" and then code 1.
    const std::string alt = allowed.substr(0, allowed.find('|'));
    if (alt == "floor") return 2;
    if (alt == "wall") return 1;
    // "!1" forbids the wall, so floor (2) is the first allowed code; any other "!N" is satisfied
    // by the wall (1).
    if (alt[0] == '!') return alt == "!1" ? 2 : 1;
    // Anything else must be a plain number; std::stoi throws on text that is not one, which fails
    // the test that builds the set.
    return std::stoi(alt);
}

// Splits the text on whitespace and reads each token as base 16, so "7f" becomes 127; the bytes
// then go through the same parseButtons the checker uses for compiled files.
std::vector<Buttons> buttonsFromHex(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    std::istringstream in(hex);
    std::string byte;
    while (in >> byte) bytes.push_back(static_cast<std::uint8_t>(std::stoi(byte, nullptr, 16)));
    return parseButtons(bytes);
}

// A resource set that keeps every rule: walled boards carrying the catalogued cells, stand
// cells south of every person and button set, the records the points, signs and button sets
// need, and a colour for every code.
ContentSet goodSet() {
    // Boards 1 to kSceneBoard are filled, the scene board with code 6 and the rest with wall (1);
    // slot 0 is not assigned here.
    ContentSet set;
    for (int slot = 1; slot <= kSceneBoard; ++slot) {
        Board b;
        b.codes.fill(slot == kSceneBoard ? 6 : 1);
        set.boards[static_cast<std::size_t>(slot)] = b;
    }
    // Each catalogued fixed cell gets the first code its table entry allows, so the fixed-cell
    // rule holds before any fault is planted.
    for (const auto& f : fixedCells())
        set.boards[static_cast<std::size_t>(f.level)]->set(f.row, f.column,
                                                           firstAllowed(f.allowed));
    // A button set on level 1 whose toggle draws (10,12) where it lies in the set's view.
    set.boards[1]->set(10, 10, 7);
    // Stand cells for the persons and button sets the table gives none.
    for (int level = 1; level <= kLevels; ++level) {
        // The scan runs from column 2 so that column - 1 can be read, and stops before kRows so
        // that row + 1 stays on the board. Code 6 written below is not a trigger code, so a stand
        // cell never asks for another one under it.
        Board& b = *set.boards[static_cast<std::size_t>(level)];
        for (int row = 1; row < kRows; ++row)
            for (int column = 2; column < kColumns; ++column) {
                // For example, the button set (10,10) written above has wall at (11,10), which is
                // not walkable, so (11,10) becomes 6, the stand cell that the level-1 record's
                // view is worked out from.
                const int code = b.at(row, column);
                // A 13 whose west neighbour is 12 is treated as the middle of a field and needs no
                // stand cell.
                const bool fieldMiddle = b.at(row, column - 1) == 12;
                // Code 8 counts only on level 3, where walkable(3, 8) is false (see the walkable
                // test); on level 1 the same code is itself walkable.
                if ((code == 7 || (code == 13 && !fieldMiddle) || (code == 8 && level == 3)) &&
                    !walkable(level, b.at(row + 1, column)))
                    b.set(row + 1, column, 6);
            }
    }
    // The cell numbers used here match 104 * (row - 1) + column, as the compile test shows with
    // 28,88 becoming 2896, so 2896 is (28,88).
    set.boards[1]->set(28, 88, 2);  // landing of the ladder question point 2896 gives
    // Cell 8864 is (86,24); the fault that erases the first level-1 record therefore expects its
    // report there.
    for (int cell : {8864, 8405, 1866}) set.questions[1].push_back({cell, "MAN"});
    // The answer is kept in capitals; the fault that changes it to "Two" must be reported at
    // (28,88) on level 2.
    set.questions[2].push_back({2896, "TWO WORDS"});
    // Cell 4804 is (47,20) and 6860 is (66,100); the sign faults below expect their reports at
    // those cells.
    set.signs = {4804, 4440, 6860, 8007};
    // Only the sign at 6860 names Venmel. The soft-lock faults depend on this: putting the name in
    // 4804 is reported, and removing it from 6860 is reported at level 2 (66,100).
    set.signTexts = {{4804, "A sign.\n"}, {6860, "His name is Venmel.\n"}};
    // The Oracle's text names AZAROTH but not Venmel; appending the other name is one of the
    // planted faults.
    set.oracleText = "Ask me of AZAROTH.\n";
    // The named puzzles' records, byte for byte as the level plan gives them.
    set.buttons[2] = buttonsFromHex(
        "7f 1c 00 06 00 00 00 00 00 00 00 06 00 00 00 00 00 00 00 06 00 00 00 00 00 00 "
        "ac 0d 00 09 02 1b 3a 26 43 00 00 09 02 1b 46 27 43 00 00 02 00 00 00 00 00 00 "
        "ad 0d 00 09 02 1b 46 27 43 00 00 09 02 1b 3a 26 43 00 00 01 00 00 00 00 00 00 "
        "b3 0d 00 09 02 bb 46 27 4d 00 00 09 02 bb 52 28 4d 00 00 02 00 00 00 00 00 00 "
        "b4 0d 00 09 02 bb 52 28 4d 00 00 09 02 bb 46 27 4d 00 00 07 00 00 00 00 00 00 "
        "88 10 00 09 03 26 43 28 4d 01 00 09 03 27 43 27 4d 02 00 09 04 00 00 00 00 00");
    // These level-3 records are parsed the same way. One fault replaces the first script of the
    // second record here, and the checker must report it at level 3 (1,10).
    set.buttons[3] = buttonsFromHex(
        "04 00 00 06 56 00 00 00 00 00 00 06 45 00 00 00 00 00 00 06 4e 00 00 00 00 00 "
        "0a 00 00 06 4c 00 00 00 00 00 00 06 4d 00 00 00 00 00 00 06 45 00 00 00 00 00 "
        "06 1c 00 02 00 00 00 00 00 00 00 02 00 00 00 00 00 00 00 02 00 00 00 00 00 00");
    // Set (10,10) stands on (11,10), view (1,1): (10,12) lies at 16 * 11 + 11, 12 * 9 + 10.
    set.buttons[1].push_back({cellNumber(10, 10), {{{4, 187, 118, 10, 12, 0, 0}, {2}, {0}}}});
    // Every level maps codes 1 to 80 to colour 7, so no code that appears on a board lacks a
    // colour; the map-colour fault erases code 1 on level 4 and expects the report at (1,1).
    for (int level = 1; level <= kLevels; ++level) {
        std::map<int, int> colours;
        for (int code = 1; code <= 80; ++code) colours[code] = 7;
        set.mapColours[static_cast<std::size_t>(level)] = colours;
    }
    return set;
}

// Builds the failure message: one describe() line per problem, so a failing expectation shows
// everything the checker found, not just that the match failed.
std::string listProblems(const std::vector<Problem>& problems) {
    std::string out;
    for (const auto& p : problems) out += describe(p) + "\n";
    return out;
}

// Matches on kind, level, row and column together. Other problems in the list are ignored, so a
// planted fault may set off further reports without failing its case.
bool reported(const std::vector<Problem>& problems, Kind kind, int level, int row, int column) {
    return std::any_of(problems.begin(), problems.end(), [&](const Problem& p) {
        return p.kind == kind && p.level == level && p.row == row && p.column == column;
    });
}

// The baseline for the fault table: if the unchanged set already reported anything, each
// planted-fault check would prove nothing about its own rule.
TEST(LevelCheck, ASetThatKeepsEveryRulePasses) {
    const auto problems = checkContent(goodSet());
    EXPECT_TRUE(problems.empty()) << listProblems(problems);
}

// One planted fault: plant edits a fresh good set, and the kind, level and cell give the report
// that must appear; level 0 with (0,0) is used for problems that have no board cell.
struct Fault {
    const char* name;
    std::function<void(ContentSet&)> plant;
    Kind kind;
    int level, row, column;
};

// Dereferences the stored board without checking it, so the level's board must be present, as
// goodSet makes sure.
Board& board(ContentSet& s, int level) {
    return *s.boards[static_cast<std::size_t>(level)];
}

// Each row plants one fault into its own copy of the good set and looks for its report at the
// given cell.
TEST(LevelCheck, EachPlantedFaultIsReportedAtItsCell) {
    const std::vector<Fault> faults = {
        {"the Oracle replaced by floor", [](ContentSet& s) { board(s, 1).set(58, 20, 2); },
         Kind::FixedCell, 1, 58, 20},
        {"vault test cell already floor", [](ContentSet& s) { board(s, 2).set(51, 59, 2); },
         Kind::FixedCell, 2, 51, 59},
        {"the flood screen reachable from (5,14)", [](ContentSet& s) { board(s, 3).set(5, 14, 6); },
         Kind::FixedCell, 3, 5, 14},
        {"a gate outside the gate table", [](ContentSet& s) { board(s, 1).set(10, 20, 18); },
         Kind::Placement, 1, 10, 20},
        {"a pad outside the pad cells", [](ContentSet& s) { board(s, 2).set(10, 20, 64); },
         Kind::Placement, 2, 10, 20},
        {"a level-1 place name on level 3", [](ContentSet& s) { board(s, 3).set(44, 98, 80); },
         Kind::Placement, 3, 44, 98},
        {"a second abyss tile on level 2", [](ContentSet& s) { board(s, 2).set(30, 30, 8); },
         Kind::Placement, 2, 30, 30},
        {"a demon flame outside the flame room", [](ContentSet& s) { board(s, 3).set(60, 60, 52); },
         Kind::Placement, 3, 60, 60},
        {"floor in the tomb's view on level 4", [](ContentSet& s) { board(s, 4).set(15, 70, 2); },
         Kind::Placement, 4, 15, 70},
        {"a sequence torch on level 2", [](ContentSet& s) { board(s, 2).set(48, 15, 10); },
         Kind::Placement, 2, 48, 15},
        {"the hammer-room gargoyles start solved",
         [](ContentSet& s) {
             // Nine gargoyle codes written in the arrangement the fault's name calls solved.
             const int solved[9] = {46, 47, 46, 46, 46, 47, 47, 47, 46};
             // Rows 68 to 76 alternate between column 96 (even i) and column 94 (odd i): i = 0
             // writes 46 at (68,96) and i = 1 writes 47 at (69,94). The report is expected at the
             // first of these cells.
             for (int i = 0; i < 9; ++i) board(s, 2).set(68 + i, i % 2 ? 94 : 96, solved[i]);
         },
         Kind::Pattern, 2, 68, 96},
        {"a ladder down onto a wall", [](ContentSet& s) { board(s, 1).set(10, 20, 44); },
         Kind::Ladder, 1, 10, 20},
        {"a level-3 ladder up onto level 2's wall",
         [](ContentSet& s) { board(s, 3).set(30, 30, 43); }, Kind::Ladder, 3, 30, 30},
        {"question 2896's landing walled up", [](ContentSet& s) { board(s, 1).set(28, 88, 1); },
         Kind::Ladder, 2, 28, 88},
        {"a question point without a record", [](ContentSet& s) { board(s, 4).set(30, 30, 4); },
         Kind::Question, 4, 30, 30},
        {"an Adept's question door without a record",
         [](ContentSet& s) { s.questions[1].erase(s.questions[1].begin()); }, Kind::Question, 1, 86,
         24},
        {"an answer in small letters", [](ContentSet& s) { s.questions[2][0].answer = "Two"; },
         Kind::Question, 2, 28, 88},
        {"two records for one question point",
         [](ContentSet& s) {
             // A second record for 2896 duplicates the existing level-2 one; the report goes to
             // its cell (28,88).
             s.questions[2].push_back({2896, "X"});
         },
         Kind::Question, 2, 28, 88},
        {"a record for a floor cell",
         [](ContentSet& s) {
             // Cell 500 is (5,84), which is where the level-3 report must appear.
             s.questions[3].push_back({500, "X"});
         },
         Kind::Question, 3, 5, 84},
        {"a sign without a record", [](ContentSet& s) { board(s, 4).set(30, 30, 67); }, Kind::Sign,
         4, 30, 30},
        {"one sign cell on two levels", [](ContentSet& s) { board(s, 3).set(47, 20, 67); },
         Kind::Sign, 1, 47, 20},
        {"a button set without a record",
         [](ContentSet& s) {
             // A button set needs both a record and a walkable cell to its south; the stand cell
             // written next keeps the approach rule quiet, so only the missing record is left to
             // report.
             board(s, 4).set(30, 30, 7);
             board(s, 4).set(31, 30, 6);
         },
         Kind::Buttons, 4, 30, 30},
        {"a colour letter on a plain set",
         [](ContentSet& s) { s.buttons[1].back().scripts[1] = {6, 65, 0, 0, 0, 0, 0}; },
         Kind::Buttons, 1, 10, 10},
        {"the final colour set's red letter changed",
         [](ContentSet& s) { s.buttons[3][1].scripts[0] = {6, 82, 0, 0, 0, 0, 0}; }, Kind::Buttons,
         3, 1, 10},
        // The toggle target (12,10) lies in the next view down from the stand cell (11,10).
        {"a script drawing in the wrong view",
         [](ContentSet& s) { s.buttons[1].back().scripts[0] = {4, 155, 10, 12, 10, 0, 0}; },
         Kind::ViewOrigin, 1, 10, 10},
        {"a gargoyle turn drawn one row off",
         [](ContentSet& s) { s.buttons[2][1].scripts[0][3] = 70; }, Kind::ViewOrigin, 2, 34, 68},
        {"floor on the bottom edge", [](ContentSet& s) { board(s, 4).set(88, 50, 2); },
         Kind::Border, 4, 88, 50},
        {"a ladder on the left edge", [](ContentSet& s) { board(s, 2).set(40, 1, 43); },
         Kind::Border, 2, 40, 1},
        {"a person on the last row of a view",
         [](ContentSet& s) {
             // The cell south of the person is floor, so the stand-cell rule is kept and the
             // report has to come from the person's row itself.
             board(s, 2).set(22, 30, 13);
             board(s, 2).set(23, 30, 2);
         },
         Kind::Approach, 2, 22, 30},
        {"a button set with a wall to the south", [](ContentSet& s) { board(s, 1).set(11, 10, 1); },
         Kind::Approach, 1, 10, 10},
        {"Azaroth's name in the Oracle's stories",
         [](ContentSet& s) { s.oracleText += "His name is VENMEL.\n"; }, Kind::SoftLock, 0, 0, 0},
        {"Azaroth's name on a sign before the Hammer",
         [](ContentSet& s) { s.signTexts[4804] = "say venmel\n"; }, Kind::SoftLock, 0, 47, 20},
        {"the sign behind the Hammer without the name",
         [](ContentSet& s) { s.signTexts[6860] = "Nothing.\n"; }, Kind::SoftLock, 2, 66, 100},
        {"a code without a map colour", [](ContentSet& s) { s.mapColours[4]->erase(1); },
         Kind::MapColour, 4, 1, 1},
    };
    // A fresh goodSet for each fault keeps faults from adding up, so each report can be traced
    // back to the one change that caused it.
    for (const auto& f : faults) {
        ContentSet set = goodSet();
        f.plant(set);
        const auto problems = checkContent(set);
        // EXPECT rather than ASSERT, so every fault in the table is tried even after one of them
        // fails.
        EXPECT_TRUE(reported(problems, f.kind, f.level, f.row, f.column))
            << f.name << ": expected a [" << kindName(f.kind) << "] problem at level " << f.level
            << " (" << f.row << "," << f.column << "), got:\n"
            << listProblems(problems);
    }
}

// Several faults are planted together, among them a removed scene board and a missing file, and
// all of them must be reported in a single check.
TEST(LevelCheck, ReportsEveryProblemNotJustTheFirst) {
    ContentSet set = goodSet();
    board(set, 1).set(58, 20, 2);
    board(set, 3).set(88, 1, 6);
    set.questions[2].clear();
    // Resetting the scene board leaves its slot empty, so the check also has to run with a board
    // absent.
    set.boards[kSceneBoard].reset();
    set.missingFiles.push_back("Resources/IntBase.BRD");
    const auto problems = checkContent(set);
    EXPECT_TRUE(reported(problems, Kind::FixedCell, 1, 58, 20));
    EXPECT_TRUE(reported(problems, Kind::Border, 3, 88, 1));
    EXPECT_TRUE(reported(problems, Kind::Question, 2, 28, 88));
    // File problems have no board cell and are reported at level 0, (0,0).
    EXPECT_TRUE(reported(problems, Kind::File, 0, 0, 0));
}

// The same code can be walkable on one level and not on another; goodSet's stand-cell pass relies
// on this for code 8.
TEST(LevelCheck, WalkableCodesDependOnTheLevel) {
    struct Case {
        int level, code;
        bool walkable;
    };
    for (const auto& c : std::vector<Case>{{1, 8, true},
                                           {3, 8, false},
                                           {2, 28, true},
                                           {3, 28, false},
                                           {4, 40, true},
                                           {1, 40, false},
                                           {4, 17, true},
                                           {1, 1, false},
                                           {2, 64, true}})
        EXPECT_EQ(walkable(c.level, c.code), c.walkable) << c.level << "/" << c.code;
}

// The checker reads what the content compiler writes.
TEST(LevelCheckFiles, RecordsCompiledFromTextReadBack) {
    // One text compiles into four output files, in the order their headers appear; the checker's
    // parsers must read them back to the same values.
    const auto out = compileText(".texts",
                                 "questions Resources/$QUES2.DAT\n"
                                 "question 28,88\n\"Q?\"\nanswer \"TWO WORDS\"\n"
                                 "signs Resources/$TellMe.DAT\nsign 77,103\n\"S\"\n"
                                 "traps Resources/$Traps2.DAT\nbuttons 34,68\n"
                                 "red 9|2|27|58|38|67|0\nblue 9|2|27|70|39|67|0\n"
                                 "yellow 2|0|0|0|0|0|0\n"
                                 "mapcolours Icon2Map2.txt\n# a comment\n1;7\n80;14\n");
    ASSERT_EQ(out.size(), 4u);
    const auto questions = parseQuestions(out[0].bytes);
    ASSERT_EQ(questions.size(), 1u);
    // 28,88 becomes cell 2896, which is 104 * 27 + 88.
    EXPECT_EQ(questions[0].cell, 2896);
    EXPECT_EQ(questions[0].answer, "TWO WORDS");
    EXPECT_EQ(parseSigns(out[1].bytes), std::vector<int>{8007});
    // Sign text "S" reads back as "S" followed by four line ends.
    EXPECT_EQ(parseSignTexts(out[1].bytes), (std::map<int, std::string>{{8007, "S\n\n\n\n"}}));
    const auto buttons = parseButtons(out[2].bytes);
    ASSERT_EQ(buttons.size(), 1u);
    // 34,68 becomes 104 * 33 + 68 = 3500.
    EXPECT_EQ(buttons[0].cell, 3500);
    // The second script is the "blue" line, with its seven values kept in order.
    EXPECT_EQ(buttons[0].scripts[1], (Script{9, 2, 27, 70, 39, 67, 0}));
    const auto oracle =
        compileText(".texts", "oracle Resources/$WinDiPa.DAT\npage DEMON\n\"a\"\n\"b\"\n");
    ASSERT_EQ(oracle.size(), 1u);
    // A page of two quoted lines reads back as "a\nb\n\n": each line ends in a line end, and the
    // page adds one more.
    EXPECT_EQ(parseOracleText(oracle[0].bytes), "a\nb\n\n");
    // Map colours are read as text: the '#' comment line is skipped and each "code;colour" line
    // gives one entry.
    EXPECT_EQ(parseMapColours(std::string(out[3].bytes.begin(), out[3].bytes.end())),
              (std::map<int, int>{{1, 7}, {80, 14}}));
}

// ---- the region proof ----

// A small world: on level 1 a corridor along row 2 from the start (2,2) to a gate (2,8),
// the key in a niche (3,5) beside it, and the gem (2,12) beyond the gate. The other levels
// are solid.
struct Mini {
    // The board set and the quest that proveRegions reads together; a planted fault may change
    // either one.
    ContentSet set;
    Quest quest;
};

// Every level starts as solid wall. Only level 1 is carved, so any route onto another level has to
// be planted by a test.
Mini miniWorld() {
    Mini m;
    for (int level = 1; level <= kLevels; ++level) {
        Board b;
        b.codes.fill(1);
        m.set.boards[static_cast<std::size_t>(level)] = b;
    }
    Board& b = *m.set.boards[1];
    for (int column = 2; column <= 11; ++column) b.set(2, column, 2);
    // The gate overwrites the corridor's floor at (2,8), which splits the corridor in two: the
    // start side (columns 2 to 7) and the gem side (9 to 12).
    b.set(2, 8, 18);
    b.set(3, 5, 55);
    b.set(2, 12, 35);
    Quest& q = m.quest;
    q.start = {1, 2, 2};
    q.goals = {"the gem"};
    Event key;
    // The event's deed is the name that other events wait for; the gate's need below refers to it.
    key.name = key.deed = "the key";
    // The bump trigger names code 55 along with its cell; the test that walls up the niche expects
    // the quest to stop there.
    key.triggers = {{Reach::Bump, {1, 3, 5}, {55}}};
    Event gate;
    gate.name = "the gate (2,8)";
    gate.triggers = {{Reach::Bump, {1, 2, 8}}};
    gate.needs = {"the key"};
    // Opening writes floor (2) at the gate's cell, which joins the two halves of the corridor.
    gate.writes = {{{1, 2, 8}, 2}};
    gate.guard = true;
    Event gem;
    gem.name = gem.deed = "the gem";
    gem.triggers = {{Reach::Bump, {1, 2, 12}}};
    q.events = {key, gate, gem};
    // The entry covers code 28; the coin faults place two such cells, which the proof counts as 8
    // coins at worst.
    q.coins = {{1, 28, false, 4, 11, "chest"}};
    return m;
}

// Returns a reference into q.events, so a plant can edit the event in place.
Event& eventNamed(Quest& q, const std::string& name) {
    for (auto& e : q.events)
        if (e.name == name) return e;
    // Throwing turns a misspelt event name into a test failure instead of a plant that changes
    // nothing.
    throw std::runtime_error("no event " + name);
}

TEST(RegionProof, OpensEachDoorWithItsKeyAndReachesTheGoal) {
    Mini m = miniWorld();
    // A refuge at the key's niche, tied to the key; the niche is reachable from the start, so this
    // adds no problem.
    m.quest.refuges.push_back({"the key's niche", {Reach::Bump, {1, 3, 5}}, "the key"});
    const RegionProof proof = proveRegions(m.set, m.quest);
    EXPECT_TRUE(proof.problems.empty()) << listProblems(proof.problems);
    // The order in which the proof applies events: the key before the gate it opens, and the gem
    // last.
    EXPECT_EQ(proof.order, (std::vector<std::string>{"the key", "the gate (2,8)", "the gem"}));
    // The key and the gate it opens in one round, the gem in the next, then nothing new.
    EXPECT_EQ(proof.rounds, 3);
    ASSERT_FALSE(proof.summary.empty());
    // The first line of the summary states the result.
    EXPECT_NE(proof.summary[0].find("every goal reached"), std::string::npos) << proof.summary[0];
}

// A region fault: says is a piece of text that the problem's message must contain, checked as a
// substring.
struct RegionFault {
    const char* name;
    std::function<void(Mini&)> plant;
    int level, row, column;
    const char* says;
};

TEST(RegionProof, EachProofFailsWhenItsRuleIsBroken) {
    const std::vector<RegionFault> faults = {
        {"the key behind the door it opens",
         [](Mini& m) {
             // The key is moved from the niche to (3,10), under the gem side of the corridor, so
             // it can be reached only through the gate it opens; its trigger moves with it.
             Board& b = *m.set.boards[1];
             b.set(3, 5, 1);
             b.set(3, 10, 55);
             eventNamed(m.quest, "the key").triggers = {{Reach::Bump, {1, 3, 10}, {55}}};
         },
         1, 3, 10, "the key lies behind the gate (2,8), the door it opens"},
        {"the key gone from its niche", [](Mini& m) { m.set.boards[1]->set(3, 5, 1); }, 1, 2, 2,
         "the quest never reaches the gem"},
        {"a way round the gate",
         [](Mini& m) {
             // These five cells make a U under the gate from column 7 to column 9, so the gem side
             // is reachable without the gate, and opening the gate adds nothing new.
             Board& b = *m.set.boards[1];
             for (auto [row, column] : {std::pair{3, 7}, {4, 7}, {4, 8}, {4, 9}, {3, 9}})
                 b.set(row, column, 2);
         },
         1, 2, 8, "opens nothing new"},
        {"a ladder down into a pocket without a way back",
         [](Mini& m) {
             // Ladder code 44 at (3,3) lands on level 2 (3,3), in a two-cell pocket with no way
             // back up.
             m.set.boards[1]->set(3, 3, 44);
             m.set.boards[2]->set(3, 3, 2);
             m.set.boards[2]->set(4, 3, 2);
         },
         1, 3, 3, "cannot get back to the start"},
        // Two chests hold 8 coins at worst; the gem asks 50.
        {"too few coins for the gem",
         [](Mini& m) {
             // Two chests of code 28 within reach, counted at 8 coins at worst, against a price of
             // 50.
             m.set.boards[1]->set(3, 6, 28);
             m.set.boards[1]->set(3, 7, 28);
             eventNamed(m.quest, "the gem").coins = 50;
         },
         1, 2, 12, "asks 50 coins; the chests and veins within reach hold at worst 8"},
        {"coins enough, but not the margin",
         [](Mini& m) {
             m.set.boards[1]->set(3, 6, 28);
             m.set.boards[1]->set(3, 7, 28);
             // A price of 8 uses every coin that is certain, leaving 0 coins, which is below the
             // margin of 10 set next.
             eventNamed(m.quest, "the gem").coins = 8;
             m.quest.coinMargin = 10;
         },
         1, 2, 2, "keeps only 0 coins over the payment, less than the margin of 10"},
        {"a fight that needs more vials than lie about",
         [](Mini& m) {
             // One vial cell with its vial entry, while the gem takes 2.
             m.set.boards[1]->set(3, 6, 51);
             m.quest.vials = {{0, 51, false, 1, 1, "vial"}};
             eventNamed(m.quest, "the gem").vials = 2;
         },
         1, 2, 12, "takes 2 vials; the vials within reach number 1"},
        // A guardian beyond the gate shuts the passage behind the hero, and nothing opens it.
        {"a passage that shuts for good",
         [](Mini& m) {
             // On entering (2,10) the trap writes code 3 at (2,9), between the hero and the gate.
             // It is forced and seals, and no event reopens the cell.
             Event trap;
             trap.name = "the trap (2,10)";
             trap.triggers = {{Reach::Enter, {1, 2, 10}}};
             trap.writes = {{{1, 2, 9}, 3}};
             trap.forced = trap.seals = true;
             m.quest.events.push_back(trap);
         },
         1, 2, 10, "shuts the hero in"},
        // The sword to cut the way out lies on the way in, but the way in does not need it.
        {"a way out that needs a sword left behind",
         [](Mini& m) {
             // The sword lies at (3,6), next to the corridor on the start side of the gate, and
             // nothing on the way to (2,10) needs it.
             m.set.boards[1]->set(3, 6, 41);
             Event sword;
             sword.name = sword.deed = "the sword";
             sword.triggers = {{Reach::Bump, {1, 3, 6}}};
             Event trap;
             trap.name = "the trap (2,10)";
             trap.deed = "trapped";
             trap.triggers = {{Reach::Enter, {1, 2, 10}}};
             trap.writes = {{{1, 2, 9}, 3}};
             trap.forced = trap.seals = true;
             Event cut;
             cut.name = "the way cut open";
             cut.triggers = {{Reach::Enter, {1, 2, 10}}};
             // Cutting the way open needs both the trap's deed and the sword, and it writes floor
             // back at (2,9).
             cut.needs = {"trapped", "the sword"};
             cut.writes = {{{1, 2, 9}, 2}};
             m.quest.events.insert(m.quest.events.end(), {sword, trap, cut});
         },
         1, 2, 10, "cannot get out without the sword, which the way here does not need"},
        {"a holder that takes the key before the gate is open",
         [](Mini& m) {
             // The holder at (3,4) is on the start side and consumes the key.
             m.set.boards[1]->set(3, 4, 73);
             Event holder;
             holder.name = "the holder (3,4)";
             holder.triggers = {{Reach::Bump, {1, 3, 4}}};
             holder.needs = holder.consumes = {"the key"};
             m.quest.events.push_back(holder);  // after the gate, opened in the same round
         },
         1, 3, 4, "takes the key while the gate (2,8) still needs it"},
        {"a deadly question as the only way",
         [](Mini& m) {
             // The gate loses its key need and is marked risky, so the only way to the gem is
             // through that risk.
             Event& gate = eventNamed(m.quest, "the gate (2,8)");
             gate.needs.clear();
             gate.risky = true;
         },
         1, 2, 2, "reaches the gem only by the gate (2,8), where a wrong answer kills"},
        // Where a thing taken from the hero lies must stay within his reach.
        {"a refuge walled off",
         [](Mini& m) {
             // The refuge's cell (5,5) is wall in the mini world and is never carved, so it can
             // never be reached.
             m.quest.refuges.push_back(
                 {"the lost-key shelf (5,5)", {Reach::Bump, {1, 5, 5}}, "the key"});
         },
         1, 5, 5, "the lost-key shelf (5,5) is never within reach after the key"},
        // A wall across the corridor before the key's niche: the key is the first step lost.
        {"the way to the key walled off", [](Mini& m) { m.set.boards[1]->set(2, 4, 1); }, 1, 3, 5,
         "the first step that cannot be reached: the key (giving the key)"},
        // The torch (4,4) lights only from (2,4), over the floor (3,4): walled, no bolt reaches.
        {"a torch with no firing line",
         [](Mini& m) {
             // Torch code 10 at (4,4) lies below (3,4), which is still wall. The gate now opens
             // only by a Wand trigger at the torch and no longer needs the key.
             m.set.boards[1]->set(4, 4, 10);
             Event& gate = eventNamed(m.quest, "the gate (2,8)");
             gate.needs.clear();
             gate.triggers = {{Reach::Wand, {1, 4, 4}}};
         },
         1, 2, 2, "the quest never reaches the gem"},
    };
    // Each fault gets a fresh mini world and must produce a Region problem at its cell whose
    // message contains its text; other problems are allowed.
    for (const auto& f : faults) {
        Mini m = miniWorld();
        f.plant(m);
        const RegionProof proof = proveRegions(m.set, m.quest);
        const bool found =
            std::any_of(proof.problems.begin(), proof.problems.end(), [&](const Problem& p) {
                return p.kind == Kind::Region && p.level == f.level && p.row == f.row &&
                       p.column == f.column && p.what.find(f.says) != std::string::npos;
            });
        EXPECT_TRUE(found) << f.name << ": expected \"" << f.says << "\" at level " << f.level
                           << " (" << f.row << "," << f.column << "), got:\n"
                           << listProblems(proof.problems);
    }
    // The same torch with its firing line open lights, and the gem is reached.
    Mini lit = miniWorld();
    lit.set.boards[1]->set(4, 4, 10);
    lit.set.boards[1]->set(3, 4, 2);
    Event& gate = eventNamed(lit.quest, "the gate (2,8)");
    gate.needs.clear();
    gate.triggers = {{Reach::Wand, {1, 4, 4}}};
    const auto proof = proveRegions(lit.set, lit.quest);
    EXPECT_TRUE(proof.problems.empty()) << listProblems(proof.problems);
}

// A fight behind a one-way ladder: the way back opens only once the guardian is dead, which
// the hero can do there; the proof says what gets him back.
TEST(RegionProof, AOneWayLinkIsAllowedWhenTheHeroCanFightHisWayBack) {
    // A ladder down at (3,3) leads to a level-2 corridor along row 3 that climbs back up at (3,7);
    // code 3 at (3,5) blocks it until the kill opens it.
    Mini m = miniWorld();
    m.set.boards[1]->set(3, 3, 44);
    Board& below = *m.set.boards[2];
    below.set(3, 3, 2);
    below.set(3, 4, 2);
    below.set(3, 5, 3);  // shut until the guardian dies
    below.set(3, 6, 2);
    below.set(3, 7, 43);  // up to level 1 (3,7), beside the corridor
    // Level 1 (3,7) is made floor so that the ladder up lands next to the corridor cell (2,7).
    m.set.boards[1]->set(3, 7, 2);
    Event kill;
    kill.name = "the guardian killed";
    kill.deed = "the guardian dead";
    // Entering (3,4) on level 2, just before the blocked cell, kills the guardian; the kill writes
    // floor at (3,5) and clears the way back.
    kill.triggers = {{Reach::Enter, {2, 3, 4}}};
    kill.writes = {{{2, 3, 5}, 2}};
    m.quest.events.push_back(kill);
    const RegionProof proof = proveRegions(m.set, m.quest);
    EXPECT_TRUE(proof.problems.empty()) << listProblems(proof.problems);
    // The summary has to name both the one-way link and the event that brings the hero back.
    const bool said = std::any_of(proof.summary.begin(), proof.summary.end(), [](const auto& s) {
        return s.find("level 1 (3,3) lands on level 2 (3,3); back after the guardian killed") !=
               std::string::npos;
    });
    EXPECT_TRUE(said) << testing::PrintToString(proof.summary);
}

// The game's own quest table: every deed it waits for is one that some event gives, so a
// misspelt name cannot silently block the proof.
TEST(RegionProof, EveryDeedTheGameQuestWaitsForIsGivenBySomeEvent) {
    // Checks the game's own quest, not a built one; the mini worlds above do not exercise it.
    const Quest& q = gameQuest();
    std::set<std::string> given;
    for (const auto& e : q.events) {
        // An event with no trigger could never happen, so each one must have at least one.
        EXPECT_FALSE(e.triggers.empty()) << e.name;
        // Events with an empty deed give nothing that can be waited for.
        if (!e.deed.empty()) given.insert(e.deed);
    }
    // Checks that a needed deed was given by some event, and names the one waiting for it in the
    // failure message.
    auto check = [&](const std::string& deed, const std::string& by) {
        EXPECT_TRUE(given.count(deed))
            << by << " waits for \"" << deed << "\", which no event gives";
    };
    for (const auto& e : q.events) {
        for (const auto& n : e.needs) check(n, e.name);
        for (const auto& n : e.someOf) check(n, e.name);
        for (const auto& n : e.consumes) check(n, e.name);
        // unless is a single deed, so it is checked only when it is set.
        if (!e.unless.empty()) check(e.unless, e.name);
    }
    // Goals are deeds too, and must be given by some event.
    for (const auto& g : q.goals) check(g, "the goal");
}

// ---- pictures ----

std::uint32_t big32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // Reads four bytes big-endian, as PNG stores lengths and CRCs; each byte is promoted to int
    // before it is shifted.
    return static_cast<std::uint32_t>(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]);
}

// Bit by bit, independent of the encoder's table.
std::uint32_t slowCrc(const std::uint8_t* p, std::size_t n) {
    // This is the standard reflected CRC-32 that PNG uses: preset to all ones, polynomial
    // 0xedb88320, inverted at the end.
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // 0u - (c & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is XORed in only for a set bit.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
    }
    return ~c;
}

// Decodes what encodePng writes (stored deflate blocks only), checking every chunk's CRC,
// the block lengths and the Adler-32 sum; returns the scan lines.
// colour type 2 is RGB, 6 RGBA.
std::vector<std::uint8_t> decodeStoredPng(const std::vector<std::uint8_t>& png, int& w, int& h,
                                          int colour_type = 2) {
    // PNG's fixed eight-byte signature; chunks start right after it.
    const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
    std::vector<std::uint8_t> z;
    std::vector<std::string> types;
    // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so the next chunk
    // starts 12 + n bytes later. The CRC covers the type and the data, which is n + 4 bytes from
    // at + 4.
    for (std::size_t at = 8; at < png.size();) {
        const std::uint32_t n = big32(png, at);
        const std::string type(png.begin() + static_cast<long>(at + 4),
                               png.begin() + static_cast<long>(at + 8));
        types.push_back(type);
        EXPECT_EQ(big32(png, at + 8 + n), slowCrc(png.data() + at + 4, n + 4)) << type;
        if (type == "IHDR") {
            // IHDR's data holds the width, then the height; the bit depth is data byte 8 and the
            // colour type is data byte 9.
            w = static_cast<int>(big32(png, at + 8));
            h = static_cast<int>(big32(png, at + 12));
            EXPECT_EQ(png[at + 16], 8);  // bit depth
            EXPECT_EQ(png[at + 17], colour_type);
        }
        // The IDAT data is gathered into one zlib stream before it is decoded.
        if (type == "IDAT")
            z.insert(z.end(), png.begin() + static_cast<long>(at + 8),
                     png.begin() + static_cast<long>(at + 8 + n));
        at += 12 + n;
    }
    // Exactly one IDAT: the encoder is expected to write the whole image in one chunk.
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    EXPECT_EQ((z[0] << 8 | z[1]) % 31, 0);  // zlib header check bits
    std::vector<std::uint8_t> raw;
    // Skips the two zlib header bytes. Each stored block then has one header byte whose bit 0
    // marks the last block, followed by LEN and NLEN, both little-endian.
    std::size_t at = 2;
    for (bool last = false; !last;) {
        last = z[at] & 1;
        const unsigned len = z[at + 1] | z[at + 2] << 8, nlen = z[at + 3] | z[at + 4] << 8;
        // NLEN must be the ones' complement of LEN, as deflate requires for stored blocks.
        EXPECT_EQ(len ^ 0xffffu, nlen);
        raw.insert(raw.end(), z.begin() + static_cast<long>(at + 5),
                   z.begin() + static_cast<long>(at + 5 + len));
        at += 5 + len;
    }
    std::uint32_t a = 1, b = 0;
    // Adler-32 over the decoded bytes, with both sums taken modulo 65521; the big-endian sum
    // follows the last block.
    for (auto byte : raw) a = (a + byte) % 65521, b = (b + a) % 65521;
    EXPECT_EQ(big32(z, at), b << 16 | a);
    return raw;
}

// The image data is 120 * (1 + 600) = 72120 bytes, more than the 65535 a stored block can hold, so
// the encoder must split it.
TEST(Pictures, PngHoldsThePixelsRowByRowAcrossSeveralStoredBlocks) {
    // 200 x 120 x 3 bytes need two stored blocks.
    Image image(200, 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            image.set(x, y, Rgb{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7});
    int w = 0, h = 0;
    const auto raw = decodeStoredPng(encodePng(image), w, h);
    ASSERT_EQ(w, 200);
    ASSERT_EQ(h, 120);
    // Each scan line is one filter byte followed by 200 * 3 colour bytes.
    ASSERT_EQ(raw.size(), 120u * (1 + 600));
    for (int y : {0, 57, 119}) {
        const std::size_t line = static_cast<std::size_t>(y) * 601;
        EXPECT_EQ(raw[line], 0);  // no filter
        for (int x : {0, 133, 199}) {
            const std::size_t p = line + 1 + 3 * static_cast<std::size_t>(x);
            EXPECT_EQ(raw[p], x);
            EXPECT_EQ(raw[p + 1], y);
            EXPECT_EQ(raw[p + 2], 7);
        }
    }
}

TEST(Pictures, OverviewDrawsEachCellWithItsShrunkIconFromTheCompiledSheet) {
    // Icon 1 red with a yellow top-left block, icon 21 (second sheet row) blue.
    std::string red = contentc::test::rows(12, "4444444444444444");
    red[0] = 'E';
    const auto sheetOut = compileText(".sheet", "sheet S.bmp\nicon 1\n" + red + "icon 21\n" +
                                                    contentc::test::rows(12, "1111111111111111"));
    const auto sheet = decodeBmp(sheetOut.at(0).bytes);
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->width(), 1300);
    Board board;
    board.codes.fill(1);
    board.set(2, 3, 21);
    board.set(5, 5, 0);
    // The width and height asserts show that at factor 4 each cell takes 16 x 12 pixels, so cell
    // (row, column) starts at x = 16 * (column - 1), y = 12 * (row - 1).
    const Image o = boardOverview(board, *sheet, 4, false);
    ASSERT_EQ(o.width(), 104 * 16);
    ASSERT_EQ(o.height(), 88 * 12);
    EXPECT_EQ(o.at(0, 0), contentc::paletteColour(14));               // cell (1,1): icon 1's corner
    EXPECT_EQ(o.at(1, 0), contentc::paletteColour(4));                // each 4 x 4 block is a pixel
    // x = 37 and y = 19 fall in column 3, row 2, which holds icon 21.
    EXPECT_EQ(o.at(2 * 16 + 5, 12 + 7), contentc::paletteColour(1));  // cell (2,3): icon 21
    // (67, 51) falls in cell (5,5), set to code 0, which has no icon and is drawn magenta.
    EXPECT_EQ(o.at(4 * 16 + 3, 4 * 12 + 3), (Rgb{255, 0, 255}));      // code 0 has no icon
    EXPECT_EQ(o.at(1 * 16, 3 * 12), contentc::paletteColour(14));     // (4,2): icon 1 again
    // At factor 2 a cell is 32 pixels wide, and true asks for view borders.
    const Image big = boardOverview(board, *sheet, 2, true);
    EXPECT_EQ(big.width(), 104 * 32);
    // x = 13 * 32 is the first pixel of column 14; with borders on, the pixel is no longer icon
    // 1's colour 4.
    EXPECT_NE(big.at(13 * 32, 5), contentc::paletteColour(4));  // view border at column 14
}

TEST(Pictures, EnlargeRepeatsEachPixel) {
    Image image(2, 1);
    image.set(1, 0, Rgb{9, 9, 9});
    // Factor 2 turns the 2 x 1 image into 4 x 2, so source pixel (1,0) covers x 2 to 3 and y 0 to
    // 1; pixel (0,0), never set, stays Rgb{}.
    const Image big = enlarge(image, 2);
    ASSERT_EQ(big.width(), 4);
    ASSERT_EQ(big.height(), 2);
    EXPECT_EQ(big.at(1, 1), (Rgb{}));
    EXPECT_EQ(big.at(2, 1), (Rgb{9, 9, 9}));
    EXPECT_EQ(big.at(3, 0), (Rgb{9, 9, 9}));
}

TEST(Pictures, DesktopIconsKeepTheArtsPixelsSquareWithASeeThroughBackground) {
    // 6 x 6 pieces of art drawn at twice their size: a black background, a red ring, and a
    // black eye inside it that must stay opaque.
    const Rgb red{255, 0, 0};
    // The red square covers 2 to 9 and the black eye 4 to 7; every edge falls on an even
    // coordinate, so pixelBlock finds 2.
    Image ringed(12, 12);
    for (int y = 2; y < 10; ++y)
        for (int x = 2; x < 10; ++x) ringed.set(x, y, red);
    ringed.fillRect(4, 4, 4, 4, Rgb{});
    EXPECT_EQ(pixelBlock(ringed), 2);
    Image odd(3, 3);
    odd.set(1, 1, red);
    // The single red pixel at 1 is not aligned to any larger block, so the block size is 1.
    EXPECT_EQ(pixelBlock(odd), 1);

    // px = size / 6 is the width of one art pixel: 2, 3 and 8. Art pixel (1,1) is the ring's
    // corner, and the centre lies in the eye.
    for (int size : {12, 18, 48}) {  // 6 x 6 art pixels: 2, 3 and 8 screen pixels each
        std::vector<std::uint8_t> alpha;
        const Image icon = desktopIcon(ringed, size, alpha);
        ASSERT_EQ(icon.width(), size);
        ASSERT_EQ(alpha.size(), static_cast<std::size_t>(size * size));
        const int px = size / 6;
        auto a = [&](int x, int y) { return alpha[static_cast<std::size_t>(y * size + x)]; };
        EXPECT_EQ(a(0, 0), 0) << size;  // background: transparent
        EXPECT_EQ(a(size - 1, size / 2), 0) << size;
        EXPECT_EQ(icon.at(px, px), red) << size;  // the ring
        EXPECT_EQ(a(px, px), 255) << size;
        // One screen pixel to the left of the ring is background, black, which shows the ring's
        // edge falls on an art-pixel boundary.
        EXPECT_EQ(icon.at(px - 1, px), Rgb{}) << size;          // its edge is a whole art pixel
        // The eye and the background are both black, yet only the background is transparent.
        EXPECT_EQ(icon.at(size / 2, size / 2), Rgb{}) << size;  // the eye: black, kept opaque
        EXPECT_EQ(a(size / 2, size / 2), 255) << size;
    }
    // The PNG carries the alpha as a fourth channel.
    std::vector<std::uint8_t> alpha;
    const Image icon = desktopIcon(ringed, 12, alpha);
    int w = 0, h = 0;
    const auto raw = decodeStoredPng(encodePng(icon, alpha), w, h, 6);
    ASSERT_EQ(raw.size(), 12u * (1 + 12 * 4));
    EXPECT_EQ(raw[1 + 3], 0);                       // pixel (0, 0) alpha
    EXPECT_EQ(raw[(1 + 48) * 2 + 1 + 4 * 2], 255);  // pixel (2, 2) red
    EXPECT_EQ(raw[(1 + 48) * 2 + 1 + 4 * 2 + 3], 255);
}

}  // namespace
}  // namespace vz::levelcheck
