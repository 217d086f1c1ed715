// Malformed sources are refused with "file:line: what is wrong", so the build stops at the
// offending line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "test_support.h"

namespace vz::contentc::test {
namespace {

// A blank icon of twelve rows of sixteen dots, used as valid filler in sheet sources.
const std::string kIcon = rows(12, std::string(16, '.'));
// The smallest legend a board needs: '.' stands for tile code 2.
const std::string kLegend = "tile . 2\n";

// One table row: a test name, the source extension, the source text, the line the error must point
// to, and a fragment its message must contain.
struct BadSource {
    const char* name;
    std::string extension;
    std::string text;
    int line;
    std::string fragment;
};

// Builds a full map of 88 rows of 104 dots, then swaps in the given row. badRow counts from one.
std::vector<std::string> boardLines(int badRow, const std::string& row) {
    std::vector<std::string> out(88, std::string(104, '.'));
    out[static_cast<std::size_t>(badRow - 1)] = row;
    return out;
}
std::string boardWithRow(int badRow, const std::string& row) {
    std::string text = "board Resources/Test.brd\n" + kLegend + "map\n";
    for (const auto& r : boardLines(badRow, row)) text += r + "\n";
    return text;
}

std::vector<BadSource> badSources() {
    std::string shortBoard =
        "board Resources/Test.brd\n" + kLegend + "map\n" + rows(87, std::string(104, '.'));
    return {
        {"unknown section", ".board", "# comment\nsheet Resources/x.bmp\n", 2,
         "expected a section"},
        {"empty file", ".texts", "# nothing\n", 1, "holds no section"},
        {"output outside the folder", ".board", "board ../Cata1.brd\n", 1,
         "inside the program folder"},
        {"absolute output", ".board", "board /Cata1.brd\n", 1, "must be relative"},
        {"short map row", ".board", boardWithRow(5, std::string(103, '.')), 3 + 5,
         "103 characters, expected 104"},
        {"character without tile", ".board",
         boardWithRow(7, std::string(50, '.') + "Z" + std::string(53, '.')), 3 + 7,
         "column 51: the character 'Z'"},
        {"map ends early", ".board", shortBoard, 90, "before map row 88"},
        {"map row 89", ".board",
         boardWithRow(1, std::string(104, '.')) + std::string(104, '#') + "\n", 92,
         "more than 88 rows"},
        {"tile given twice", ".board", "board R/T.brd\ntile . 2\ntile . 3\n", 3,
         "already given at line 2"},
        {"tile code too large", ".board", "board R/T.brd\ntile . 256\n", 2, "0 to 255"},
        {"board without map", ".board", "board R/T.brd\ntile . 2\n", 1, "has no map"},
        {"fill after a fill", ".board", "board R/T.brd\nfill 2\nfill 3\n", 3, "already has"},
        {"rect corners swapped", ".board", "board R/T.brd\nfill 2\nrect 5,5 4,6 1\n", 3,
         "south-east"},
        {"set without code", ".board", "board R/T.brd\nfill 2\nset 5,5\n", 3,
         "expected \"set ROW,COLUMN CODE\""},
        {"failed check", ".board", boardText(kLegend, {}, "check 29,20 1\n"), 3,
         "holds 2, expected 1"},
        {"row out of range", ".board", boardText(kLegend, {}, "check 89,1 2\n"), 3,
         "the row must lie in 1 to 88"},
        {"icon number out of range", ".sheet", "sheet R/i.bmp\nicon 81\n" + kIcon, 2, "1 to 80"},
        {"icon row width", ".sheet", "sheet R/i.bmp\nicon 3\n" + std::string(17, '.') + "\n", 3,
         "16 or 64 characters"},
        {"icon colour", ".sheet",
         "sheet R/i.bmp\nicon 3\n" + rows(4, std::string(16, '.')) + "...G" + std::string(12, '.') +
             "\n",
         7, "column 4: 'G' is not a colour"},
        {"icon drawn twice", ".sheet", "sheet R/i.bmp\nicon 3\n" + kIcon + "icon 3\n" + kIcon, 15,
         "already drawn at src.sheet:2"},
        {"icon rows end early", ".sheet",
         "sheet R/i.bmp\nicon 3\n" + rows(11, std::string(16, '.')), 13, "row 12 of 12"},
        {"missing include", ".sheet", "sheet R/i.bmp\ninclude gone.icons\n", 2, "cannot find"},
        {"big picture short", ".pictures", "big R/B.Big\n" + rows(31, std::string(32, '.')), 32,
         "row 32 of 32"},
        {"pattern row width", ".pictures", "pattern R/p.ico\n" + std::string(17, '7') + "\n", 2,
         "17 characters, expected 16"},
        {"text after pattern", ".pictures",
         "pattern R/p.ico\n" + rows(12, std::string(16, '7')) + "7777\n", 14, "unexpected line"},
        {"line too long", ".texts", "signs R/s.DAT\nsign 1\n\"" + std::string(41, 'x') + "\"\n", 3,
         "41 characters, at most 40"},
        {"unquoted text", ".texts", "signs R/s.DAT\nsign 1\nhello\n", 3, "in double quotes"},
        {"open quote", ".texts", "signs R/s.DAT\nsign 1\n\"hello\n", 3, "closing quote"},
        {"five sign lines", ".texts", "signs R/s.DAT\nsign 1\n" + rows(5, "\"a\""), 7,
         "at most 4 lines"},
        {"control character", ".texts", "signs R/s.DAT\nsign 1\n\"a\tb\"\n", 3, "printable ASCII"},
        {"sign cell twice", ".texts", "signs R/s.DAT\nsign 2,1\nsign 105\n", 3,
         "already has a record at line 2"},
        {"question without answer", ".texts", "questions R/q.DAT\n\nquestion 5\n\"a\"\n", 3,
         "has no answer"},
        {"answer in small letters", ".texts", "questions R/q.DAT\nquestion 5\nanswer \"Man\"\n", 3,
         "must be in capitals"},
        {"line after answer", ".texts", "questions R/q.DAT\nquestion 5\nanswer \"A\"\n\"b\"\n", 4,
         "text lines come before the answer"},
        {"record before header", ".texts", "questions R/q.DAT\n\"a\"\n", 2,
         "expected \"question\""},
        {"unknown story", ".texts", "oracle R/o.DAT\npage DRAGON\n", 2, "a keyword such as DEMON"},
        {"story split", ".texts", "oracle R/o.DAT\npage KEY\npage RING\npage KEY\n", 4,
         "earlier page is at line 2"},
        {"four page lines", ".texts", "oracle R/o.DAT\npage 1\n" + rows(4, "\"a\""), 6,
         "at most 3 lines"},
        {"script too short", ".texts", "traps R/t.DAT\nbuttons 7\nred 1|2|3|4|5|6\n", 3,
         "seven numbers"},
        {"script number", ".texts", "traps R/t.DAT\nbuttons 7\nred 1|2|3|4|5|6|256\n", 3,
         "0 to 255"},
        {"missing button", ".texts",
         "traps R/t.DAT\nbuttons 7\nred 0|0|0|0|0|0|0\nblue 0|0|0|0|0|0|0\n", 2,
         "no yellow script"},
        {"buttons twice", ".texts", "traps R/t.DAT\nbuttons 7\nbuttons 7\n", 3,
         "already has buttons"},
        {"map colour range", ".texts", "mapcolours I.txt\n1;16\n", 2,
         "the colour must lie in 0 to 15"},
        {"map colour twice", ".texts", "mapcolours I.txt\n1;7\n01;3\n", 3,
         "already has a colour at line 2"},
        {"map colour form", ".texts", "mapcolours I.txt\n1 7\n", 2, "CODE;COLOUR"},
        {"tone without pitch", ".sounds", "wave R/w.wav\ntone ms=10\n", 2, "needs hz="},
        {"unknown setting", ".sounds", "wave R/w.wav\nnoise ms=10 pitch=3\n", 2,
         "no setting \"pitch\""},
        {"pitch above half the rate", ".sounds", "wave R/w.wav rate=8000\ntone ms=10 hz=5000\n", 2,
         "hz must lie"},
        {"odd sample size", ".sounds", "wave R/w.wav bits=12\nsilence ms=5\n", 1,
         "bits must be 8 or 16"},
        {"wave without segments", ".sounds", "wave R/w.wav\n", 1, "no segment"},
        {"bad number", ".sounds", "wave R/w.wav\ntone ms=ten hz=100\n", 2, "ms must be a number"},
        {"unknown drawing", ".canvas", "canvas R/c.bmp 4 4 0\ncircle 1 1 1 0\n", 2,
         "expected colour, rect"},
        {"undeclared pixel", ".canvas", "canvas R/c.bmp 4 4 0\npixels 0 0 1\n0-\nend\n", 3,
         "column 2: '-' is neither"},
        {"pixels without end", ".canvas", "canvas R/c.bmp 4 4 0\npixels 0 0 1\n00\n", 3, "\"end\""},
        {"glyph missing", ".canvas", "canvas R/c.bmp 4 4 0\ntext 0 0 1 15 \"A~\"\n", 2, "no '~'"},
        {"bad colour", ".canvas", "canvas R/c.bmp 4 4 0\nrect 0 0 1 1 1,2\n", 2,
         "palette index or R,G,B"},
    };
}

// Names the case in test output instead of dumping its bytes.
void PrintTo(const BadSource& bad, std::ostream* os) {
    *os << bad.name;
}

// Parameterised over badSources(); each table row becomes its own named test case.
class MalformedSource : public testing::TestWithParam<BadSource> {};

// compileText must throw SourceError. A normal return fails the case at FAIL, and any other
// exception escapes the catch and fails it too.
TEST_P(MalformedSource, IsRefusedAtItsLine) {
    const BadSource& bad = GetParam();
    try {
        compileText(bad.extension, bad.text);
        FAIL() << "accepted a malformed source";
    } catch (const SourceError& e) {
        // The message must begin with the name compileText gives the source ("src" plus the
        // extension), the line and ": ". For example, "src.board:8: " for the short map row.
        std::string where = "src" + bad.extension + ":" + std::to_string(bad.line) + ": ";
        EXPECT_EQ(std::string(e.what()).substr(0, where.size()), where) << e.what();
        EXPECT_NE(std::string(e.what()).find(bad.fragment), std::string::npos) << e.what();
    }
}

// Test names may hold only letters, digits and underscores, so every other character of the case
// name becomes '_'; "map row 89" becomes map_row_89.
INSTANTIATE_TEST_SUITE_P(Table, MalformedSource, testing::ValuesIn(badSources()),
                         [](const testing::TestParamInfo<BadSource>& info) {
                             std::string name;
                             // The cast to unsigned char keeps isalnum from receiving a negative
                             // value, which is undefined for non-ASCII bytes.
                             for (char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// An error inside an included file carries that file's name and a line counted within it. Icon 0
// is on the second line of a.icons, after a blank first line.
TEST(SheetInclude, ErrorsNameTheIncludedFile) {
    try {
        compileText(".sheet", "sheet R/i.bmp\ninclude a.icons\n", {{"a.icons", "\nicon 0\n"}});
        FAIL() << "accepted icon 0";
    } catch (const SourceError& e) {
        EXPECT_EQ(e.file(), "a.icons");
        EXPECT_EQ(e.line(), 2);
    }
}

// a.icons and b.icons include each other; the compiler must stop with a SourceError instead of
// recursing without end.
TEST(SheetInclude, CycleIsRefused) {
    EXPECT_THROW(compileText(".sheet", "sheet R/i.bmp\ninclude a.icons\n",
                             {{"a.icons", "include b.icons\n"}, {"b.icons", "include a.icons\n"}}),
                 SourceError);
}

// A scratch content folder on disk, removed afterwards.
class ContentFolder : public testing::Test {
  protected:
    // The folder name carries the test's name so no two tests share a folder, and anything left
    // from an earlier run is removed before the source folder is made.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("vz_contentc_" +
                std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "src");
    }
    // Removes the whole scratch tree, including any outputs the tool wrote.
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / "src" / name) << text;
    }
    std::filesystem::path dir_;
};

TEST_F(ContentFolder, TwoSectionsWritingOneFileAreRefused) {
    write("a.texts", "mapcolours Icon2Map1.txt\n1;7\n");
    write("b.texts", "\nmapcolours Icon2Map1.txt\n1;8\n");
    try {
        compileDirectory(dir_ / "src");
        FAIL() << "accepted two writers of one file";
    } catch (const SourceError& e) {
        EXPECT_EQ(e.line(), 2);
        EXPECT_NE(std::string(e.what()).find("b.texts:2: \"Icon2Map1.txt\" is already written by"),
                  std::string::npos)
            << e.what();
    }
}

// Runs the built tool as its own process with stderr sent to a file, so the test sees exactly what
// a build would print.
TEST_F(ContentFolder, ToolReportsTheLineOnStderrAndFails) {
    write("ok.texts", "mapcolours Icon2Map1.txt\n1;7\n");
    write("bad.sounds", "wave Resources/FX/a.wav\n\ntone ms=5\n");
    // A file with an unknown extension lies among the sources and must not cause an error of its
    // own.
    write("notes.txt", "not a content source, left alone\n");
    std::string command = std::string("\"") + VZ_CONTENTC_PATH + "\" \"" + (dir_ / "src").string() +
                          "\" \"" + (dir_ / "out").string() + "\" 2>\"" +
                          (dir_ / "err.txt").string() + "\"";
    // Only a non-zero shell status is required; its exact value is not checked.
    int status = std::system(command.c_str());
    EXPECT_NE(status, 0);
    std::stringstream err;
    err << std::ifstream(dir_ / "err.txt").rdbuf();
    // On disk the message names the source by its full path, not by the short "src" name used for
    // in-memory text.
    EXPECT_NE(err.str().find((dir_ / "src" / "bad.sounds").string() + ":3: \"tone\" needs hz="),
              std::string::npos)
        << err.str();
    // Even the valid ok.texts produced no file: a failure anywhere leaves the output folder
    // without outputs.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out" / "Icon2Map1.txt"));  // nothing half-written
}

TEST_F(ContentFolder, ToolWritesEveryOutputOfAGoodFolder) {
    write("maps.texts", "mapcolours Icon2Map1.txt\n1;7\n");
    write("fx.sounds", "wave Resources/FX/a.wav rate=8000 bits=8\nsilence ms=10\n");
    std::string command = std::string("\"") + VZ_CONTENTC_PATH + "\" \"" + (dir_ / "src").string() +
                          "\" \"" + (dir_ / "out").string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Four bytes: "1;7" and a newline.
    EXPECT_EQ(std::filesystem::file_size(dir_ / "out" / "Icon2Map1.txt"), 4u);
    // A 44-byte header plus 10 ms at 8000 Hz with one byte per sample, which is 80 bytes of data.
    EXPECT_EQ(std::filesystem::file_size(dir_ / "out" / "Resources" / "FX" / "a.wav"), 44u + 80);
}

}  // namespace
}  // namespace vz::contentc::test
