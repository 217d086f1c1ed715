/*
 * Writes uncompressed PNG files, reads 24-bit BMPs, and builds derived pictures: enlargements, a
 * desktop icon with a see-through background, and a board overview drawn from an icon sheet. The
 * PNG path turns pixels into scan lines, wraps them in a zlib stream of stored blocks ending with
 * an Adler-32 check, then frames that stream as IHDR, IDAT and IEND chunks after the signature.
 * Each chunk ends with a CRC-32 of its type and data. desktopIcon calls pixelBlock to find the
 * art's drawing scale before sampling, then flood-fills alpha from the border.
 */
#include "pictures.h"

#include <algorithm>
#include <array>
#include <string>

namespace vz::levelcheck {

namespace {

// The lookup table is built once, on the first call, from the reflected CRC-32 polynomial. The
// value is inverted on entry and exit, so passing an earlier result as `crc` continues that
// checksum.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

void putBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t>& out, const char* type,
           const std::vector<std::uint8_t>& data) {
    // The length counts only the data. The CRC covers the type and the data, so `start` is taken
    // after the length is written.
    putBig32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBig32(out, crc32(out.data() + start, out.size() - start));
}

// Little-endian read of four bytes; the caller must make sure that at + 3 is inside `b`.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                                      (static_cast<std::uint32_t>(b[at + 3]) << 24));
}

// Scan lines: a filter byte (0, none) and the pixels, RGB or with `alpha` RGBA.
std::vector<std::uint8_t> encodePngPixels(const Image& image,
                                          const std::vector<std::uint8_t>* alpha) {
    const std::size_t channels = alpha ? 4 : 3;
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(image.height()) *
                (1 + channels * static_cast<std::size_t>(image.width())));
    for (int y = 0; y < image.height(); ++y) {
        // Each row starts with filter type 0, so the decoder takes the bytes that follow as they
        // are.
        raw.push_back(0);
        for (int x = 0; x < image.width(); ++x) {
            const Rgb c = image.at(x, y);
            raw.insert(raw.end(), {c.r, c.g, c.b});
            if (alpha)
                raw.push_back(
                    (*alpha)[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width()) +
                             static_cast<std::size_t>(x)]);
        }
    }
    // zlib: header, stored deflate blocks of at most 65535 bytes, Adler-32 of the raw data.
    std::vector<std::uint8_t> z = {0x78, 0x01};
    // A do-while loop, so an empty image still gets one final block of length 0. For example,
    // 70000 raw bytes give a block of 65535 bytes, then a last block of 4465.
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        // The first bit marks the last block; the type bits stay 00, meaning a stored block.
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        // LEN and NLEN (its one's complement) are each written low byte first, as deflate
        // requires.
        z.push_back(static_cast<std::uint8_t>(~n));
        z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(at),
                 raw.begin() + static_cast<long>(at + n));
        at += n;
    } while (at < raw.size());
    // Adler-32 over the raw scan lines, filter bytes included; it is stored big-endian after the
    // last block.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBig32(z, (b << 16) | a);

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    putBig32(header, static_cast<std::uint32_t>(image.width()));
    putBig32(header, static_cast<std::uint32_t>(image.height()));
    // 8 bits, RGB (2) or RGBA (6), deflate, no filter, no interlace
    header.insert(header.end(), {8, static_cast<std::uint8_t>(alpha ? 6 : 2), 0, 0, 0});
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    return png;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Image& image) {
    return encodePngPixels(image, nullptr);
}

std::vector<std::uint8_t> encodePng(const Image& image, const std::vector<std::uint8_t>& alpha) {
    if (alpha.size() !=
        static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()))
        return encodePngPixels(image, nullptr);
    return encodePngPixels(image, &alpha);
}

int pixelBlock(const Image& image) {
    const int w = image.width(), h = image.height();
    // Tries sizes from the largest down, so the first size that divides both sides and matches
    // every pixel to its block's top-left pixel is the largest. An empty image skips the loop and
    // gives 1.
    for (int b = std::min(w, h); b > 1; --b) {
        if (w % b || h % b) continue;
        bool uniform = true;
        for (int y = 0; y < h && uniform; ++y)
            for (int x = 0; x < w && uniform; ++x)
                uniform = image.at(x, y) == image.at(x - x % b, y - y % b);
        if (uniform) return b;
    }
    return 1;
}

Image desktopIcon(const Image& icon, int size, std::vector<std::uint8_t>& alpha) {
    // Drawn from the artist's own pixels (one per block), each an equal square when the size
    // allows, so the icon stays as crisp as the window's.
    const int block = pixelBlock(icon);
    // `base` counts art columns. For example, a 64-wide icon drawn at block 2 gives 32; at size
    // 48, output x maps to art column x*32/48, and multiplying by `block` turns that into a source
    // pixel. The products are widened to long before dividing.
    const int base = std::max(1, icon.width() / block);
    Image out(size, size);
    // Alpha starts fully opaque. An empty icon returns at once with that alpha and an unset image.
    alpha.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 255);
    if (icon.width() == 0 || icon.height() == 0) return out;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int sx = static_cast<int>(static_cast<long>(x) * base / size) * block;
            const int sy =
                static_cast<int>(static_cast<long>(y) * (icon.height() / block) / size) * block;
            out.set(x, y, icon.at(sx, sy));
        }
    // The background (the corner's colour, reached from the edge) becomes see-through, so the
    // icon sits on any panel; the same colour inside the figure stays.
    const Rgb back = out.at(0, 0);
    std::vector<std::pair<int, int>> todo;
    auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= size || y >= size) return;
        auto& a = alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                        static_cast<std::size_t>(x)];
        // A pixel whose alpha is already 0 has been visited, so each pixel is pushed at most once.
        // The fill spreads four ways through pixels equal to `back`.
        if (a == 0 || !(out.at(x, y) == back)) return;
        a = 0;
        todo.emplace_back(x, y);
    };
    // Seeds lie on all four edges, so background touching any edge clears, not only the region
    // around the corner.
    for (int i = 0; i < size; ++i) {
        visit(i, 0);
        visit(i, size - 1);
        visit(0, i);
        visit(size - 1, i);
    }
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        visit(x + 1, y);
        visit(x - 1, y);
        visit(x, y + 1);
        visit(x, y - 1);
    }
    return out;
}

std::optional<Image> decodeBmp(const std::vector<std::uint8_t>& bytes) {
    // 54 bytes hold the 14-byte file header plus the 40-byte info header that the fields below are
    // read from.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
    const std::uint32_t offset = le32(bytes, 10);
    const auto width = static_cast<std::int32_t>(le32(bytes, 18));
    const auto height = static_cast<std::int32_t>(le32(bytes, 22));
    const int bits = bytes[28] | (bytes[29] << 8);
    const std::uint32_t compression = le32(bytes, 30);
    if (bits != 24 || compression != 0 || width <= 0 || height == 0) return std::nullopt;
    // A negative height marks top-down rows.
    const int rows = height < 0 ? -height : height;
    // Rows are padded to a multiple of 4 bytes; for example, width 5 needs 15 bytes and takes 16.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    if (offset + rowBytes * static_cast<std::size_t>(rows) > bytes.size()) return std::nullopt;
    Image image(width, rows);
    for (int y = 0; y < rows; ++y) {
        // Bottom-up files store the image's top row last.
        const int fileRow = height > 0 ? rows - 1 - y : y;
        const std::size_t at = offset + rowBytes * static_cast<std::size_t>(fileRow);
        for (int x = 0; x < width; ++x) {
            const std::size_t p = at + 3 * static_cast<std::size_t>(x);
            // Pixels are stored blue, green, red.
            image.set(x, y, Rgb{bytes[p + 2], bytes[p + 1], bytes[p]});
        }
    }
    return image;
}

Image enlarge(const Image& image, int factor) {
    Image out(image.width() * factor, image.height() * factor);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) out.set(x, y, image.at(x / factor, y / factor));
    return out;
}

Image boardOverview(const Board& board, const Image& sheet, int divisor, bool views) {
    const int cw = 64 / divisor, ch = 48 / divisor;
    Image out(kColumns * cw, kRows * ch);
    const Rgb missing{255, 0, 255};
    for (int row = 1; row <= kRows; ++row)
        for (int column = 1; column <= kColumns; ++column) {
            const int code = board.at(row, column);
            const int ox = (column - 1) * cw, oy = (row - 1) * ch;
            if (code < 1 || code > 80) {
                out.fillRect(ox, oy, cw, ch, missing);
                continue;
            }
            // For example, code 23 gives index 22: column 22 % 20 = 2, so ix = 130, and row 22 /
            // 20 = 1, so iy = 49.
            const int ix = 65 * ((code - 1) % 20), iy = 49 * ((code - 1) / 20);
            for (int y = 0; y < ch; ++y)
                for (int x = 0; x < cw; ++x) {
                    const int sx = ix + x * divisor, sy = iy + y * divisor;
                    // A sample beyond the sheet's edge is drawn magenta, as missing codes are.
                    out.set(ox + x, oy + y,
                            sx < sheet.width() && sy < sheet.height() ? sheet.at(sx, sy) : missing);
                }
        }
    if (views) {
        // Keeps a third of each channel and adds 60 to red and blue. The largest result is 85 + 60
        // = 145, so it fits in a byte.
        auto darken = [&](int x, int y) {
            const Rgb c = out.at(x, y);
            out.set(x, y,
                    Rgb{static_cast<std::uint8_t>(c.r / 3 + 60), static_cast<std::uint8_t>(c.g / 3),
                        static_cast<std::uint8_t>(c.b / 3 + 60)});
        };
        // The lines fall on the first pixel column of cell columns 14, 27 and so on, and on rows
        // 12, 23 and so on. These are the left and top edges of each screen after the first.
        for (int column = 14; column <= kColumns; column += 13)
            for (int y = 0; y < out.height(); ++y) darken((column - 1) * cw, y);
        for (int row = 12; row <= kRows; row += 11)
            for (int x = 0; x < out.width(); ++x) darken(x, (row - 1) * ch);
    }
    return out;
}

}  // namespace vz::levelcheck
