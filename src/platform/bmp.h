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

// What a bitmap's header says, once it is known that DecodeBmp can read the whole file.
struct BmpInfo {
    int width = 0;
    int height = 0;
    int bits_per_pixel = 0;
};

// Checks a bitmap's header without its pixels: `head` is the start of the file (at least its
// headers), `file_size` the whole file's length. False, with the reason in *error, when
// DecodeBmp would refuse the file.
bool ReadBmpHeader(std::span<const std::uint8_t> head, std::uint64_t file_size, BmpInfo& out,
                   std::string* error);

// Reads an uncompressed Windows bitmap of 8, 24 or 32 bits per pixel (either row order).
// On failure returns false and says why in *error; never reads outside `data`.
bool DecodeBmp(std::span<const std::uint8_t> data, Image& out, std::string* error);

// Writes a 24-bit bottom-up Windows bitmap.
std::vector<std::uint8_t> EncodeBmp24(const Image& image);

}  // namespace vz
