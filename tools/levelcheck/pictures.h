// Pictures for reviewing content: PNG files, the compiled icon sheets read back, and board
// overviews that draw a whole level with its sheet's icons at a reduced scale.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "content_set.h"
#include "image.h"

namespace vz::levelcheck {

using contentc::Image;
using contentc::Rgb;

// A PNG file: 8-bit RGB, no filtering, the zlib stream made of stored (uncompressed) blocks.
std::vector<std::uint8_t> encodePng(const Image& image);
// The same with an alpha channel, one byte a pixel, row by row (a wrong size gives plain RGB).
std::vector<std::uint8_t> encodePng(const Image& image, const std::vector<std::uint8_t>& alpha);

// The largest square block size the picture is drawn in (2 for pixel art drawn at twice its
// size); 1 when no larger block fits every pixel.
int pixelBlock(const Image& image);

// The window icon as a size x size desktop icon: the art's pixels enlarged by nearest
// neighbour, and `alpha` made transparent over the background reached from the edge.
Image desktopIcon(const Image& icon, int size, std::vector<std::uint8_t>& alpha);

// Reads an uncompressed 24-bit BMP (bottom-up or top-down); nullopt for anything else.
std::optional<Image> decodeBmp(const std::vector<std::uint8_t>& bytes);

// Every pixel becomes a factor x factor square.
Image enlarge(const Image& image, int factor);

// The whole board, each cell drawn with its icon from the sheet (icon i at
// x = 65 * ((i - 1) mod 20), y = 49 * ((i - 1) div 20), 64 x 48 pixels) shrunk by `divisor`
// (4 gives 16 x 12 pixels a cell) by taking the top-left pixel of each block. Codes without
// an icon (0, above 80) are drawn magenta. With `views`, the borders of the 13 x 11-cell
// screens are drawn as dark lines over the icons.
Image boardOverview(const Board& board, const Image& sheet, int divisor, bool views);

}  // namespace vz::levelcheck
