/*
 * Holds the image primitives: palette lookup, an Image whose pixel bytes are stored blue, green,
 * red, clipped pixel and rectangle drawing, and the 24-bit BMP encoder. Because Image already
 * keeps its rows in a bitmap's byte order, writeBmp copies each row as a block. It adds only the
 * headers, the reversal to bottom-up order and the row padding.
 */
#include "image.h"

#include <algorithm>
#include <cstring>

namespace vz::contentc {

namespace {
constexpr std::array<Rgb, 16> kPalette{{{0, 0, 0},
                                        {0, 0, 170},
                                        {0, 128, 0},
                                        {0, 128, 128},
                                        {170, 0, 0},
                                        {128, 0, 128},
                                        {170, 85, 0},
                                        {192, 192, 192},
                                        {128, 128, 128},
                                        {85, 85, 255},
                                        {0, 255, 0},
                                        {0, 255, 255},
                                        {255, 85, 85},
                                        {255, 0, 255},
                                        {255, 255, 0},
                                        {255, 255, 255}}};

}  // namespace

// Indices out of range, including negatives and the value 16 that '@' gives in picture rows,
// return the default Rgb, which is black.
Rgb paletteColour(int index) {
    return index >= 0 && index < 16 ? kPalette[static_cast<std::size_t>(index)] : Rgb{};
}

Image::Image(int width, int height, Rgb fill)
    : width_(width),
      height_(height),
      pixels_(3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    // The vector starts zeroed, which is already black, so a black fill skips the loop.
    if (fill == Rgb{}) return;
    // Bytes go in blue, green, red order so that row() can hand them straight to the bitmap.
    for (std::size_t i = 0; i < pixels_.size(); i += 3) {
        pixels_[i] = fill.b;
        pixels_[i + 1] = fill.g;
        pixels_[i + 2] = fill.r;
    }
}

void Image::set(int x, int y, Rgb c) {
    // The bounds test comes before index(), so no offset is computed outside the buffer.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = pixels_.data() + index(x, y);
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
}

// A zero or negative w or h leaves the loop ranges empty and draws nothing.
void Image::fillRect(int x, int y, int w, int h, Rgb c) {
    // Only the part on the image: a rectangle may reach far past it.
    for (int yy = std::max(y, 0); yy < std::min(y + h, height_); ++yy)
        for (int xx = std::max(x, 0); xx < std::min(x + w, width_); ++xx) set(xx, yy, c);
}

std::vector<std::uint8_t> writeBmp(const Image& image) {
    const auto width = static_cast<std::uint32_t>(image.width());
    const auto height = static_cast<std::uint32_t>(image.height());
    // Rounds up to a multiple of 4: a width of 5 gives 15 bytes, padded to 16.
    const std::uint32_t rowBytes = (width * 3 + 3) & ~3u;
    const std::uint32_t pixelBytes = rowBytes * height;
    const std::uint32_t headerBytes = 14 + 40;
    std::vector<std::uint8_t> out;
    out.reserve(headerBytes + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    // The file size is the 54 header bytes plus the padded pixel data; the next field after the
    // reserved one is the offset to the pixels.
    put32(out, headerBytes + pixelBytes);
    put32(out, 0);  // reserved
    put32(out, headerBytes);
    put32(out, 40);
    put32(out, width);
    put32(out, height);  // positive: bottom-up
    put16(out, 1);       // planes
    put16(out, 24);
    put32(out, 0);  // no compression
    put32(out, pixelBytes);
    put32(out, 3780);  // 96 dots per inch
    put32(out, 3780);
    // The colours-used and important-colours counts are zero, as a 24-bit bitmap carries no colour
    // table.
    put32(out, 0);
    put32(out, 0);
    // Rows bottom-up, each padded with zeros to four bytes.
    const std::size_t start = out.size();
    // resize zero-fills the new bytes, so each row's padding stays zero and only width * 3 bytes
    // are copied per row.
    out.resize(start + pixelBytes);
    std::uint8_t* row = out.data() + start;
    // The image's last row is written first. A zero width makes pixelBytes 0, so nothing is
    // copied.
    for (int y = image.height() - 1; y >= 0 && width > 0; --y, row += rowBytes)
        std::memcpy(row, image.row(y), static_cast<std::size_t>(width) * 3);
    return out;
}

}  // namespace vz::contentc
