#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vz {

// A decoded picture: width x height pixels, each 0xFFRRGGBB, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// Reads an uncompressed Windows bitmap of 8, 24 or 32 bits per pixel (either row order).
// On failure returns false and says why in *error; never reads outside `data`.
bool DecodeBmp(std::span<const std::uint8_t> data, Image& out, std::string* error);

// Writes a 24-bit bottom-up Windows bitmap.
std::vector<std::uint8_t> EncodeBmp24(const Image& image);

}  // namespace vz
