/*
 * Converts between single-byte Windows-1252 text and Unicode, and compares such text without
 * regard to case. Bytes 0x80 to 0x9F go through the `kHigh` table; every other byte has the same
 * value as its code point. `Cp1252ToUtf8` encodes each byte's code point as UTF-8. `Utf8ToCp1252`
 * decodes UTF-8 and maps each code point back, rejecting the whole string when any character does
 * not fit. `EqualsNoCase` compares strings byte by byte through `FoldCase1252`.
 */
#include "platform/text1252.h"

namespace vz {
namespace {

// 0x80..0x9F of Windows-1252; 0 marks the five unused positions.
constexpr char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendUtf8(std::string& out, char32_t cp) {
    // Writes one to three bytes, which covers code points below 0x10000.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

char32_t Cp1252ToCodePoint(unsigned char c) {
    // A position marked 0 in the table keeps the byte's own value as its code point.
    if (c >= 0x80 && c < 0xA0) return kHigh[c - 0x80] ? kHigh[c - 0x80] : c;
    return c;
}

int CodePointTo1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp && cp != 0) return 0x80 + i;
    return -1;
}

std::string Cp1252ToUtf8(const std::string& text) {
    std::string out;
    // The reservation is a lower bound, because bytes from 0x80 up take two or three UTF-8 bytes.
    out.reserve(text.size());
    for (unsigned char c : text) AppendUtf8(out, Cp1252ToCodePoint(c));
    return out;
}

std::optional<std::string> Utf8ToCp1252(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        char32_t cp = 0;
        int len = 0;
        if (c < 0x80) {
            cp = c, len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F, len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F, len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07, len = 4;
        } else {
            return std::nullopt;
        }
        // A sequence cut off by the end of the text is rejected.
        if (i + len > text.size()) return std::nullopt;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return std::nullopt;
            // For example, C3 A9 starts cp at 0x03, then (0x03 << 6) | 0x29 gives 0xE9, which maps
            // to byte 0xE9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        const int b = CodePointTo1252(cp);
        // One unmappable character rejects the whole string; no partial result is returned.
        if (b < 0) return std::nullopt;
        out += static_cast<char>(b);
        i += len;
    }
    return out;
}

unsigned char FoldCase1252(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    // For example, 0xC9 folds to 0xE9. 0xD7 is left as it is.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c == 0x8A || c == 0x8C || c == 0x8E) return c + 16;  // Š Œ Ž
    if (c == 0x9F) return 0xFF;                              // Ÿ
    return c;
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
    // Folding keeps one byte for each byte, so strings of different lengths can never be equal.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldCase1252(static_cast<unsigned char>(a[i])) !=
            FoldCase1252(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace vz
