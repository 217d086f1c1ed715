/*
 * Reads and writes uncompressed Windows bitmaps as 0xFFRRGGBB images. ReadBmpHeader checks each
 * header field DecodeBmp relies on, including that all pixel rows fit within the file. DecodeBmp
 * runs that check against its own buffer's size first, then reads the palette and rows without
 * further bounds tests. EncodeBmp24 writes a 24-bit bottom-up file with a fixed 54-byte header.
 * Small helpers read and write little-endian fields.
 */
#include "platform/bmp.h"

#include <limits>

namespace vz {
namespace {

// Little-endian 16-bit field at `at`; the caller must already know that at + 1 is inside `d`.
std::uint32_t U16(std::span<const std::uint8_t> d, std::size_t at) {
    return d[at] | (d[at + 1] << 8);
}
// The top byte is cast before its shift so that shifting into bit 31 stays unsigned.
std::uint32_t U32(std::span<const std::uint8_t> d, std::size_t at) {
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) |
           (static_cast<std::uint32_t>(d[at + 3]) << 24);
}
void Put16(std::vector<std::uint8_t>& v, std::uint32_t x) {
    v.push_back(x & 0xFF);
    v.push_back((x >> 8) & 0xFF);
}
void Put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}
// Stores the reason only when `error` is non-null, and returns false so callers can write `return
// Fail(...)`.
bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

}  // namespace

bool ReadBmpHeader(std::span<const std::uint8_t> d, std::uint64_t file_size, BmpInfo& out,
                   std::string* error) {
    // 54 bytes are the 14-byte file header plus the 40-byte info header, which covers every field
    // read here and in DecodeBmp, up to colours-used at 46..49.
    if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') return Fail(error, "not a bitmap file");
    const std::uint32_t offset = U32(d, 10);
    const std::uint32_t header = U32(d, 14);
    if (header < 40 || 14 + static_cast<std::uint64_t>(header) > file_size)
        return Fail(error, "unsupported bitmap header");
    const auto width = static_cast<std::int32_t>(U32(d, 18));
    const auto raw_height = static_cast<std::int32_t>(U32(d, 22));
    const std::uint32_t bpp = U16(d, 28);
    const std::uint32_t compression = U32(d, 30);
    // Bit-field compression (3) is let through only at 32 bits, where DecodeBmp reads each pixel
    // as blue, green, red and ignores the masks.
    if (compression != 0 && !(compression == 3 && bpp == 32))
        return Fail(error, "compressed bitmaps are not supported");
    if (bpp != 8 && bpp != 24 && bpp != 32) return Fail(error, "unsupported bits per pixel");
    // Without its colour table every pixel of such a picture would come out black.
    if (bpp == 8 && offset < 14 + static_cast<std::uint64_t>(header) + 4)
        return Fail(error, "8 bits a pixel with no colour table");
    // A negative height marks a top-down file, so both signs are bounded.
    if (width <= 0 || width > 16384 || raw_height == 0 || raw_height > 16384 || raw_height < -16384)
        return Fail(error, "bad bitmap size");
    const int height = raw_height < 0 ? -raw_height : raw_height;
    // Rows are padded to whole 32-bit words: width 10 at 24 bits gives (240 + 31) / 32 = 8 words,
    // so 32 bytes.
    const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bpp + 31) / 32) * 4;
    // The offset is tested first so that `file_size - offset` cannot wrap below zero.
    if (offset > file_size || file_size - offset < stride * height)
        return Fail(error, "bitmap data is cut short");
    out.width = width;
    out.height = height;
    out.bits_per_pixel = static_cast<int>(bpp);
    return true;
}

bool DecodeBmp(std::span<const std::uint8_t> d, Image& out, std::string* error) {
    BmpInfo info;
    // Passing the buffer's own size makes the header check prove that every row read below lies
    // inside `d`.
    if (!ReadBmpHeader(d, d.size(), info, error)) return false;
    const std::uint32_t offset = U32(d, 10);
    const std::uint32_t header = U32(d, 14);
    const std::uint32_t bpp = static_cast<std::uint32_t>(info.bits_per_pixel);
    std::uint32_t colors_used = U32(d, 46);
    const bool top_down = static_cast<std::int32_t>(U32(d, 22)) < 0;
    const int width = info.width;
    const int height = info.height;
    const std::size_t stride = ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4;

    std::uint32_t palette[256] = {};
    if (bpp == 8) {
        // A count of 0 means the full 256-entry table.
        if (colors_used == 0 || colors_used > 256) colors_used = 256;
        const std::size_t pal_at = 14 + header;
        for (std::uint32_t i = 0; i < colors_used; ++i) {
            const std::size_t at = pal_at + 4 * i;
            if (at + 4 > offset) break;  // a short palette leaves the rest black
            // Table entries are stored blue, green, red, spare; they are reordered here to
            // 0xFFRRGGBB.
            palette[i] = 0xFF000000u | (d[at + 2] << 16) | (d[at + 1] << 8) | d[at];
        }
        // Pixel bytes may index past the stated count; those entries read as opaque black.
        for (std::uint32_t i = colors_used; i < 256; ++i) palette[i] = 0xFF000000u;
    }

    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<std::size_t>(width) * height, 0xFF000000u);
    for (int row = 0; row < height; ++row) {
        // Bottom-up files store the last picture row first, so the rows are flipped here.
        const int y = top_down ? row : height - 1 - row;
        const std::uint8_t* src = d.data() + offset + stride * row;
        std::uint32_t* dst = out.pixels.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            if (bpp == 8) {
                dst[x] = palette[src[x]];
            } else {
                // 24- and 32-bit pixels share blue-green-red byte order; the fourth byte of a
                // 32-bit pixel is ignored.
                const std::uint8_t* p = src + x * (bpp / 8);
                dst[x] = 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
            }
        }
    }
    return true;
}

std::vector<std::uint8_t> EncodeBmp24(const Image& image) {
    // Width 10 needs 30 bytes, which is rounded up to a 32-byte stride.
    const std::size_t stride = ((static_cast<std::size_t>(image.width) * 3 + 3) / 4) * 4;
    const std::size_t data_size = stride * image.height;
    std::vector<std::uint8_t> v;
    v.reserve(54 + data_size);
    v.push_back('B');
    v.push_back('M');
    Put32(v, static_cast<std::uint32_t>(54 + data_size));
    Put32(v, 0);
    Put32(v, 54);
    Put32(v, 40);
    Put32(v, static_cast<std::uint32_t>(image.width));
    // A positive height declares bottom-up rows, which matches the loop below that writes the last
    // row first.
    Put32(v, static_cast<std::uint32_t>(image.height));
    Put16(v, 1);
    Put16(v, 24);
    Put32(v, 0);
    Put32(v, static_cast<std::uint32_t>(data_size));
    Put32(v, 2835);  // 72 dpi
    Put32(v, 2835);
    Put32(v, 0);
    Put32(v, 0);
    for (int row = image.height - 1; row >= 0; --row) {
        const std::uint32_t* src =
            image.pixels.data() + static_cast<std::size_t>(row) * image.width;
        for (int x = 0; x < image.width; ++x) {
            // Writes the low three bytes of 0xFFRRGGBB as blue, green, red; alpha is dropped.
            v.push_back(src[x] & 0xFF);
            v.push_back((src[x] >> 8) & 0xFF);
            v.push_back((src[x] >> 16) & 0xFF);
        }
        // Zero bytes pad each row out to the 4-byte stride.
        for (std::size_t pad = static_cast<std::size_t>(image.width) * 3; pad < stride; ++pad)
            v.push_back(0);
    }
    return v;
}

}  // namespace vz
