// The puzzles, gates, force fields, crystal balls and gem holders, on the puzzles fixture
// (floor everywhere; each test puts the cells it needs). The walks through whole puzzles are
// scenario demos; these tests go through the tables and the corner cases.
#include <gtest/gtest.h>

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

// Virtual-key codes delivered through Press: 39 is the right arrow and 112 is F1.
constexpr std::int16_t kRight = 39, kF1 = 112;

// One board cell: a 1-based row and column plus the tile code to write or to expect.
struct Cell {
    int row, column, code;
};

// Cell numbers handed to the game rules are (row - 1) * 104 + column on the 104-column board. For
// example, 1567 is row 16, column 7, as the gate test computes.
class PuzzlesTest : public ::testing::Test {
  protected:
    void SetUp() override { run.Start(); }
    Kest_Game& game() { return run.game(); }
    Kest_Camera& cam() { return *game().Camera; }
    Kest_Player& hero() { return *game().Player; }
    Kest_Villain& foe() { return *game().Villain; }
    Form& frm() { return run.p().main; }
    void Press(std::int16_t key, int ascii = -1) { frm().DeliverKey(key, 0, ascii); }
    // Board 0 is the board Put writes to; the tests pass a level number to read that level's board
    // instead.
    int At(int row, int column, int board = 0) {
        return cam().Get_Location(static_cast<std::int16_t>(row), static_cast<std::int16_t>(column),
                                  static_cast<std::int16_t>(board));
    }
    void Put(const Cell& c) {
        cam().Set_Location(static_cast<std::int16_t>(c.row), static_cast<std::int16_t>(c.column),
                           c.code, 0);
    }
    std::string Message() { return frm().Lbl("lblMessage").caption(); }
    Rgb MessageColour() { return frm().Lbl("lblMessage").fore_color(); }
    // An empty caption lets a test tell whether the rule under test said anything.
    void ClearMessage() { cam().Set_Caption("", true, 0); }
    // The sound files played since `from`, without their folder.
    std::vector<std::string> Sounds(std::size_t from = 0) {
        std::vector<std::string> out;
        const auto& log = run.p().sound.log();
        const std::string fx = game().Folders->Resources() + "FX\\";
        // The folder prefix is cut off by length, so each logged file is taken to start with the
        // resources FX folder.
        for (std::size_t i = from; i < log.size(); ++i)
            out.push_back(log[i].file.substr(fx.size()));
        return out;
    }
    std::size_t SoundCount() { return run.p().sound.log().size(); }
    // Dumps the whole game state to JSON and reads one dotted path. A string comes back with its
    // quotes, e.g. "\"666\"", and a missing path gives "".
    std::string State(const char* path) {
        Json j;
        game().Dump_State(j);
        const Json* v = j.Find(path);
        return v ? Trim(v->Dump(0), " \n") : "";
    }
    // The board of a level as it stands, to see which cells a rule wrote.
    std::vector<Cell> Diff(const std::vector<std::uint8_t>& before, int board) {
        std::vector<Cell> out;
        // Cells are compared in row-major order at index (r - 1) * 104 + c - 1, e.g. row 2, column
        // 1 is index 104. The result lists the changes row by row.
        for (int r = 1; r <= 88; ++r)
            for (int c = 1; c <= 104; ++c)
                if (At(r, c, board) != before[static_cast<std::size_t>((r - 1) * 104 + c - 1)])
                    out.push_back({r, c, At(r, c, board)});
        return out;
    }
    // A snapshot of all 88 × 104 cells in the same order Diff reads them, each code cut to one
    // byte.
    std::vector<std::uint8_t> Board(int board) {
        std::vector<std::uint8_t> out;
        for (int r = 1; r <= 88; ++r)
            for (int c = 1; c <= 104; ++c)
                out.push_back(static_cast<std::uint8_t>(At(r, c, board)));
        return out;
    }
    test::GameRun run{{"/nointro"}, "puzzles"};
};

// Each bookshelf answers only on its own level: a shelf of another level says nothing and plays
// nothing. A find plays announce.wav, while "nothing of interest" is silent.
TEST_F(PuzzlesTest, BookshelvesSpeakOnTheirOwnLevelOnly) {
    struct Case {
        int level, cell;
        const char* message;  // "" : nothing is said
        Rgb colour;
        bool announce;
    };
    const Rgb shelf = RGB(170, 85, 0);
    const Case cases[] = {
        {2, 114,
         "You find: Mention of the SWORD of Hope in an ancient text.\r\n...something to ask the "
         "Oracle about?",
         shelf, true},
        {2, 621,
         "You find: A note that referes to a RUMOR that \r\nNostradamus is building something in "
         "secret.\r\n...something to ask the Oracle about?",
         shelf, true},
        {3, 429, "This bookcase feels hot!", RGB(255, 85, 85), true},
        {2, 8952, "You find: An angry note - 'My brother stole the HAMMER of Hope from me!'", shelf,
         true},
        {1, 4188, "You find: A chapter about the Devil.\r\n'Beelzebub is the Lord of the Flies.'",
         shelf, true},
        {1, 114, "", 0, false},   // a level-2 shelf on level 1
        {3, 2655, "", 0, false},  // the scroll's shelf on level 3
        {1, 2932, "You find nothing of interest.", shelf, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("cell " + std::to_string(c.cell) + " level " + std::to_string(c.level));
        hero().Set_Level(static_cast<std::int16_t>(c.level));
        ClearMessage();
        const std::size_t sounds = SoundCount();
        game().Sort_Bookshelves(static_cast<std::int16_t>(c.cell));
        EXPECT_EQ(Message(), c.message);
        // The colour is checked only when a message is expected.
        if (*c.message) {
            EXPECT_EQ(MessageColour(), c.colour);
        }
        EXPECT_EQ(Sounds(sounds), c.announce ? std::vector<std::string>{"announce.wav"}
                                             : std::vector<std::string>{});
    }
}

// On level 3, shelf 6440 turns wall (66, 94) into floor the first time. A second search finds
// nothing, so the passage opens only once.
TEST_F(PuzzlesTest, TheHiddenPassageOpensOnce) {
    hero().Set_Level(3);
    Put({66, 94, 1});
    game().Sort_Bookshelves(6440);
    EXPECT_EQ(Message(), "Something's happening!");
    EXPECT_EQ(At(66, 94), 2);
    game().Sort_Bookshelves(6440);
    EXPECT_EQ(Message(), "You find nothing of interest.");
}

// Each case puts its before cells, snapshots the board and compares the cells actually written
// with the after cells. A torch of the wrong level, or one whose cells are not in the state it
// needs, writes nothing and says nothing.
TEST_F(PuzzlesTest, SingleTorchesTestTheirCellAndLevel) {
    struct Case {
        const char* what;
        int level, cell;
        std::vector<Cell> before, after;  // after: the cells written (none: nothing happens)
    };
    const std::vector<Case> cases = {
        {"pit bridged", 1, 2016, {{17, 41, 26}}, {{17, 41, 2}}},
        {"pit already bridged", 1, 2016, {{17, 41, 2}}, {}},
        {"wrong level", 2, 2016, {{17, 41, 26}}, {}},
        {"two pit cells", 1, 2028, {{20, 46, 26}, {21, 46, 26}}, {{20, 46, 2}, {21, 46, 2}}},
        {"start room north", 1, 3031, {{23, 20, 1}}, {{23, 20, 2}}},
        {"start room west", 1, 3041, {{28, 14, 1}}, {{28, 14, 2}}},
        {"ladder removed", 2, 3113, {{26, 98, 43}}, {{26, 98, 2}}},
        {"ladder niche closes", 2, 3117, {{26, 98, 2}, {26, 100, 1}}, {{26, 98, 43}}},
        {"beside the ladder opens", 2, 3117, {{26, 98, 43}, {26, 100, 1}}, {{26, 100, 2}}},
        {"three cells",
         2,
         4081,
         {{39, 21, 15}, {40, 21, 1}, {41, 21, 1}},
         {{39, 21, 15}, {40, 21, 2}, {41, 21, 2}}},
        {"broken floor needed", 2, 4081, {{39, 21, 2}, {40, 21, 1}, {41, 21, 1}}, {}},
        {"column opens",
         2,
         4224,
         {{39, 60, 1}, {38, 59, 1}, {39, 59, 1}, {40, 59, 1}},
         {{38, 59, 2}, {39, 59, 2}, {40, 59, 2}}},
        {"two cells", 2, 4279, {{42, 19, 15}, {43, 19, 1}}, {{43, 19, 2}}},
        {"west column",
         2,
         4289,
         {{38, 16, 15}, {39, 16, 1}, {40, 16, 1}},
         {{38, 16, 15}, {39, 16, 2}, {40, 16, 2}}},
        {"far pit", 1, 7682, {{70, 81, 26}}, {{70, 81, 2}}},
        {"south room", 2, 8443, {{79, 20, 1}}, {{79, 20, 2}}},
        {"south room east", 2, 8651, {{80, 25, 1}}, {{80, 25, 2}}},
        {"south room middle", 2, 8653, {{79, 22, 1}}, {{79, 22, 2}}},
        {"not a torch of the tables", 2, 100, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hero().Set_Level(static_cast<std::int16_t>(c.level));
        for (const Cell& b : c.before) Put(b);
        const auto board = Board(0);
        ClearMessage();
        game().Sort_Torches(static_cast<std::int16_t>(c.cell));
        // An after cell equal to the snapshot counts as no write, e.g. (39, 21, 15) in "three
        // cells", so only cells whose code changes are wanted.
        std::set<std::tuple<int, int, int>> want, got;
        for (const Cell& a : c.after)
            if (a.code != board[static_cast<std::size_t>((a.row - 1) * 104 + a.column - 1)])
                want.insert({a.row, a.column, a.code});
        for (const Cell& d : Diff(board, 0)) got.insert({d.row, d.column, d.code});
        EXPECT_EQ(got, want);
        EXPECT_EQ(Message(), c.after.empty() ? "" : "Something's happening!");
        // Every touched cell goes back to floor 2, so one case's walls and pits never reach the
        // next case.
        for (const Cell& b : c.before) Put({b.row, b.column, 2});
        for (const Cell& a : c.after) Put({a.row, a.column, 2});
    }
}

// On level 2 the walkway writes floor into row 68, columns 98 to 102.
TEST_F(PuzzlesTest, TheWalkwayToTheHammerIsFivePlanks) {
    hero().Set_Level(2);
    const auto board = Board(0);
    // The clock is read before the first call, so the elapsed time covers both calls: 2 × 5 × (98
    // + 125) = 2230 ms.
    const auto start = run.p().clock.now_ms;
    game().Walkway_toHammer();
    const auto diff = Diff(board, 0);
    // The floor of the fixture is already 2 there: put walls first to see the writes.
    EXPECT_TRUE(diff.empty());
    for (int c = 98; c <= 102; ++c) Put({68, c, 1});
    game().Walkway_toHammer();
    for (int c = 98; c <= 102; ++c) EXPECT_EQ(At(68, c), 2) << c;
    // Five flashes, each with its sound's wait, and a pause after each.
    EXPECT_EQ(run.p().clock.now_ms - start, 2 * 5 * (98 + 125));
}

// Each reading draws three digits from 1 to 3 and never repeats the previous sequence. It stores
// the sequence in both Flame1 and Flame2 and words each digit as once, twice or thrice. The check
// starts from "666", the value a new game restores.
TEST_F(PuzzlesTest, EveryReadingOfTheSignSetsANewSequenceAndSaysIt) {
    const char* words[] = {"", "once", "twice", "thrice"};
    std::string last = "666";
    for (int i = 0; i < 30; ++i) {
        game().Read_DemonSign(true);
        const std::string now = State("game.Flame1");
        ASSERT_EQ(now.size(), 5u);  // "123" with its quotes
        const std::string seq = now.substr(1, 3);
        EXPECT_NE(seq, last);
        for (char d : seq) EXPECT_TRUE(d >= '1' && d <= '3') << seq;
        EXPECT_EQ(Message(), std::string("The red flame scortches ") + words[seq[0] - '0'] +
                                 ", \r\n while the blue flame burns " + words[seq[1] - '0'] +
                                 " and, \r\n the yellow flame sears " + words[seq[2] - '0'] + ".");
        EXPECT_EQ(MessageColour(), RGB(255, 85, 85));
        EXPECT_EQ(State("game.Flame2"), now);
        last = seq;
    }
    // Unseen, as walking out of the flame hall changes it: no message.
    ClearMessage();
    game().Read_DemonSign(false);
    EXPECT_EQ(Message(), "");
    // Even an unseen reading replaces the sequence.
    EXPECT_NE(State("game.Flame1").substr(1, 3), last);
}

// The gate at (15, 33) opens only when the three flame counts match the most recent sequence read;
// the earlier sequence, matched exactly, leaves it shut.
TEST_F(PuzzlesTest, TheFlamesOpenTheGateForTheLastSequenceReadOnly) {
    hero().Set_Level(3);
    // A very high strength keeps the hero alive through every burn.
    hero().MaxStr = hero().Str = 30000;
    Put({15, 33, 18});
    auto touch = [&](int flame, int times) {
        for (int i = 0; i < times; ++i) game().Demon_Torch(static_cast<std::int16_t>(52 + flame));
    };
    // Touches that bring the counts from `from` to `to` (each digit cycles 1, 2, 3).
    auto touch_to = [&](const std::string& from, const std::string& to) {
        // A digit at 0 means an untouched count, so b touches reach b. Otherwise the count cycles
        // 1, 2, 3, so going from 2 to 1 takes (1 - 2 + 3) % 3 = 2 touches (2, 3, 1).
        for (int f = 0; f < 3; ++f) {
            const int a = from[static_cast<std::size_t>(f)] - '0';
            const int b = to[static_cast<std::size_t>(f)] - '0';
            touch(f, a == 0 ? b : (b - a + 3) % 3);
        }
    };
    game().Read_DemonSign(true);
    const std::string first = State("game.Flame1").substr(1, 3);
    game().Read_DemonSign(true);
    const std::string second = State("game.Flame1").substr(1, 3);
    ASSERT_NE(first, second);

    const std::int16_t str = hero().Str;
    touch_to("000", first);
    EXPECT_EQ(State("game.DemonTorch"), "\"" + first + "\"");
    EXPECT_EQ(At(15, 33), 18) << "the first sequence no longer opens the gate";
    EXPECT_EQ(Message(), "You are lightly burned by the demon flame.");
    // Every touch burns 101 to 200.
    const int touches = (first[0] - '0') + (first[1] - '0') + (first[2] - '0');
    EXPECT_LE(hero().Str, str - 101 * touches);
    EXPECT_GE(hero().Str, str - 200 * touches);

    touch_to(first, second);
    EXPECT_EQ(At(15, 33), 6);
    EXPECT_EQ(Message(), "The gate opens.");
    // The red count cycles: three more touches bring it back where it was.
    touch(0, 3);
    EXPECT_EQ(State("game.DemonTorch"), "\"" + second + "\"");
}

// The red count is left one short. A step east into the red flame then both touches and kills, so
// the sequence is never completed and the gate stays shut.
TEST_F(PuzzlesTest, AFatalBurnEndsTheSequence) {
    run.frm().Warp(3, 20, 33);
    Put({15, 33, 18});
    Put({20, 34, 52});
    // Counts one red touch short of the sequence read.
    game().Read_DemonSign(false);
    const std::string seq = State("game.Flame1").substr(1, 3);
    hero().MaxStr = hero().Str = 30000;
    const int red = seq[0] - '0';
    // Three extra red touches make one full cycle, so red - 1 + 3 touches leave the count one
    // short: for red 2, four touches give 1, 2, 3, 1.
    for (int i = 0; i < red - 1 + 3; ++i) game().Demon_Torch(52);
    for (int f = 1; f < 3; ++f)
        for (int i = 0; i < seq[static_cast<std::size_t>(f)] - '0'; ++i)
            game().Demon_Torch(static_cast<std::int16_t>(52 + f));
    ASSERT_EQ(At(15, 33), 18);
    // Str 1 makes any burn fatal.
    hero().Str = 1;
    Press(kRight);  // into the red flame
    EXPECT_TRUE(hero().Dead());
    EXPECT_EQ(Message(), "You have been killed!");
    EXPECT_EQ(At(15, 33), 18);
    // The hero is not drawn back over the floor the death sequence drew.
    const Surface& view = frm().Pic("picInterface").surface();
    // The hero's cell and its western neighbour are 64 × 48 pixels, placed at four times the
    // screen position. Sampling every fourth pixel, the two cells must match.
    const int hx = 4 * hero().SX, hy = 4 * hero().SY;
    const int fx = hx - 64;  // the floor cell west of him
    for (int y = 0; y < 48; y += 4)
        for (int x = 0; x < 64; x += 4)
            ASSERT_EQ(view.GetPixel(hx + x, hy + y), view.GetPixel(fx + x, hy + y))
                << x << "," << y;
}

// Each gate is set shut (18) at its cell and the listed slots are marked as held. An opened gate
// changes code, plays one sound and uses palette colour 9. A locked gate keeps 18, plays nothing
// and uses colour 13.
TEST_F(PuzzlesTest, GatesOpenWithTheirKeysAndDeeds) {
    struct Case {
        int level, cell;
        std::vector<int> held;
        int opened;           // the gate's code afterwards (18: still shut)
        const char* message;  // "" : nothing
    };
    const char* locked = "The Gate is locked.";
    const char* opens = "The Gate opens...";
    const std::vector<Case> cases = {
        {3, 1567, {14}, 18, locked},
        {3, 1567, {14, 15}, 6, opens},
        {3, 1677, {15}, 6, opens},
        {3, 1918, {1, 2}, 18, locked},
        {3, 1918, {17, 1}, 18, locked},
        {3, 1918, {17, 1, 2}, 2, opens},
        {3, 2438, {17}, 16, opens},
        {3, 3582, {}, 18, locked},
        {2, 3608, {18}, 2, opens},
        {1, 3631, {17}, 2, opens},
        {1, 3637, {}, 18, locked},
        {1, 3637, {16}, 2, opens},
        {1, 4622, {}, 18, locked},
        {1, 4622, {19}, 2, opens},
        {3, 4622, {}, 18, ""},
        {3, 4622, {17}, 2, opens},
        {2, 4848, {}, 18, locked},
        {2, 4848, {8}, 18, "The Gate is locked, but you can sense that the key is nearby..."},
        {2, 4848, {8, 19}, 2, opens},
        {2, 8110, {22}, 2, opens},
        {1, 8110, {22}, 18, ""},  // a gate of level 2 on level 1
        {2, 100, {16, 17, 18, 19}, 18, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("cell " + std::to_string(c.cell) + " level " + std::to_string(c.level));
        // Reset clears the slots of the previous case, so only this case's held items count.
        hero().Reset();
        hero().Set_Level(static_cast<std::int16_t>(c.level));
        for (int slot : c.held) hero().Set_Inventory(slot, "*");
        // Turns the cell number back into its 1-based row and column: 1567 gives 1566 / 104 + 1 =
        // 16 and 1566 % 104 + 1 = 7.
        const int row = (c.cell - 1) / 104 + 1, column = (c.cell - 1) % 104 + 1;
        Put({row, column, 18});
        ClearMessage();
        const std::size_t sounds = SoundCount();
        game().Open_Gate(static_cast<std::int16_t>(c.cell), 96, 60);
        EXPECT_EQ(At(row, column), c.opened);
        EXPECT_EQ(Message(), c.message);
        if (*c.message) {
            EXPECT_EQ(MessageColour(), Palette_Color(c.opened == 18 ? 13 : 9));
        }
        EXPECT_EQ(Sounds(sounds).size(), c.opened == 18 ? 0u : 1u);
        // The key stays with the hero.
        for (int slot : c.held) EXPECT_EQ(hero().Get_Inventory(slot), "*");
    }
}

// The hero starts one cell west of a level-4 mine door, steps right into it (code 17) and lands at
// the listed world, screen and board position with icon 29. The target cell holds 15 beforehand,
// so Under shows he stands on what was there.
TEST_F(PuzzlesTest, EachMineDoorLeadsBesideItsPartner) {
    struct Case {
        int row, column;
        int wx, wy, sx, sy, lx, ly;
    };
    const Case doors[] = {{6, 80, 92, 34, 128, 60, 39, 100}, {38, 100, 79, 1, 32, 60, 6, 81},
                          {37, 93, 14, 56, 80, 24, 58, 19},  {57, 19, 92, 34, 16, 48, 38, 93},
                          {41, 96, 66, 78, 32, 60, 83, 68},  {82, 68, 92, 34, 64, 72, 40, 96}};
    for (const Case& d : doors) {
        SCOPED_TRACE("door " + std::to_string(d.row) + "," + std::to_string(d.column));
        run.frm().Warp(4, d.row, d.column - 1);
        Put({d.row, d.column, 17});
        Put({d.lx, d.ly, 15});
        Press(kRight);
        EXPECT_EQ(hero().WX, d.wx);
        EXPECT_EQ(hero().WY, d.wy);
        EXPECT_EQ(hero().SX, d.sx);
        EXPECT_EQ(hero().SY, d.sy);
        EXPECT_EQ(hero().LX, d.lx);
        EXPECT_EQ(hero().LY, d.ly);
        EXPECT_EQ(hero().Under, 15);
        EXPECT_EQ(hero().Icon, 29);
        // The target goes back to floor before the next door is tried.
        Put({d.lx, d.ly, 2});
    }
    // Any other doorway of level 4 is only a doorway.
    run.frm().Warp(4, 10, 10);
    Put({10, 11, 17});
    Press(kRight);
    EXPECT_EQ(hero().LY, 11);
    EXPECT_EQ(hero().WX, 1);
}

// Each field is three cells coded 12, 13 and 14. A press drops them to 6, marks the field's flag
// slot and plays FieldDown.wav. The next press restores them, clears the flag and plays
// FieldUp.wav.
TEST_F(PuzzlesTest, EveryPanicButtonSwitchesItsField) {
    struct Case {
        int button;  // 0: the field is switched directly (Azaroth's, by the colour buttons)
        int field, row, column, y, flag;
    };
    const Case cases[] = {{4579, 1, 47, 6, 24, 35},  {4591, 2, 48, 19, 36, 36},
                          {6966, 3, 70, 97, 36, 37}, {4258, 4, 36, 97, 24, 38},
                          {4644, 5, 47, 71, 24, 39}, {0, 6, 5, 6, 48, 42}};
    for (const Case& c : cases) {
        SCOPED_TRACE("field " + std::to_string(c.field));
        // The field buttons work on any level.
        hero().Set_Level(static_cast<std::int16_t>(c.field % 2 ? 3 : 1));
        for (int i = 0; i < 3; ++i) Put({c.row, c.column + i, 12 + i});
        auto press = [&] {
            if (c.button)
                game().Sort_PanicButtons(static_cast<std::int16_t>(c.button));
            else
                game().Force_Field(static_cast<std::int16_t>(c.field));
        };
        std::size_t sounds = SoundCount();
        press();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(At(c.row, c.column + i), 6);
        EXPECT_EQ(hero().Get_Inventory(c.flag), "*");
        EXPECT_EQ(Sounds(sounds), std::vector<std::string>{"FieldDown.wav"});
        sounds = SoundCount();
        press();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(At(c.row, c.column + i), 12 + i);
        EXPECT_EQ(hero().Get_Inventory(c.flag), "?");
        EXPECT_EQ(Sounds(sounds), std::vector<std::string>{"FieldUp.wav"});
        // Down again, with a demon standing in it: the field stays down.
        press();
        // A demon (21) in the third cell blocks raising the field: only GKS.wav plays and the flag
        // stays set.
        Put({c.row, c.column + 2, 21});
        sounds = SoundCount();
        press();
        EXPECT_EQ(At(c.row, c.column), 6);
        EXPECT_EQ(At(c.row, c.column + 2), 21);
        EXPECT_EQ(hero().Get_Inventory(c.flag), "*");
        EXPECT_EQ(Sounds(sounds), std::vector<std::string>{"GKS.wav"});
    }
}

// Buttons 145 and 1485 do nothing on level 2. On level 3, button 145 also needs code 77 at (5,
// 46), and only then marks slot 48, taking at least 500 ms.
TEST_F(PuzzlesTest, TrapsAndTheReleaseAnswerOnLevelThreeOnly) {
    hero().Set_Level(2);
    Put({5, 46, 77});
    Put({16, 30, 2});
    game().Sort_PanicButtons(145);
    game().Sort_PanicButtons(1485);
    EXPECT_EQ(hero().Get_Inventory(48), "?");
    EXPECT_EQ(At(16, 30), 2);
    EXPECT_FALSE(hero().Dead());

    hero().Set_Level(3);
    Put({5, 46, 2});
    game().Sort_PanicButtons(145);
    EXPECT_EQ(hero().Get_Inventory(48), "?");
    Put({5, 46, 77});
    const auto start = run.p().clock.now_ms;
    game().Sort_PanicButtons(145);
    EXPECT_EQ(hero().Get_Inventory(48), "*");
    EXPECT_GE(run.p().clock.now_ms - start, 500);
}

TEST_F(PuzzlesTest, OpeningTheTombChangesOnlyItsColumn) {
    run.frm().Warp(2, 21, 67);
    const auto before = Board(2);
    // start is read just before Open_Tomb, so the elapsed time below is that call alone, 16319 ms
    // in all.
    const auto start = run.p().clock.now_ms;
    game().Open_Tomb();
    std::vector<Cell> want;
    for (int r = 12; r <= 19; ++r)
        if (before[static_cast<std::size_t>((r - 1) * 104 + 71)] != 2) want.push_back({r, 72, 2});
    const auto diff = Diff(before, 2);
    // Open_Tomb writes floor into column 72 of rows 12 to 19 on the level-2 board; (r - 1) * 104 +
    // 71 is that column's index. Diff lists rows in order, so it is compared with want one by one.
    ASSERT_EQ(diff.size(), want.size());
    for (std::size_t i = 0; i < diff.size(); ++i) {
        EXPECT_EQ(diff[i].row, want[i].row);
        EXPECT_EQ(diff[i].column, 72);
        EXPECT_EQ(diff[i].code, 2);
    }
    EXPECT_EQ(hero().Get_Inventory(40), "*");
    EXPECT_EQ(frm().focus(), &frm().Get("picInterface"));
    // Two appearing cells, the rumble, three lid moves, 24 flashes and the tomb's sound.
    EXPECT_EQ(run.p().clock.now_ms - start,
              2 * 1280 + 120 * 15 + 150 + 500 + 24 * 98 + 500 + 2 * (150 + 500) + 7157);
}

// ----------------------------------------------------------------------------------------
// Crystal balls and gem holders

TEST_F(PuzzlesTest, ABallWithoutItsStoneOrWithItsDemonDeadDoesNothingMore) {
    // Without the Amethyst (slot 12), ball 5103 asks for it. Once slot 29 is also set, as the next
    // test's freeze sets it, the ball does nothing and the stone stays.
    run.frm().Warp(3, 51, 7);
    game().Sort_Balls(5103);
    EXPECT_EQ(Message(), "You require he Amethyst of Hope!");
    hero().Set_Inventory(12, "*");
    hero().Set_Inventory(29, "*");
    ClearMessage();
    game().Sort_Balls(5103);
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(hero().Get_Inventory(12), "*");
}

TEST_F(PuzzlesTest, TheBallFreezesItsOwnDemonWhereverItStands) {
    // Demon 1 awake and two cells east of its home, in view (1, 45).
    run.frm().Warp(3, 51, 7);
    // With the stone and slot 35 set, ball 5103 freezes demon 1. Its current cell gets back Under
    // and its home (45, 7) becomes 6. Slot 29 is set, and the demon, its screen presence and
    // tmrDemon all stop.
    hero().Set_Inventory(12, "*");
    hero().Set_Inventory(35, "*");
    foe().Activate("TEST1");
    Put({45, 9, 21});
    foe().LY = 9;
    foe().SX = 128;
    foe().Under = 15;
    game().Sort_Balls(5103);
    EXPECT_EQ(At(45, 9), 15) << "its own cell gets back what it stood on";
    EXPECT_EQ(At(45, 7), 6);
    EXPECT_EQ(hero().Get_Inventory(29), "*");
    EXPECT_FALSE(foe().Activated());
    EXPECT_FALSE(foe().OnScreen());
    EXPECT_FALSE(frm().Tmr("tmrDemon").enabled());
    EXPECT_EQ(Message(), "You retrieve the sacred stone from the crystal.");
    EXPECT_EQ(hero().Get_Inventory(12), "*");
    EXPECT_EQ(Sounds().back(), "GKS.wav");

    // Another demon awake elsewhere: demon 4 is frozen at its home, demon 2 is left alone,
    // and nobody else's home is touched.
    run.frm().Warp(3, 40, 98);
    // Ball 4050 with stone 9 and slot 38 freezes demon 4 at its home (34, 98) and sets slot 32.
    // The active TEST2 and its cell (46, 20) are left untouched.
    hero().Set_Inventory(9, "*");
    hero().Set_Inventory(38, "*");
    foe().Activate("TEST2");
    Put({46, 20, 21});
    Put({34, 98, 21});
    game().Sort_Balls(4050);
    EXPECT_EQ(At(34, 98), 6);
    EXPECT_EQ(At(46, 20), 21);
    EXPECT_EQ(hero().Get_Inventory(32), "*");
    EXPECT_TRUE(foe().Activated());
    EXPECT_EQ(foe().Name(), "TEST2");
}

// With each ball's field flag left unset, the ball takes its stone instead. The stone slot returns
// to "?" and the stone's code appears at row 14 of the level-3 board.
TEST_F(PuzzlesTest, EachBallTakesItsOwnStone) {
    struct Case {
        int ball, stone_flag, field_flag, row, column, code;
    };
    const Case cases[] = {{5103, 12, 35, 14, 31, 35},
                          {5116, 10, 36, 14, 32, 36},
                          {7482, 11, 37, 14, 33, 37},
                          {4050, 9, 38, 14, 35, 39},
                          {5168, 13, 39, 14, 34, 38}};
    hero().Set_Level(3);
    for (const Case& c : cases) {
        SCOPED_TRACE("ball " + std::to_string(c.ball));
        hero().Set_Inventory(c.stone_flag, "*");
        game().Sort_Balls(static_cast<std::int16_t>(c.ball));
        EXPECT_EQ(Message(), "Thank you, fool! I'll take that!");
        EXPECT_EQ(At(c.row, c.column, 3), c.code);
        EXPECT_EQ(hero().Get_Inventory(c.stone_flag), "?");
    }
}

// Each holder adds its bit to slot 26: the Amethyst in holder 1 and the Diamond in holder 3 give 1
// + 4 = 5. The Amethyst slot is cleared, and (5, 42) and (3, 46) take codes 74 and 76 on the
// level-4 board.
TEST_F(PuzzlesTest, HoldersAddTheirBitsAndAskForTheirStones) {
    run.frm().Warp(4, 6, 46);
    // Without the Diamond, holder 254 only asks for it.
    game().Sort_GemHolders(254);
    EXPECT_EQ(Message(), "You require the Diamond of hope!");
    hero().Set_Inventory(12, "*");  // Amethyst: holder 1
    hero().Set_Inventory(11, "*");  // Diamond: holder 3
    game().Sort_GemHolders(458);
    game().Sort_GemHolders(254);
    EXPECT_EQ(hero().Get_Inventory(26), std::string(1, '\x05'));
    EXPECT_EQ(At(5, 42), 74);
    EXPECT_EQ(At(3, 46), 76);
    EXPECT_EQ(hero().Get_Inventory(12), "?");
    EXPECT_EQ(hero().Level(), 4);
    // Nothing is written on level 3, where Vorzakh was shown.
    EXPECT_EQ(At(3, 46, 3), 2);
}

// ----------------------------------------------------------------------------------------
// The colour word, and what a new game forgets

TEST_F(PuzzlesTest, TheColourWordNoLongerCallsADeadAzaroth) {
    // The field sits at row 5, columns 6 to 8, with slot 44 marked and the colour sequence "VENME"
    // in button mode. Pressing R turns (11, 7) into floor, the field cell (5, 7) keeps 13, and no
    // demon is woken.
    run.frm().Warp(3, 2, 10);
    for (int i = 0; i < 3; ++i) Put({5, 6 + i, 12 + i});
    hero().Set_Inventory(44, "*");
    cam().ButtonSequence = "VENME";
    cam().CurrentTrap = std::make_unique<Kest_Trap>(Kest_Trap{10, "6|76|0|0|0|0|0", "", ""});
    cam().ButtonMode = true;
    Press('R', 'r');
    EXPECT_EQ(At(11, 7), 2);
    EXPECT_EQ(At(5, 7), 13);
    EXPECT_FALSE(foe().Activated());
}

// Several puzzle states are moved first. F1 from the death panel then starts a new game, which
// resets the torch, demon-torch and flame values to "", "000" and "666", clears the colour
// buttons, sets the left gargoyle strength to 10000 and revives the hero.
TEST_F(PuzzlesTest, ANewGameFromTheDeathPanelForgetsThePuzzles) {
    game().Sort_Torches(4903);
    game().Read_DemonSign(false);
    game().Demon_Torch(52);
    cam().ButtonSequence = "VEN";
    cam().LeftGargStrength = 3000;
    hero().Set_Dead(true);
    Press(kF1);
    EXPECT_EQ(State("game.TorchSequence"), "\"\"");
    EXPECT_EQ(State("game.DemonTorch"), "\"000\"");
    EXPECT_EQ(State("game.Flame1"), "\"666\"");
    EXPECT_EQ(State("game.Flame2"), "\"666\"");
    EXPECT_EQ(cam().ButtonSequence, "");
    EXPECT_EQ(cam().LeftGargStrength, 10000);
    EXPECT_FALSE(hero().Dead());
}

}  // namespace
}  // namespace vz
