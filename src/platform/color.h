#pragma once
#include <cstdint>

namespace vz {

// A colour as the game sees it: 24-bit RGB with red in the lowest byte.
using Rgb = std::uint32_t;

constexpr Rgb RGB(int r, int g, int b) {
    return static_cast<Rgb>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int Red(Rgb c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int Green(Rgb c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int Blue(Rgb c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

// Pixels are stored as 0xFFRRGGBB so a view can show a surface without converting it.
constexpr std::uint32_t ToArgb(Rgb c) {
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr Rgb FromArgb(std::uint32_t p) {
    return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

}  // namespace vz
