// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The Vorzakh's Ascent developers
#include "tiled.h"

#include <cctype>
#include <fstream>
#include <map>
#include <stdexcept>

#include "compile.h"
#include "content_set.h"
#include "pictures.h"
#include "tmx.h"

namespace vz::levelcheck {

namespace fs = std::filesystem;
using contentc::Output;

namespace {

// Compares two names letter by letter, ignoring case, so compiled output paths match boardPath and
// sheetPath however either is capitalised; each char is cast to unsigned char before tolower, and
// names of different length fail at once.
bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Truncates any existing file and checks the stream only after writing, so a failed open or write
// both throw with the path; a path is added to `written` only once its bytes are out.
void write(const fs::path& path, const void* data, std::size_t size,
           std::vector<fs::path>& written) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) throw std::runtime_error("cannot write " + path.string());
    written.push_back(path);
}

void write(const fs::path& path, const std::string& text, std::vector<fs::path>& written) {
    write(path, text.data(), text.size(), written);
}

// The board source with the lines that give its cells replaced by "cells NAME.tmx".
std::string boardWithCells(const Output& board, const std::string& tmxName) {
    // Lines numbered inside [cellsFirstLine, cellsLastLine] are dropped, and a single "cells
    // NAME.tmx" line takes the place of the first of them; if no line falls in that range, no
    // cells line is emitted. Every kept line gets a newline, so the text always ends with one.
    const contentc::Source src = contentc::Source::load(board.file);
    std::string text;
    bool replaced = false;
    for (const auto& line : src.lines()) {
        if (line.number >= board.cellsFirstLine && line.number <= board.cellsLastLine) {
            if (!replaced) text += "cells " + tmxName + "\n";
            replaced = true;
            continue;
        }
        text += line.text + "\n";
    }
    return text;
}

}  // namespace

contentc::Image tilesetImage(const contentc::Image& sheet) {
    using namespace contentc;
    Image image(kTilesetImageWidth, kTilesetImageHeight);
    for (int tile = 0; tile < kTileCount; ++tile) {
        // Tiles sit in a grid with a one-pixel gap, so tile kTileColumns + 1 starts at (kTileWidth
        // + 1, kTileHeight + 1); the sheet is read at the same coordinates, so it must share this
        // layout.
        const int x = (kTileWidth + 1) * (tile % kTileColumns);
        const int y = (kTileHeight + 1) * (tile / kTileColumns);
        const int code = codeOfTile(tile);
        // Tile id = code - 1 is where the sheet keeps that code's icon.
        if (code != 0 && x + kTileWidth <= sheet.width() && y + kTileHeight <= sheet.height()) {
            for (int dy = 0; dy < kTileHeight; ++dy)
                for (int dx = 0; dx < kTileWidth; ++dx)
                    image.set(x + dx, y + dy, sheet.at(x + dx, y + dy));
            continue;
        }
        image.fillRect(x, y, kTileWidth, kTileHeight, Rgb{255, 255, 255});
        image.fillRect(x + 2, y + 2, kTileWidth - 4, kTileHeight - 4, Rgb{128, 0, 128});
        const std::string number = std::to_string(code);
        // Centres the number using 6 * 3 pixels per digit less 3 and a height of 21, so code 12 is
        // 33 pixels wide.
        const int textWidth = 6 * 3 * static_cast<int>(number.size()) - 3;
        drawText(image, x + (kTileWidth - textWidth) / 2, y + (kTileHeight - 21) / 2, 3,
                 Rgb{255, 255, 255}, number);
    }
    return image;
}

std::vector<fs::path> exportTiled(const fs::path& contentFolder, const fs::path& outFolder) {
    const std::vector<Output> outputs = contentc::compileDirectory(contentFolder);
    std::vector<fs::path> written;
    fs::create_directories(outFolder);
    std::map<std::string, int> perSource;
    // Counts boards per source file, because the .tmx and .board names come from the source's
    // stem; two boards in one file would write the same files.
    for (const Output& out : outputs)
        if (fs::path(out.path).extension() == ".brd" || fs::path(out.path).extension() == ".BRD")
            ++perSource[out.file];

    for (int slot = 1; slot <= kSceneBoard; ++slot) {
        const Output* board = nullptr;
        const Output* sheet = nullptr;
        for (const Output& out : outputs) {
            // If several outputs match a slot, the last one found wins; slots without a board are
            // skipped, but a board without a readable sheet throws.
            if (sameName(out.path, boardPath(slot))) board = &out;
            if (sameName(out.path, sheetPath(slot))) sheet = &out;
        }
        if (!board) continue;
        if (perSource[board->file] != 1)
            throw std::runtime_error(board->file +
                                     ": holds more than one board; export needs one a file");
        if (!sheet) throw std::runtime_error("no sheet " + sheetPath(slot) + " for " + board->path);
        const auto sheetImage = decodeBmp(sheet->bytes);
        if (!sheetImage) throw std::runtime_error("cannot read the compiled " + sheet->path);

        // The tileset is named after the sheet, while the map and board source are named after the
        // board's source file.
        const std::string tileset = "vorzakh-" + fs::path(sheet->path).stem().string();
        const std::vector<std::uint8_t> png = encodePng(tilesetImage(*sheetImage));
        write(outFolder / (tileset + ".png"), png.data(), png.size(), written);
        write(outFolder / (tileset + ".tsx"),
              contentc::writeTsx(tileset, tileset + ".png", board->descriptions), written);

        const std::string stem = fs::path(board->file).stem().string();
        write(outFolder / (stem + ".tmx"), contentc::writeTmx(board->bytes, tileset + ".tsx"),
              written);
        write(outFolder / (stem + ".board"), boardWithCells(*board, stem + ".tmx"), written);
    }
    return written;
}

}  // namespace vz::levelcheck
