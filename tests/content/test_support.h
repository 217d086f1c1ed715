// Helpers shared by the content compiler's tests: compiling in-memory sources and reading
// little-endian fields back out of the results.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "compile.h"

namespace vz::contentc::test {

// `count` copies of `row`, one a line.
inline std::string rows(int count, const std::string& row) {
    std::string text;
    for (int i = 0; i < count; ++i) text += row + "\n";
    return text;
}

// Included files served from memory, by the name written after "include".
inline IncludeLoader memoryLoader(std::map<std::string, std::string> files) {
    return [files = std::move(files)](const Source& from, int line, const std::string& name) {
        auto it = files.find(name);
        if (it == files.end()) from.fail(line, "cannot find the included file \"" + name + "\"");
        return Source(name, it->second);
    };
}

// Compiles one in-memory source called "src" + extension.
inline std::vector<Output> compileText(const std::string& extension, const std::string& text,
                                       std::map<std::string, std::string> includes = {}) {
    return compileSource(Source("src" + extension, text), extension,
                         memoryLoader(std::move(includes)));
}

inline std::vector<std::uint8_t> compileOne(const std::string& extension, const std::string& text) {
    auto outputs = compileText(extension, text);
    if (outputs.size() != 1) throw std::runtime_error("expected one output");
    return outputs[0].bytes;
}

inline std::uint32_t u16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b.at(at) | (b.at(at + 1) << 8));
}
inline std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return u16(b, at) | (u16(b, at + 2) << 16);
}
inline std::int32_t s32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::int32_t>(u32(b, at));
}
inline std::string tag(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t n = 4) {
    return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
}

// The colour of pixel (x, y) of a 24-bit bottom-up BMP.
inline Rgb bmpPixel(const std::vector<std::uint8_t>& bmp, int x, int y) {
    const int width = s32(bmp, 18), height = s32(bmp, 22);
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    std::size_t at = u32(bmp, 10) + static_cast<std::size_t>(height - 1 - y) * rowBytes +
                     static_cast<std::size_t>(x) * 3;
    return {bmp.at(at + 2), bmp.at(at + 1), bmp.at(at)};
}

// A board source whose map is all '.', with the given cells replaced.
inline std::string boardText(const std::string& legend,
                             const std::vector<std::tuple<int, int, char>>& cells,
                             const std::string& extra = "") {
    std::vector<std::string> rows(88, std::string(104, '.'));
    for (auto [row, column, ch] : cells)
        rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] = ch;
    std::string text = "board Resources/Test.brd\n" + legend + extra + "map\n";
    for (const auto& r : rows) text += r + "\n";
    return text;
}

}  // namespace vz::contentc::test
