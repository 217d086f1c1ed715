// The question, sign and button-script files: their layout, loading a level again, and
// damaged files, which must never stop the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "characters/kest_texts.h"
#include "support/game_run.h"
#include "world/kest_camera.h"

namespace vz {
namespace {

// Raw records, built byte by byte so that the tests do not lean on the content compiler.
std::string Cell(std::int16_t cell) {
    const auto v = static_cast<std::uint16_t>(cell);
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

std::string Field(const std::string& text, int length_byte = -1) {
    std::string f(1,
                  static_cast<char>(length_byte < 0 ? static_cast<int>(text.size()) : length_byte));
    f += text;
    f.resize(41, ' ');
    return f;
}

// A question (with its answer) or a sign whose first line is `first`.
std::string LinesRecord(std::int16_t cell, const std::string& first, bool question,
                        int length_byte = -1) {
    std::string r = Cell(cell) + Field(first, length_byte) + Field("") + Field("") + Field("");
    if (question) r += Field("YES");
    return r;
}

// A button record whose lists start with `lead` and then count up from `from`.
std::string TrapRecord(std::int16_t cell, std::uint8_t lead, std::uint8_t from) {
    std::string r = Cell(cell);
    for (int list = 0; list < 3; ++list) {
        r += static_cast<char>(lead);
        for (int n = 0; n < 7; ++n) r += static_cast<char>(from + 7 * list + n);
    }
    return r;
}

class TextsTest : public ::testing::Test {
  protected:
    void SetUp() override { run.Start(); }
    Kest_Camera& cam() { return *run.game().Camera; }
    std::vector<std::string>& warnings() { return run.p().warnings; }
    void Write(const std::string& file, const std::string& bytes) {
        run.dir().WriteFile("game/Resources/" + file, bytes);
    }
    test::GameRun run;
};

TEST_F(TextsTest, NewGameReadsEveryFieldOfTheLevelOneFiles) {
    const Kest_Question* q = cam().Questions->Locate(2624);  // 26,24: both bytes of the cell
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->Location, 2624);
    EXPECT_EQ(q->Line1, "Caf\xE9 of the riddle: what walks on four");
    EXPECT_EQ(q->Line2, "legs at dawn and on three at dusk?");
    EXPECT_EQ(q->Answer, "MAN");
    EXPECT_EQ(q->Text(),
              "Caf\xE9 of the riddle: what walks on four\r\n"
              "legs at dawn and on three at dusk?\r\n\r\n\r\n");
    const Kest_Question* full = cam().Questions->Locate(7);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->Line1, "What is always coming but never arrives?");
    EXPECT_EQ(full->Answer, "TOMORROW");
    EXPECT_EQ(cam().Questions->Count(), 5u);  // and the three Adepts' doors
    EXPECT_EQ(cam().Questions->Locate(2625), nullptr);
    EXPECT_EQ(cam().Questions->Locate(1158), nullptr);  // a level 2 question

    const Kest_Question* sign = cam().Signs->Locate(4106);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->Text(), "Beware the lava beyond this door.\r\n\r\n  Oswin the mason\r\n\r\n");
    EXPECT_EQ(sign->Answer, "");
    const Kest_Question* blank = cam().Signs->Locate(106);  // after a whole 166-byte record
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->Text(), "\r\n\r\n\r\n\r\n");
    EXPECT_EQ(cam().Signs->Count(), 2u);

    ASSERT_EQ(cam().Traps->Traps1().size(), 2u);
    const Kest_Trap* trap = cam().Traps->Locate(3500);
    ASSERT_NE(trap, nullptr);
    EXPECT_EQ(trap->Data1, "5|43|34|36|68|3|0");
    EXPECT_EQ(trap->Data2, "9|2|27|58|38|67|0");
    EXPECT_EQ(trap->Data3, "255|1|2|3|4|5|6");
    EXPECT_TRUE(warnings().empty());
}

TEST_F(TextsTest, LoadingAgainReplacesEveryRecord) {
    cam().Questions->Load(2);
    cam().Traps->Load(2);
    cam().Signs->Load();  // the same file again: no record may be seen twice
    EXPECT_EQ(cam().Questions->Count(), 3u);
    EXPECT_EQ(cam().Questions->Locate(2624), nullptr);
    ASSERT_NE(cam().Questions->Locate(1158), nullptr);
    EXPECT_EQ(cam().Questions->Locate(1158)->Answer, "AGONACES");
    ASSERT_EQ(cam().Traps->Traps1().size(), 1u);
    EXPECT_EQ(cam().Traps->Locate(3500), nullptr);
    ASSERT_NE(cam().Traps->Locate(1159), nullptr);
    EXPECT_EQ(cam().Traps->Locate(1159)->Data3, "3|3|3|3|3|3|3");
    EXPECT_EQ(cam().Signs->Count(), 2u);
    EXPECT_TRUE(warnings().empty());
}

TEST_F(TextsTest, TrapsSkipEmptySlotsIgnoreEachListsFirstByteAndFindTheFirstOfACell) {
    // Actions from 20 up are unknown, so the scripts do nothing and pass the checks.
    Write("$Traps3.DAT", TrapRecord(0, 1, 20) + TrapRecord(300, 99, 20) + TrapRecord(-1, 0, 50) +
                             TrapRecord(300, 0, 100) + TrapRecord(-32768, 0, 20));
    cam().Traps->Load(3);
    const auto& list = cam().Traps->Traps1();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].Data1, "100|101|102|103|104|105|106");
    const Kest_Trap* first = cam().Traps->Locate(300);
    ASSERT_EQ(first, &list[0]);
    EXPECT_EQ(first->Data1, "20|21|22|23|24|25|26");
    EXPECT_EQ(first->Data2, "27|28|29|30|31|32|33");
    EXPECT_EQ(first->Data3, "34|35|36|37|38|39|40");
    EXPECT_EQ(cam().Traps->Locate(0), nullptr);
    EXPECT_EQ(cam().Traps->Locate(-1), nullptr);
    EXPECT_TRUE(warnings().empty());
}

// Every damaged file loads what can be read, never more than whole records, and reports each
// kind of damage once, naming the file.
TEST_F(TextsTest, DamagedFilesKeepWhatCanBeReadAndReportEachProblemOnce) {
    enum class Kind { Questions, Signs, Traps };
    struct Case {
        const char* what;
        Kind kind;
        std::optional<std::string> bytes;  // nullopt: the file is removed
        std::vector<std::int16_t> kept;
        std::string first;  // Line1 or Data1 of the first kept record
        std::vector<std::string> reported;
    };
    const std::string ff(450, '\xFF');
    const std::string ff_line(40, '\xFF');
    const std::string long_line(40, 'A');
    const Case cases[] = {
        {"missing", Kind::Questions, std::nullopt, {}, "", {"cannot be read"}},
        {"no records", Kind::Questions, "", {}, "", {}},
        {"cut off",
         Kind::Questions,
         LinesRecord(2624, "first", true) + std::string(100, 'x'),
         {2624},
         "first",
         {"cut-off record (100 of 207 bytes)"}},
        {"length byte 200",
         Kind::Questions,
         LinesRecord(2624, long_line + "BEYOND", true, 200) + LinesRecord(7, long_line, true, 200),
         {2624, 7},
         long_line,
         {"above 40"}},
        {"same cell thrice",
         Kind::Questions,
         LinesRecord(500, "first", true) + LinesRecord(500, "second", true) +
             LinesRecord(501, "other", true) + LinesRecord(500, "third", true),
         {500, 501},
         "first",
         {"repeats cell 500"}},
        {"garbage",
         Kind::Questions,
         ff,
         {-1},
         ff_line,
         {"cut-off record (36 of 207", "above 40", "repeats cell -1"}},
        {"missing", Kind::Signs, std::nullopt, {}, "", {"cannot be read"}},
        {"cut off",
         Kind::Signs,
         LinesRecord(4106, "first", false) + std::string(165, 'x'),
         {4106},
         "first",
         {"cut-off record (165 of 166 bytes)"}},
        {"same cell twice",
         Kind::Signs,
         LinesRecord(9, "first", false) + LinesRecord(9, "second", false),
         {9},
         "first",
         {"repeats cell 9"}},
        {"garbage",
         Kind::Signs,
         ff,
         {-1},
         ff_line,
         {"cut-off record (118 of 166", "above 40", "repeats cell -1"}},
        {"missing", Kind::Traps, std::nullopt, {}, "", {"cannot be read"}},
        {"cut off",
         Kind::Traps,
         TrapRecord(300, 0, 20) + std::string(25, 'x'),
         {300},
         "20|21|22|23|24|25|26",
         {"cut-off record (25 of 26 bytes)"}},
        {"garbage",
         Kind::Traps,
         std::string(60, '\x7F'),
         {},
         "",
         {"cut-off record (8 of 26", "record 1: is for cell 32639, off the board, skipped"}},
    };

    const auto tell_me = run.p().files.Read("Resources\\$TellMe.DAT");
    ASSERT_TRUE(tell_me);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Start from a level that has records, so that a load which keeps none shows.
        cam().Questions->Load(1);
        cam().Traps->Load(1);
        run.dir().WriteFile("game/Resources/$TellMe.DAT",
                            std::string(tell_me->begin(), tell_me->end()));
        cam().Signs->Load();
        warnings().clear();

        const std::string file = c.kind == Kind::Questions ? "$QUES3.DAT"
                                 : c.kind == Kind::Signs   ? "$TellMe.DAT"
                                                           : "$Traps3.DAT";
        if (c.bytes)
            Write(file, *c.bytes);
        else
            std::filesystem::remove(run.dir() / ("game/Resources/" + file));

        if (c.kind == Kind::Traps) {
            cam().Traps->Load(3);
            std::vector<std::int16_t> cells;
            for (const auto& t : cam().Traps->Traps1()) cells.push_back(t.Location);
            EXPECT_EQ(cells, c.kept);
            if (!c.kept.empty()) {
                EXPECT_EQ(cam().Traps->Traps1()[0].Data1, c.first);
            }
        } else {
            const bool questions = c.kind == Kind::Questions;
            if (questions)
                cam().Questions->Load(3);
            else
                cam().Signs->Load();
            auto locate = [&](std::int16_t cell) {
                return questions ? cam().Questions->Locate(cell) : cam().Signs->Locate(cell);
            };
            EXPECT_EQ(questions ? cam().Questions->Count() : cam().Signs->Count(), c.kept.size());
            for (std::int16_t cell : c.kept) {
                const Kest_Question* q = locate(cell);
                ASSERT_NE(q, nullptr) << cell;
                for (const auto* text : {&q->Line1, &q->Line2, &q->Line3, &q->Line4, &q->Answer})
                    EXPECT_LE(text->size(), 40u);
            }
            if (!c.kept.empty()) {
                EXPECT_EQ(locate(c.kept[0])->Line1, c.first);
            }
        }

        ASSERT_EQ(warnings().size(), c.reported.size());
        for (const auto& part : c.reported) {
            int seen = 0;
            for (const auto& w : warnings())
                if (w.find(part) != std::string::npos) ++seen;
            EXPECT_EQ(seen, 1) << part;
        }
        for (const auto& w : warnings())
            EXPECT_EQ(w.rfind("Resources\\" + file + ": ", 0), 0u) << w;
    }
}

// A button script is used as it stands when pressed, so a damaged one must not get that far:
// moving the hero off the board or off the view's grid would leave him where he can never move
// again. Cell 1143 is row 11, column 103: the hero presses it from (12,103), in the view whose
// origin is column 92, row 12.
TEST_F(TextsTest, ButtonScriptsThatLeaveTheBoardOrTheViewAreSkippedAndReportedOnce) {
    auto record = [](std::int16_t cell, std::vector<std::uint8_t> red) {
        std::string r = Cell(cell);
        red.resize(8, 0);
        for (int list = 0; list < 3; ++list)
            for (std::size_t n = 0; n < 8; ++n) r += static_cast<char>(list == 0 ? red[n] : 0);
        return r;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> red;  // the red list: a first byte that carries nothing, then 7
        const char* reported;           // "" when the record is kept
    };
    // (13,100) lies at column 8, row 1 of the view: x = 16 * 8 + 11, y = 12 * 1 + 10.
    const Case cases[] = {
        {"a move inside the view", {0, 5, 139, 22, 13, 100, 3}, ""},
        {"a move off the board", {0, 5, 139, 22, 13, 105, 3}, "(13,105) off the board"},
        {"a move off the grid", {0, 5, 140, 22, 13, 100, 3}, "off its place in the view"},
        {"a move to another view", {0, 5, 139, 190, 27, 100, 3}, "out of the view"},
        {"a wall off the board", {0, 4, 139, 22, 0, 100}, "(0,100) off the board"},
        {"a silent change without a cell", {0, 3, 0, 0, 9}, ""},
        {"a silent change off the board", {0, 3, 89, 5, 9}, "(89,5) off the board"},
        {"a flash drawn off its place", {0, 9, 1, 13, 100, 139, 23, 4}, "off its place"},
        {"an unknown action", {0, 77, 1, 2, 3}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        warnings().clear();
        Write("$Traps3.DAT", record(1143, c.red) + record(9200, {0, 1}));
        cam().Traps->Load(3);
        const bool kept = *c.reported == 0;
        EXPECT_EQ(cam().Traps->Locate(1143) != nullptr, kept);
        // The record for a cell past the board's last is always dropped; one load reports
        // only the first record it skips.
        EXPECT_EQ(cam().Traps->Locate(9200), nullptr);
        ASSERT_EQ(warnings().size(), 1u);
        const std::string& said = warnings()[0];
        EXPECT_EQ(said.rfind("Resources\\$Traps3.DAT: record ", 0), 0u) << said;
        if (kept)
            EXPECT_NE(said.find("record 2: is for cell 9200, off the board"), std::string::npos)
                << said;
        else
            EXPECT_TRUE(said.find("record 1: the red button ") != std::string::npos &&
                        said.find(c.reported) != std::string::npos)
                << said;
    }
}

}  // namespace
}  // namespace vz
