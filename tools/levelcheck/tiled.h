// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The Vorzakh's Ascent developers
//
// The boards as Tiled maps, for editing in Tiled: each board source of a content folder
// becomes NAME.tmx (its compiled cells) and NAME.board (the source with its cells taken from
// NAME.tmx), and each level's icon sheet a tileset, vorzakh-iconsN.tsx over vorzakh-iconsN.png.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "image.h"

namespace vz::levelcheck {

// The tileset's picture: the sheet's icons where tile id = code - 1, and for each code the
// sheet has no picture of (0, and those past its last icon) a tile that shows the number.
contentc::Image tilesetImage(const contentc::Image& sheet);

// Compiles the content folder in memory and writes the maps, board sources and tilesets into
// `outFolder`; returns the files written. Throws on a source error or a file not written.
std::vector<std::filesystem::path> exportTiled(const std::filesystem::path& contentFolder,
                                               const std::filesystem::path& outFolder);

}  // namespace vz::levelcheck
