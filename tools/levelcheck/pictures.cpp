#include "pictures.h"

#include <array>
#include <string>

namespace vz::levelcheck {

namespace {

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
    putBig32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBig32(out, crc32(out.data() + start, out.size() - start));
}

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                                      (static_cast<std::uint32_t>(b[at + 3]) << 24));
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Image& image) {
    // Scan lines: a filter byte (0, none) and the RGB pixels.
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(image.height()) *
                (1 + 3 * static_cast<std::size_t>(image.width())));
    for (int y = 0; y < image.height(); ++y) {
        raw.push_back(0);
        for (int x = 0; x < image.width(); ++x) {
            const Rgb c = image.at(x, y);
            raw.insert(raw.end(), {c.r, c.g, c.b});
        }
    }
    // zlib: header, stored deflate blocks of at most 65535 bytes, Adler-32 of the raw data.
    std::vector<std::uint8_t> z = {0x78, 0x01};
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n));
        z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(at),
                 raw.begin() + static_cast<long>(at + n));
        at += n;
    } while (at < raw.size());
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
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    return png;
}

std::optional<Image> decodeBmp(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
    const std::uint32_t offset = le32(bytes, 10);
    const auto width = static_cast<std::int32_t>(le32(bytes, 18));
    const auto height = static_cast<std::int32_t>(le32(bytes, 22));
    const int bits = bytes[28] | (bytes[29] << 8);
    const std::uint32_t compression = le32(bytes, 30);
    if (bits != 24 || compression != 0 || width <= 0 || height == 0) return std::nullopt;
    const int rows = height < 0 ? -height : height;
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    if (offset + rowBytes * static_cast<std::size_t>(rows) > bytes.size()) return std::nullopt;
    Image image(width, rows);
    for (int y = 0; y < rows; ++y) {
        const int fileRow = height > 0 ? rows - 1 - y : y;
        const std::size_t at = offset + rowBytes * static_cast<std::size_t>(fileRow);
        for (int x = 0; x < width; ++x) {
            const std::size_t p = at + 3 * static_cast<std::size_t>(x);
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
            const int ix = 65 * ((code - 1) % 20), iy = 49 * ((code - 1) / 20);
            for (int y = 0; y < ch; ++y)
                for (int x = 0; x < cw; ++x) {
                    const int sx = ix + x * divisor, sy = iy + y * divisor;
                    out.set(ox + x, oy + y,
                            sx < sheet.width() && sy < sheet.height() ? sheet.at(sx, sy) : missing);
                }
        }
    if (views) {
        auto darken = [&](int x, int y) {
            const Rgb c = out.at(x, y);
            out.set(x, y,
                    Rgb{static_cast<std::uint8_t>(c.r / 3 + 60), static_cast<std::uint8_t>(c.g / 3),
                        static_cast<std::uint8_t>(c.b / 3 + 60)});
        };
        for (int column = 14; column <= kColumns; column += 13)
            for (int y = 0; y < out.height(); ++y) darken((column - 1) * cw, y);
        for (int row = 12; row <= kRows; row += 11)
            for (int x = 0; x < out.width(); ++x) darken(x, (row - 1) * ch);
    }
    return out;
}

}  // namespace vz::levelcheck
