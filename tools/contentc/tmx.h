// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The Vorzakh's Ascent developers
//
// Boards as Tiled maps: one orthogonal tile layer of 104 x 88 cells over one of the game's
// tilesets, in which tile id (code + 255) mod 256 is the tile code, so code 1 is the sheet's
// first icon and code 0 the tileset's last tile.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vz::contentc {

constexpr int kTmxColumns = 104;
constexpr int kTmxRows = 88;
// The game's tilesets: 256 tiles of 64 x 48 pixels in 20 columns, 1-pixel gutters between.
constexpr int kTileWidth = 64;
constexpr int kTileHeight = 48;
constexpr int kTileColumns = 20;
constexpr int kTileCount = 256;
constexpr int kTileRowsInImage = (kTileCount + kTileColumns - 1) / kTileColumns;
constexpr int kTilesetImageWidth = kTileColumns * (kTileWidth + 1) - 1;
constexpr int kTilesetImageHeight = kTileRowsInImage * (kTileHeight + 1) - 1;
// Our tilesets' names (and their files' stems) start with this; another tileset is refused.
inline constexpr std::string_view kTilesetPrefix = "vorzakh-";

constexpr int tileOfCode(int code) {
    return (code + kTileCount - 1) % kTileCount;
}
constexpr int codeOfTile(int tile) {
    return (tile + 1) % kTileCount;
}

// The cells of a Tiled map, row by row (104 x 88 codes). Reads CSV, base64 and XML tile
// layers; a compressed layer, another size or orientation, another tileset, an empty,
// flipped or out-of-range tile are refused with a SourceError naming `name` and the line.
std::vector<std::uint8_t> readTmxCells(const std::string& name, std::string_view text);

// The map of a board: CSV layer, tileset file `tilesetFile` at firstgid 1.
std::string writeTmx(const std::vector<std::uint8_t>& cells, const std::string& tilesetFile);

// A tileset over the picture `imageFile` (kTilesetImageWidth x kTilesetImageHeight); each tile
// carries its code and, where the legend gives one, its description as properties.
std::string writeTsx(const std::string& name, const std::string& imageFile,
                     const std::map<int, std::string>& descriptions);

}  // namespace vz::contentc
