// RGB images, the game's 16-colour palette and the 24-bit BMP writer.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace vz::contentc {

// Little-endian writers shared by the bitmap and wave writers.
inline void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xffffu);
    put16(out, v >> 16);
}

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The game's palette; any index above 15 is black, as in the game's own lookup.
Rgb paletteColour(int index);

class Image {
  public:
    Image(int width, int height, Rgb fill = {});
    int width() const { return width_; }
    int height() const { return height_; }
    Rgb at(int x, int y) const {
        const std::uint8_t* p = pixels_.data() + index(x, y);
        return {p[2], p[1], p[0]};
    }
    // Row y, left to right, three bytes a pixel in a bitmap's order: blue, green, red.
    const std::uint8_t* row(int y) const { return pixels_.data() + index(0, y); }
    // Pixels outside the image are ignored, so drawing may run over an edge.
    void set(int x, int y, Rgb c);
    void fillRect(int x, int y, int w, int h, Rgb c);

  private:
    std::size_t index(int x, int y) const {
        return 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                    static_cast<std::size_t>(x));
    }
    int width_, height_;
    // Bytes in a bitmap's order, not Rgb: a row goes out in one copy, and the sanitized builds
    // make no call to memcpy for every pixel (a quarter of a million for each icon sheet).
    std::vector<std::uint8_t> pixels_;
};

// Windows bitmap: 14-byte file header, 40-byte info header, 24 bits per pixel, rows bottom-up,
// each row padded to a multiple of 4 bytes.
std::vector<std::uint8_t> writeBmp(const Image& image);

}  // namespace vz::contentc
