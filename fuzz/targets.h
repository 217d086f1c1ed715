// The readers of outside bytes, each as one function over a blob: run by libFuzzer (make fuzz)
// and by the normal tests, which replay every input that once broke one of them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vz::fuzz {

struct Target {
    const char* name;
    // "" when the input was handled as it should be; else what went wrong (a crash or a
    // sanitizer report stops the process by itself).
    std::string (*run)(const std::uint8_t* data, std::size_t size);
};

const std::vector<Target>& Targets();
const Target* Find(const std::string& name);

// The game programs of the game-based targets start in a copy of this compiled fixture set.
void Set_Fixture_Folder(const std::string& folder);

// Several files in one input: each but the last is a 4-byte little-endian length and that
// many bytes (cut at the end of the input); the last takes the rest.
std::vector<std::string> Split(const std::uint8_t* data, std::size_t size, std::size_t parts);
std::string Join(const std::vector<std::string>& parts);

}  // namespace vz::fuzz
