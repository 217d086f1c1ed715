#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

namespace vz {

struct ResourceFile {
    enum class Kind { Data, Picture, Font };
    std::string path;        // relative to the program folder, "\" between folders
    std::uint64_t min_size;  // the smallest file its format allows
    Kind kind = Kind::Data;
    // A picture: the size in pixels the game draws from.
    int width = 0;
    int height = 0;
};

// Every file the game reads, with the least size it may have.
std::vector<ResourceFile> Resource_Files();

// Checks that every resource file exists and is long enough, that every picture is a bitmap
// the game can read, of the size it draws from, and that a font is a TrueType font (a font
// may be missing: the window then shows another typeface). Returns one line per problem
// ("Resources\Cata1.brd: missing"), empty when all is well.
std::vector<std::string> Check_Resources(const FileSystem& files);

}  // namespace vz
