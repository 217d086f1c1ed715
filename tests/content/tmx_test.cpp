// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The Vorzakh's Ascent developers
//
// Boards through Tiled maps: the writer and reader agree on every code, the encodings Tiled
// writes read the same, a "cells" board compiles exactly as its text map, and a damaged or
// foreign map is refused with the file, the line and the fault.
#include "tmx.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "test_support.h"

namespace vz::contentc::test {
namespace {

namespace fs = std::filesystem;
// A board is 104 columns by 88 rows, one byte per cell, so every cell vector here and every CSV
// layer the reader accepts holds 9152 entries; the "too few cells" case expects that number in its
// message.
constexpr std::size_t kCells = 104 * 88;

// Every code 0-255 somewhere, so a shift in the id <-> code mapping shows.
std::vector<std::uint8_t> allCodes() {
    std::vector<std::uint8_t> cells(kCells);
    // Because 7 is odd, i * 7 % 256 runs through all 256 codes in each stretch of 256 cells: cells
    // 0, 1, 2 hold 0, 7, 14, and cell 37 holds 259 % 256 = 3. Over 9152 cells each code appears at
    // least 35 times.
    for (std::size_t i = 0; i < kCells; ++i) cells[i] = static_cast<std::uint8_t>(i * 7 % 256);
    return cells;
}

// Only the first occurrence is replaced. If the pattern is absent, the throw makes the test fail
// outright instead of quietly testing the unchanged good map.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at == std::string::npos) throw std::runtime_error("no \"" + from + "\" in the map");
    return text.replace(at, from.size(), to);
}

std::string base64(const std::vector<std::uint8_t>& bytes) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Each pass packs up to three bytes into the top 24 bits of v and emits four 6-bit indices.
    // For the 36608 little-endian bytes below, 36608 = 3 × 12202 + 2, so the last group holds two
    // bytes and ends in a single '='.
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t v = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= bytes[i + 2];
        out += abc[(v >> 18) & 63];
        out += abc[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? abc[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? abc[v & 63] : '=';
    }
    return out;
}

// The map with its CSV data swapped for `data` (the <data ...> element as a whole).
std::string withData(const std::string& tmx, const std::string& data) {
    // Cuts from the first "  <data" (its two leading spaces included) to just past the first
    // "</data>", whose 7 characters the + 7 skips. The replacement must therefore carry its own
    // indentation. This assumes the single <data> element that writeTmx writes.
    const auto from = tmx.find("  <data");
    const auto to = tmx.find("</data>") + 7;
    return tmx.substr(0, from) + data + tmx.substr(to);
}

TEST(TiledMap, EveryCodeSurvivesWriterAndReaderInEachEncodingTiledWrites) {
    const auto cells = allCodes();
    const std::string csv = writeTmx(cells, "vorzakh-icons1.tsx");
    EXPECT_EQ(readTmxCells("m.tmx", csv), cells);

    std::vector<std::uint8_t> le;
    std::string xml = "<data>\n";
    for (auto code : cells) {
        // Gid 0 means an empty cell, and the tileset starts at gid 1, so a code's gid is its tile
        // index plus one.
        const int gid = 1 + tileOfCode(code);
        // Byte b holds bits 8b to 8b + 7 of the gid, lowest first: gid 258 gives 2, 1, 0, 0.
        for (int b = 0; b < 4; ++b) le.push_back(static_cast<std::uint8_t>(gid >> (8 * b)));
        xml += "   <tile gid=\"" + std::to_string(gid) + "\"/>\n";
    }
    EXPECT_EQ(readTmxCells("m.tmx", withData(csv, "<data encoding=\"base64\">\n   " + base64(le) +
                                                      "\n  </data>")),
              cells);
    EXPECT_EQ(readTmxCells("m.tmx", withData(csv, xml + "</data>")), cells);

    // A tileset at another firstgid, embedded under our name, as Tiled may write it.
    std::string shifted = replaced(csv, "<tileset firstgid=\"1\" source=\"vorzakh-icons1.tsx\"/>",
                                   "<tileset firstgid=\"5\" name=\"vorzakh-icons3\"></tileset>");
    // With the tileset at firstgid 5 each gid is 5 + tile, so a reader assuming firstgid 1 would
    // land every cell four codes off. Commas separate the cells, with none after the last.
    std::string data;
    for (std::size_t i = 0; i < kCells; ++i)
        data += std::to_string(5 + tileOfCode(cells[i])) + (i + 1 < kCells ? "," : "");
    EXPECT_EQ(
        readTmxCells("m.tmx", withData(shifted, "<data encoding=\"csv\">" + data + "</data>")),
        cells);
}

// One refused map: the text handed to readTmxCells, the line its SourceError must report, and a
// piece of text its message must contain.
struct BadMap {
    const char* name;
    std::string text;
    int line;
    std::string fragment;
};

std::vector<BadMap> badMaps() {
    std::vector<std::uint8_t> floor(kCells, 2);
    const std::string good = writeTmx(floor, "vorzakh-icons1.tsx");  // data on lines 6-93
    // Every cell gets gid "2" except `index`, which gets `gid`. Indexes count from 0 while
    // messages count from 1: index 105 is row 105 / 104 + 1 = 2, column 105 % 104 + 1 = 2, and it
    // is reported as cell 106.
    auto cellData = [&](std::size_t index, const std::string& gid) {
        std::string data;
        for (std::size_t i = 0; i < kCells; ++i)
            data += (i == index ? gid : std::string("2")) + (i + 1 < kCells ? "," : "");
        return withData(good, "  <data encoding=\"csv\">" + data + "</data>");
    };
    // Expected lines follow the written layout: 1 for text before any root, 2 for the <map>
    // attributes, 3 for the tileset, 4 for the layer, 5 for the <data> element, and 96 where the
    // extra layer is inserted in front of </map>. 0x80000003 sets the top bit, one of Tiled's flip
    // flags.
    return {
        {"not XML at all", "PNG\x89 garbage", 1, "text outside the root element"},
        {"cut short", good.substr(0, good.size() / 2), 5, "<data> is never closed"},
        {"another root", "<?xml version=\"1.0\"?>\n<tileset/>\n", 2, "not a Tiled map"},
        {"wrong size",
         replaced(good, "width=\"104\" height=\"88\" tilewidth",
                  "width=\"100\" height=\"88\" tilewidth"),
         2, "100 x 88 cells; a board is 104 x 88"},
        {"isometric", replaced(good, "orthogonal", "isometric"), 2, "orientation is isometric"},
        {"infinite", replaced(good, "infinite=\"0\"", "infinite=\"1\""), 2, "infinite"},
        {"zlib layer",
         withData(good, "  <data encoding=\"base64\" compression=\"zlib\">eJw=</data>"), 5,
         "compressed (zlib); set Map > Map Properties > Tile Layer Format to CSV"},
        {"unknown encoding", withData(good, "  <data encoding=\"hex\">00</data>"), 5,
         "encoding \"hex\" is not known"},
        {"foreign tileset", replaced(good, "vorzakh-icons1.tsx", "../dungeon/walls.tsx"), 3,
         "the tileset \"walls.tsx\" is not one of the game's"},
        {"two tile layers",
         replaced(good, "</map>",
                  "<layer id=\"2\" name=\"x\" width=\"104\" height=\"88\"/>\n</map>"),
         96, "a second tile layer"},
        {"too few cells", withData(good, "  <data encoding=\"csv\">2,2,2</data>"), 5,
         "holds 3 cells, not 9152"},
        {"gid past the tileset", cellData(105, "257"), 5,
         "cell 106 (row 2, column 2) holds gid 257, outside the tileset's 256 tiles"},
        {"flipped tile", cellData(0, std::to_string(0x80000003u)), 5,
         "cell 1 (row 1, column 1) is flipped or rotated"},
        {"empty cell", cellData(9151, "0"), 5, "cell 9152 (row 88, column 104) is empty"},
        {"letter in the CSV", cellData(3, "x"), 5, "'x' in the CSV tile data"},
        {"damaged base64", withData(good, "  <data encoding=\"base64\">AA*A</data>"), 5,
         "base64 tile data is damaged"},
        {"unknown entity", replaced(good, "name=\"cells\"", "name=\"&bogus;\""), 4,
         "the entity &bogus; is not known"},
        {"stray brackets", "<map>" + std::string(100, '<'), 1, "expected a name"},
        {"deep nesting",
         "<map>\n" +
             [] {
                 std::string s;
                 for (int i = 0; i < 40; ++i) s += "<g>";
                 return s;
             }(),
         2, "nested more than 32 deep"},
    };
}

// GoogleTest finds this through argument-dependent lookup, so a failing case is named by its
// description instead of a dump of the struct.
void PrintTo(const BadMap& bad, std::ostream* os) {
    *os << bad.name;
}

class DamagedMap : public testing::TestWithParam<BadMap> {};

// The read must throw SourceError. If it returns, FAIL marks the case failed; any other exception
// escapes the catch and is reported as an error.
TEST_P(DamagedMap, IsRefusedWithTheFileTheLineAndTheFault) {
    const BadMap& bad = GetParam();
    try {
        readTmxCells("edit/level1.tmx", bad.text);
        FAIL() << "read without an error";
    } catch (const SourceError& e) {
        EXPECT_EQ(e.file(), "edit/level1.tmx");
        EXPECT_EQ(e.line(), bad.line) << e.what();
        EXPECT_NE(std::string(e.what()).find(bad.fragment), std::string::npos) << e.what();
    }
}

// Parameter names may hold only letters, digits and underscores, so every other character becomes
// '_': "not XML at all" becomes not_XML_at_all.
INSTANTIATE_TEST_SUITE_P(Table, DamagedMap, testing::ValuesIn(badMaps()),
                         [](const testing::TestParamInfo<BadMap>& info) {
                             std::string n;
                             for (char c : std::string(info.param.name))
                                 n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return n;
                         });

class CellsBoard : public testing::Test {
  protected:
    void SetUp() override {
        // One folder per test name keeps tests from sharing files. It is removed first in case an
        // earlier run left it behind, and again in TearDown.
        dir_ = fs::temp_directory_path() /
               ("vz_tmx_" +
                std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "maps");
    }
    void TearDown() override { fs::remove_all(dir_); }
    void put(const fs::path& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    // The board is always b.board at the top of the folder. A "cells maps/edit.tmx" line finds the
    // map written under dir_/maps, so the map path is taken from the board's folder.
    std::vector<Output> compile(const std::string& board) {
        put("b.board", board);
        return compileSource(Source::load(dir_ / "b.board"), ".board", loadRelative);
    }
    fs::path dir_;
};

TEST_F(CellsBoard, CompilesAsItsTextMapWithSetAndCheckLinesAndTheLegendsDescriptions) {
    // A text map with a wall ring, and the same cells as a Tiled map beside it.
    std::string text;
    std::vector<std::uint8_t> cells;
    for (int r = 0; r < 88; ++r) {
        std::string row;
        for (int c = 0; c < 104; ++c) {
            // Walls ('#', code 1) form the outer ring and floor ('.', code 2) fills the inside;
            // the same codes go row by row into `cells` for the Tiled map.
            const bool wall = r == 0 || r == 87 || c == 0 || c == 103;
            row += wall ? '#' : '.';
            cells.push_back(wall ? 1 : 2);
        }
        text += row + "\n";
    }
    put("maps/edit.tmx", writeTmx(cells, "vorzakh-icons1.tsx"));
    const std::string head =
        "board Resources/Cata1.brd\ntile # 1 wall\ntile . 2 floor\ntile , 2 floor\n"
        "tile $ 28 chest of coins\n";
    // "set 5,6 28" names row 5, column 6, counting from 1. In the row-major output of 104 bytes
    // per row that is index 4 × 104 + 5, which is read below.
    const std::string tail = "set 5,6 28\ncheck 5,6 28\ncheck 1,1 1\n";
    const auto fromText = compile(head + "map\n" + text + tail);
    const auto fromTiled = compile(head + "cells maps/edit.tmx\n" + tail);
    ASSERT_EQ(fromTiled.size(), 1u);
    EXPECT_EQ(fromTiled[0].bytes, fromText[0].bytes);
    EXPECT_EQ(fromTiled[0].bytes[4 * 104 + 5], 28);
    EXPECT_EQ(fromTiled[0].descriptions,
              (std::map<int, std::string>{{1, "wall"}, {2, "floor"}, {28, "chest of coins"}}));
    // A "cells" line stands for all the cells, so its range is that one line, while the text map's
    // range runs to 6 + 88 = 94.
    EXPECT_EQ(fromTiled[0].cellsFirstLine, 6);
    EXPECT_EQ(fromTiled[0].cellsLastLine, 6);
    EXPECT_EQ(fromText[0].cellsLastLine, 6 + 88);

    // A check against the Tiled cells fails at the check's line, as with a text map.
    try {
        compile(head + "cells maps/edit.tmx\ncheck 2,2 1\n");
        FAIL() << "a wrong check passed";
    } catch (const SourceError& e) {
        EXPECT_EQ(e.line(), 7) << e.what();
    }
    // A fault in the map names the map, not the board.
    put("maps/edit.tmx",
        replaced(writeTmx(cells, "vorzakh-icons1.tsx"), "orthogonal", "hexagonal"));
    try {
        compile(head + "cells maps/edit.tmx\n");
        FAIL() << "a hexagonal map was read";
    } catch (const SourceError& e) {
        // Only the file name is compared, because the full path depends on the temporary folder.
        EXPECT_EQ(fs::path(e.file()).filename(), "edit.tmx");
        EXPECT_NE(std::string(e.what()).find("orientation is hexagonal"), std::string::npos);
    }
    put("maps/edit.tmx", writeTmx(cells, "vorzakh-icons1.tsx"));
    for (const auto& [board, fragment] : std::vector<std::pair<std::string, std::string>>{
             {head + "cells maps/missing.tmx\n", "cannot open the Tiled map"},
             {head + "cells maps/edit.tmx\nfill 2\n", "already has its cells"}}) {
        try {
            compile(board);
            FAIL() << board;
        } catch (const SourceError& e) {
            EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace vz::contentc::test
