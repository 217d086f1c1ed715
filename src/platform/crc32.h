#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace vz {

// The CRC-32 of zip and PNG (reflected polynomial 0xEDB88320), for short fingerprints of
// boards and pictures in state dumps.
std::uint32_t Crc32(const void* data, std::size_t size, std::uint32_t crc = 0);
// The same as eight upper-case hex digits, as state dumps show it.
std::string Crc32Hex(const void* data, std::size_t size);

}  // namespace vz
