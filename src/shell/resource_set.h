#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

namespace vz {

struct ResourceFile {
    std::string path;        // relative to the program folder, "\" between folders
    std::uint64_t min_size;  // the smallest file its format allows
};

// Every file the game reads, with the least size it may have.
std::vector<ResourceFile> Resource_Files();

// Checks that every resource file exists and is long enough; returns one line per problem
// ("Resources\Cata1.brd: missing"), empty when all is well.
std::vector<std::string> Check_Resources(const FileSystem& files);

}  // namespace vz
