#include "shell/resource_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "platform/bmp.h"
#include "support/temp_dir.h"

namespace vz {
namespace {

std::string Slashes(std::string rel) {
    for (char& c : rel)
        if (c == '\\') c = '/';
    return rel;
}

// A file that passes the check: a bitmap of the size the game draws from, a TrueType tag, or
// bytes of the least length.
std::string GoodFile(const ResourceFile& f) {
    if (f.kind == ResourceFile::Kind::Picture) {
        Image img{f.width, f.height, std::vector<std::uint32_t>(f.width * f.height, 0xFF000000u)};
        const auto bmp = EncodeBmp24(img);
        return std::string(bmp.begin(), bmp.end());
    }
    if (f.kind == ResourceFile::Kind::Font) return std::string("\0\1\0\0", 4) + std::string(8, 0);
    return std::string(f.min_size, '\0');
}

class ResourceSetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const auto& f : Resource_Files()) dir.WriteFile(Slashes(f.path), GoodFile(f));
    }
    test::TempDir dir;
    GameClock clock;
    FileSystem fs{dir.path(), clock};
};

TEST_F(ResourceSetTest, AcceptsACompleteSetAndListsEveryProblemOfAnIncompleteOne) {
    EXPECT_EQ(Resource_Files().size(), 4u * 5 + 2 + 13 + 2 + 2 + 33 + 7 + 2);
    EXPECT_TRUE(Check_Resources(fs).empty());

    std::filesystem::remove(dir / "Resources/Cata3.brd");
    dir.WriteFile("Resources/Big/King.Big", std::string(1000, '\0'));
    const auto problems = Check_Resources(fs);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], "Resources\\Cata3.brd: missing");
    EXPECT_EQ(problems[1], "Resources\\Big\\King.Big: too short (1000 bytes, needs at least 1024)");
}

// Pictures are read by their headers: a sheet that is long enough but of another size or
// depth would show the wrong pictures or black, a window background that is no bitmap a
// window without one. Each is named; a font may be missing (another typeface stands in) but
// not damaged.
TEST_F(ResourceSetTest, NamesAPictureOfTheWrongSizeOrDepthAndADamagedFont) {
    auto bmp = [](int width, int height) {
        const auto b = EncodeBmp24({width, height, std::vector<std::uint32_t>(width * height)});
        return std::string(b.begin(), b.end());
    };
    // An 8-bit bitmap with `colours` entries in its colour table (0: none at all).
    auto bmp8 = [](int width, int height, int colours) {
        const std::uint32_t stride = (width + 3) / 4 * 4, offset = 54 + 4 * colours;
        std::string b(offset + stride * height, '\0');
        auto put = [&](std::size_t at, std::uint32_t v, int n) {
            for (int i = 0; i < n; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
        };
        b[0] = 'B';
        b[1] = 'M';
        put(2, static_cast<std::uint32_t>(b.size()), 4);
        put(10, offset, 4);
        put(14, 40, 4);
        put(18, width, 4);
        put(22, height, 4);
        put(26, 1, 2);
        put(28, 8, 2);
        put(46, colours, 4);
        return b;
    };
    std::string sheet_16bit = bmp(1300, 196);
    sheet_16bit[28] = 16;
    std::string sheet_cut = bmp(1300, 196);
    sheet_cut.resize(sheet_cut.size() - 1);
    std::string sheet_tall = bmp(1300, 196);
    sheet_tall[22] = static_cast<char>(197);  // the height field's low byte
    struct Case {
        const char* file;
        std::optional<std::string> bytes;  // nullopt: removed
        const char* said;                  // "" when nothing is wrong
    };
    const Case cases[] = {
        {"Resources/icons2.bmp", bmp(1280, 196),
         "icons2.bmp: 1280 x 196 pixels, the game draws from 1300 x 196"},
        {"Resources/icons6.bmp", sheet_tall, "icons6.bmp: bitmap data is cut short"},
        {"Resources/icons3.bmp", sheet_16bit, "icons3.bmp: unsupported bits per pixel"},
        {"Resources/icons4.bmp", sheet_cut, "icons4.bmp: bitmap data is cut short"},
        {"Resources/Window/frmMain.bmp", std::string(5000, 'x'), "frmMain.bmp: not a bitmap file"},
        {"Resources/Window/frmHelp.bmp", std::nullopt, "Window\\frmHelp.bmp: missing"},
        {"Resources/Window/frmMain.bmp", bmp8(1192, 760, 0),
         "frmMain.bmp: 8 bits a pixel with no colour table"},
        {"Resources/Window/frmHelp.bmp", bmp8(1192, 760, 256), ""},
        {"Resources/Window/bolt2.bmp", bmp(48, 64), "bolt2.bmp: 48 x 64 pixels"},
        {"Resources/tahomabd.ttf", std::string(100, 'x'), "tahomabd.ttf: not a TrueType font"},
        {"Resources/tahoma.ttf", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string game_path = c.file;
        std::replace(game_path.begin(), game_path.end(), '/', '\\');
        const auto good = fs.Read(game_path);
        ASSERT_TRUE(good);
        if (c.bytes)
            dir.WriteFile(c.file, *c.bytes);
        else
            std::filesystem::remove(dir / c.file);
        const auto problems = Check_Resources(fs);
        dir.WriteFile(c.file, std::string(good->begin(), good->end()));
        if (!*c.said) {
            EXPECT_TRUE(problems.empty());
            continue;
        }
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(c.said), std::string::npos) << problems[0];
    }
}

}  // namespace
}  // namespace vz
