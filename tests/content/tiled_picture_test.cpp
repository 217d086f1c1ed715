// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The Vorzakh's Ascent developers
//
// Tiled draws our maps as the game does: a map and tileset written by the export, drawn by
// Tiled's own tmxrasterizer, show in every cell exactly the tileset's tile for the cell's code,
// and that tile is the sheet's icon (or the tile that shows the number of a code without one).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "pictures.h"
#include "tiled.h"
#include "tmx.h"

namespace vz::levelcheck {
namespace {

namespace fs = std::filesystem;
using contentc::Image;
using contentc::Rgb;

TEST(TiledPicture, TmxRasterizerDrawsEveryCellWithItsCodesTile) {
    if (std::system("command -v tmxrasterizer >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "tmxrasterizer (package tiled) is not installed";
    // A sheet of 80 icons whose every pixel tells its icon and place, so a tile drawn from
    // one pixel off, or another icon, shows.
    Image sheet(1300, 196);
    for (int icon = 0; icon < 80; ++icon)
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                sheet.set(65 * (icon % 20) + x, 49 * (icon / 20) + y,
                          Rgb{static_cast<std::uint8_t>(3 * icon), static_cast<std::uint8_t>(4 * x),
                              static_cast<std::uint8_t>(5 * y)});
    const Image tiles = tilesetImage(sheet);
    std::vector<std::uint8_t> cells(kCells);
    for (std::size_t i = 0; i < cells.size(); ++i)
        cells[i] = static_cast<std::uint8_t>((i * 37 + i / kColumns) % 256);

    const fs::path dir = fs::temp_directory_path() / "vz_tiled_picture_test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto png = encodePng(tiles);
    std::ofstream(dir / "vorzakh-icons1.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::ofstream(dir / "vorzakh-icons1.tsx")
        << contentc::writeTsx("vorzakh-icons1", "vorzakh-icons1.png", {});
    std::ofstream(dir / "m.tmx") << contentc::writeTmx(cells, "vorzakh-icons1.tsx");
    const std::string command = "QT_QPA_PLATFORM=offscreen tmxrasterizer '" +
                                (dir / "m.tmx").string() + "' '" + (dir / "m.bmp").string() +
                                "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const auto bytes = readFile(dir / "m.bmp");
    ASSERT_TRUE(bytes);
    const auto drawn = decodeBmp(*bytes);
    fs::remove_all(dir);
    ASSERT_TRUE(drawn) << "tmxrasterizer wrote no 24-bit bitmap";
    ASSERT_EQ(drawn->width(), kColumns * 64);
    ASSERT_EQ(drawn->height(), kRows * 48);

    int wrongCells = 0;
    std::string first;
    for (int cell = 0; cell < kCells; ++cell) {
        const int tile = contentc::tileOfCode(cells[static_cast<std::size_t>(cell)]);
        const int tx = 65 * (tile % 20), ty = 49 * (tile / 20);
        const int cx = 64 * (cell % kColumns), cy = 48 * (cell / kColumns);
        bool same = true;
        for (int y = 0; y < 48 && same; ++y)
            for (int x = 0; x < 64 && same; ++x)
                same = drawn->at(cx + x, cy + y) == tiles.at(tx + x, ty + y);
        if (!same && wrongCells++ == 0) first = "cell " + std::to_string(cell + 1);
    }
    EXPECT_EQ(wrongCells, 0) << "first at " << first;
    // The tiles are the sheet's icons where it has one, and numbered tiles elsewhere.
    EXPECT_EQ(tiles.at(65 * 7 + 10, 49 * 2 + 20), sheet.at(65 * 7 + 10, 49 * 2 + 20));
    EXPECT_EQ(tiles.at(65 * 4 + 1, 49 * 4 + 1), (Rgb{255, 255, 255}));  // code 85's frame
}

}  // namespace
}  // namespace vz::levelcheck
