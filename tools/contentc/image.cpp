#include "image.h"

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

Rgb paletteColour(int index) {
    return index >= 0 && index < 16 ? kPalette[static_cast<std::size_t>(index)] : Rgb{};
}

Image::Image(int width, int height, Rgb fill)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

void Image::set(int x, int y, Rgb c) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[index(x, y)] = c;
}

void Image::fillRect(int x, int y, int w, int h, Rgb c) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) set(xx, yy, c);
}

std::vector<std::uint8_t> writeBmp(const Image& image) {
    const auto width = static_cast<std::uint32_t>(image.width());
    const auto height = static_cast<std::uint32_t>(image.height());
    const std::uint32_t rowBytes = (width * 3 + 3) & ~3u;
    const std::uint32_t pixelBytes = rowBytes * height;
    const std::uint32_t headerBytes = 14 + 40;
    std::vector<std::uint8_t> out;
    out.reserve(headerBytes + pixelBytes);
    out.push_back('B');
    out.push_back('M');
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
    put32(out, 0);
    put32(out, 0);
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.width(); ++x) {
            Rgb c = image.at(x, y);
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        for (std::uint32_t pad = width * 3; pad < rowBytes; ++pad) out.push_back(0);
    }
    return out;
}

}  // namespace vz::contentc
