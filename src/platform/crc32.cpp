/*
 * Computes the standard reflected CRC-32 using a 256-entry table built at compile time, and
 * formats the result as eight hex digits.
 */
#include "platform/crc32.h"

#include <array>
#include <cstdio>

namespace vz {
namespace {

constexpr std::array<std::uint32_t, 256> MakeTable() {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}

constexpr auto kTable = MakeTable();

}  // namespace

std::uint32_t Crc32(const void* data, std::size_t size, std::uint32_t crc) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    // Inverting on entry and on exit lets an earlier result be passed as crc to continue over more
    // bytes. The default of 0 starts fresh.
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = kTable[(crc ^ p[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

std::string Crc32Hex(const void* data, std::size_t size) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", Crc32(data, size));
    return text;
}

}  // namespace vz
