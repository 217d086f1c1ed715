#pragma once
#include <cstddef>
#include <cstdint>

namespace vz {

// The CRC-32 of zip and PNG (reflected polynomial 0xEDB88320), for short fingerprints of
// boards and pictures in state dumps.
std::uint32_t Crc32(const void* data, std::size_t size, std::uint32_t crc = 0);

}  // namespace vz
