// The demo text: what it reads, what it refuses (naming the line), and that what the recorder
// writes reads back as the same inputs.
#include "app/demo.h"

#include <gtest/gtest.h>

namespace vz {
namespace {

TEST(DemoText, ReadsHeaderAndEvents) {
    const std::string text =
        "# a comment\n"
        "vorzakh-demo 1\r\n"
        "origin 1767225600000\n"
        "seed 42\n"
        "args /nointro \"two words\"\n"
        "warp 2,30,29\n"
        "\n"
        "@150 key Right x3\n"
        "key A shift\n"
        "key #65 ascii=97 shift=0\n"
        "type \"Ab1%\"\n"
        "wait 500\n"
        "click lsbGameSaves \"My Game\"\n"
        "dblclick lsbGameSaves #2\n"
        "click frmHelp.cmdClose\n"
        "answer No\n"
        "dump out.json\n"
        "walk 12,104\n";
    std::string error;
    const auto demo = ParseDemo(text, &error);
    ASSERT_TRUE(demo) << error;
    EXPECT_EQ(*demo->header.origin, 1767225600000);
    EXPECT_EQ(*demo->header.seed, 42u);
    EXPECT_EQ(demo->header.args, (std::vector<std::string>{"/nointro", "two words"}));
    EXPECT_EQ(demo->header.warp->row, 30);
    const auto& ev = demo->events;
    ASSERT_EQ(ev.size(), 3u + 1 + 1 + 4 + 1 + 2 + 1 + 1 + 1 + 1);
    EXPECT_EQ(*ev[0].at, 150);
    EXPECT_EQ(ev[0].input.key_code, 39);
    EXPECT_FALSE(ev[1].at);  // repeats follow when the game is idle
    EXPECT_EQ(ev[3].input.ascii, 'A');
    EXPECT_EQ(ev[3].input.shift, 1);
    EXPECT_EQ(ev[4].input.ascii, 'a');
    // Typed text: the keys of a US keyboard with the characters they make.
    EXPECT_TRUE(ev[5].type);
    EXPECT_EQ(ev[5].input.key_code, 'A');
    EXPECT_EQ(ev[5].input.shift, 1);
    EXPECT_EQ(ev[6].input.ascii, 'b');
    EXPECT_EQ(ev[8].input.key_code, '5');
    EXPECT_EQ(ev[8].input.ascii, '%');
    EXPECT_EQ(ev[9].kind, DemoEvent::Kind::Wait);
    EXPECT_EQ(ev[9].wait_ms, 500);
    EXPECT_EQ(ev[10].list_text, "My Game");
    EXPECT_EQ(ev[11].input.index, 2);
    EXPECT_EQ(ev[12].input.form, "frmHelp");
    EXPECT_EQ(ev[13].input.answer, BoxAnswer::No);
    EXPECT_EQ(ev[14].kind, DemoEvent::Kind::Dump);
    EXPECT_EQ(ev[15].kind, DemoEvent::Kind::Walk);
    EXPECT_EQ(ev[15].cell, (BoardCell{12, 104}));
    EXPECT_EQ(ev[0].line, 8);
}

// A comment ends nowhere but at its line's end: quotes, backslashes and event words in it are
// not read, wherever the "#" stands after blanks.
TEST(DemoText, ACommentIsSkippedWhateverItHolds) {
    for (const char* comment : {"# a lone \" quote", "  \t# \"", "#\"", "# ends in \\", "# key Up",
                                "\r# after a stray carriage return \""}) {
        SCOPED_TRACE(comment);
        const std::string text = std::string("vorzakh-demo 1\n") + comment + "\nargs /nointro\n" +
                                 comment + "\nkey Right\n" + comment + "\n";
        std::string error;
        const auto demo = ParseDemo(text, &error);
        ASSERT_TRUE(demo) << error;
        EXPECT_EQ(demo->header.args, std::vector<std::string>{"/nointro"});
        ASSERT_EQ(demo->events.size(), 1u);
        EXPECT_EQ(demo->events[0].input.key_code, 39);
        EXPECT_EQ(demo->events[0].line, 5);
    }
}

TEST(DemoText, MistakesNameTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "line 1: a demo starts with the line \"vorzakh-demo 1\""},
        {"key Up\n", "line 1: a demo starts"},
        {"vorzakh-demo 2\n", "line 1: demo format 2 is not known"},
        {"vorzakh-demo 1\nkey Upp\n", "line 2: \"Upp\" is not a key name"},
        {"vorzakh-demo 1\nkey #300\n", "line 2: a key code is 0 to 255"},
        {"vorzakh-demo 1\nkey Up x0\n", "line 2: \"x0\" is not a key option"},
        {"vorzakh-demo 1\nkey Up\norigin 5\n", "line 3: \"origin\" belongs before the first event"},
        {"vorzakh-demo 1\ntype abc\n", "line 2: expected type \"TEXT\""},
        {"vorzakh-demo 1\ntype \"abc\n", "line 2: a quoted text is not closed"},
        {"vorzakh-demo 1\ntype \"a\tb\"\n", "line 2: the text has a control character"},
        {"vorzakh-demo 1\nanswer Maybe\n", "line 2: expected answer Yes, No or OK"},
        {"vorzakh-demo 1\nwait -5\n", "line 2: expected wait MILLISECONDS"},
        {"vorzakh-demo 1\n@x key Up\n", "line 2: expected \"@MILLISECONDS\""},
        {"vorzakh-demo 1\n@5\n", "line 2: a time without an event"},
        {"vorzakh-demo 1\nwarp 5,1,1\n", "line 2: expected \"warp LEVEL,ROW,COLUMN\""},
        {"vorzakh-demo 1\nhero money=x\n", "line 2: expected money=NUMBER"},
        {"vorzakh-demo 1\nhero set=8,51\n", "line 2: expected set=SLOT,SLOT..."},
        {"vorzakh-demo 1\nhero clear=\n", "line 2: expected clear=SLOT"},
        {"vorzakh-demo 1\nhero luck=3\n", "line 2: \"luck=3\" is not a hero setting"},
        {"vorzakh-demo 1\nkey Up\nhero str=1\n", "line 3: \"hero\" belongs before"},
        {"vorzakh-demo 1\nclick lsb #x\n", "line 2: a list line is #INDEX or \"TEXT\""},
        // A stray carriage return is a blank, not a control's name.
        {"vorzakh-demo 1\nclick \r\r\n", "line 2: expected click CONTROL"},
        {"vorzakh-demo 1\njump\n", "line 2: \"jump\" is not an event"},
        {"vorzakh-demo 1\nwalk 89,1\n", "line 2: expected walk ROW,COLUMN"},
        {"vorzakh-demo 1\nwalk 3\n", "line 2: expected walk ROW,COLUMN"},
        {"vorzakh-demo 1\n@5 walk 3,3\n", "line 2: a walk goes in when the game is idle"},
        // A few short lines may not spread into unbounded memory: the 500,001st event is refused.
        {"vorzakh-demo 1\nkey Up x100000\nkey Up x100000\nkey Up x100000\nkey Up x100000\n"
         "key Up x100000\nkey Up x1\n",
         "line 7: too many events"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseDemo(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
    // A zero byte is named on its own line, wherever it is.
    for (const auto& [text, line] : std::vector<std::pair<std::string, std::string>>{
             {std::string("\0vorzakh-demo 1\n", 16), "line 1: "},
             {std::string("vorzakh-demo 1\nkey Up\n\0\n", 24), "line 3: "},
             {std::string("vorzakh-demo 1\r\n\r\nkey Up\r\nkey D\0wn\r\n", 37), "line 4: "}}) {
        std::string error;
        EXPECT_FALSE(ParseDemo(text, &error));
        EXPECT_EQ(error.rfind(line, 0), 0u) << error;
        EXPECT_NE(error.find("zero bytes"), std::string::npos);
    }
}

TEST(DemoText, ACutOrScrambledDemoIsRefusedWithALineOrReadWhole) {
    const std::string good =
        "vorzakh-demo 1\norigin 5\nargs \"/nointro\"\nwarp 1,2,3\n@10 key Right x2\n"
        "type \"ab\"\nclick lsbGameSaves \"My Game\"\nanswer Yes\nwait 40\ndump a.json\n";
    std::uint32_t rnd = 12345;
    auto next = [&rnd] { return rnd = rnd * 1103515245u + 12345u; };
    for (int i = 0; i < 400; ++i) {
        std::string text = good.substr(0, next() % (good.size() + 1));  // cut anywhere
        for (int k = 0; k < i % 4; ++k)                                 // and scramble a few bytes
            if (!text.empty()) text[next() % text.size()] = static_cast<char>(next() % 256);
        std::string error;
        const auto demo = ParseDemo(text, &error);
        if (!demo) {
            EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
        }
    }
}

TEST(DemoText, RecordedInputsReadBackTheSame) {
    std::vector<Input> inputs;
    auto key = [](std::int16_t code, int ascii, std::int16_t shift) {
        Input in;
        in.kind = Input::Kind::Key;
        in.key_code = code;
        in.ascii = ascii;
        in.shift = shift;
        return in;
    };
    inputs.push_back(key(38, -1, 0));
    inputs.push_back(key(13, 13, 0));
    inputs.push_back(key('Q', 'q', 0));
    inputs.push_back(key('Q', 'Q', 1));
    inputs.push_back(key('7', '&', 1));
    inputs.push_back(key(189, '_', 1));  // not a named key: written raw
    inputs.push_back(key(16, -1, 1));
    inputs.push_back(key('A', 'a', 2));  // Ctrl
    Input click;
    click.kind = Input::Kind::Click;
    click.control = "lsbGameSaves";
    click.index = 3;
    inputs.push_back(click);
    click.kind = Input::Kind::DblClick;
    click.form = "frmHelp";
    click.control = "cmdClose";
    click.index = -1;
    inputs.push_back(click);
    Input answer;
    answer.kind = Input::Kind::Answer;
    answer.answer = BoxAnswer::Ok;
    inputs.push_back(answer);
    Input focus;
    focus.kind = Input::Kind::Focus;
    focus.control = "txtAnswer";
    inputs.push_back(focus);
    Input activate;
    activate.kind = Input::Kind::Activate;
    inputs.push_back(activate);

    DemoHeader h;
    h.origin = 99;
    h.args = {"/nointro", "a \"b\""};
    h.warp = Warp{3, 4, 5};
    h.hero = {"money=100", "set=8,24", "clear=0"};
    std::string text = FormatHeader(h);
    for (std::size_t i = 0; i < inputs.size(); ++i)
        text += FormatEvent(static_cast<std::int64_t>(10 * i), inputs[i]) + "\n";
    std::string error;
    const auto demo = ParseDemo(text, &error);
    ASSERT_TRUE(demo) << error << "\n" << text;
    EXPECT_EQ(demo->header.args, h.args);
    EXPECT_EQ(demo->header.warp->column, 5);
    EXPECT_EQ(demo->header.hero, h.hero);
    ASSERT_EQ(demo->events.size(), inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const Input& a = inputs[i];
        const Input& b = demo->events[i].input;
        SCOPED_TRACE(FormatEvent(0, a));
        EXPECT_EQ(*demo->events[i].at, static_cast<std::int64_t>(10 * i));
        EXPECT_EQ(b.kind, a.kind);
        EXPECT_EQ(b.form, a.form);
        EXPECT_EQ(b.control, a.control);
        EXPECT_EQ(b.index, a.index);
        EXPECT_EQ(b.key_code, a.key_code);
        EXPECT_EQ(b.shift, a.shift);
        EXPECT_EQ(b.ascii, a.ascii);
        EXPECT_EQ(b.answer, a.answer);
    }
}

}  // namespace
}  // namespace vz

namespace vz {
namespace {

// A walk's way on a small drawn board ('.' floor, '#' wall, 'x' pit, '~' lava, 'L' ladder,
// 'S' start, 'G' goal); the rest of the level is wall.
std::vector<BoardCell> WalkOn(const std::vector<std::string>& rows, int level = 1) {
    BoardCell from, to;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
            if (rows[r][c] == 'S') from = {r + 1, c + 1};
            if (rows[r][c] == 'G') to = {r + 1, c + 1};
        }
    return PlanWalk(level, from, to, [&rows](int row, int column) {
        if (row > static_cast<int>(rows.size()) || column > static_cast<int>(rows[0].size()))
            return 1;
        switch (rows[row - 1][column - 1]) {
            case '.':
            case 'S':
                return 2;
            case 'x':
                return 26;
            case '~':
                return 16;
            case 'L':
                return 44;
            case 'G':
                return 1;  // the goal may be anything: a person, an item, a gate
            case 'H':
                return 28;
            default:
                return 1;
        }
    });
}

TEST(DemoWalk, TakesTheShortestSafeWay) {
    // Straight on when nothing is in the way; the goal itself may be a wall.
    EXPECT_EQ(WalkOn({"S..G"}).size(), 3u);
    // Around a pit and a ladder rather than over them.
    EXPECT_EQ(WalkOn({"S.x.G", "..L..", "....."}).size(), 8u);
    // Through lava only when nothing else leads there.
    const auto lava = WalkOn({"S~G"});
    ASSERT_EQ(lava.size(), 2u);
    EXPECT_EQ(lava[0], (BoardCell{1, 2}));
    EXPECT_EQ(WalkOn({"S~.G", ".##.", "...."}).size(), 7u);
    // A chest is walked over, except on level 3, where that code is the hot block.
    EXPECT_EQ(WalkOn({"SHG"}, 2).size(), 2u);
    EXPECT_TRUE(WalkOn({"SHG"}, 3).empty());
    // No way at all.
    EXPECT_TRUE(WalkOn({"S#.G"}).empty());
    EXPECT_TRUE(WalkOn({"Sx.G"}).empty());
}

}  // namespace
}  // namespace vz
