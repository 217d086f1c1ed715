#include "shell/resource_set.h"

#include "sound/sound_table.h"

namespace vz {
namespace {

constexpr std::uint64_t kBoardBytes = 9152;
// Header of a bitmap plus one byte per pixel of a 1300 x 196 sheet: no valid sheet is shorter.
constexpr std::uint64_t kSheetBytes = 54 + 1300 * 196;
constexpr std::uint64_t kBigBytes = 1024;
constexpr std::uint64_t kPatternBytes = 192;
constexpr std::uint64_t kOracleRecord = 124;
constexpr std::uint64_t kWaveHeader = 44;

const char* const kBigPictures[] = {"Beast",   "King",    "Queen",   "Vorz",  "Demon2",
                                    "Azaroth", "Demon3",  "Nostrad", "Adept", "VorzAT1",
                                    "DemnAT1", "ArmsUp2", "Guard2"};

}  // namespace

std::vector<ResourceFile> Resource_Files() {
    std::vector<ResourceFile> out;
    const std::string res = "Resources\\";
    for (int level = 1; level <= 4; ++level) {
        const std::string n = std::to_string(level);
        out.push_back({res + "Cata" + n + ".brd", kBoardBytes});
        out.push_back({res + "icons" + n + ".bmp", kSheetBytes});
        // Record files may hold no records at all: a level without questions or traps.
        out.push_back({res + "$QUES" + n + ".DAT", 0});
        out.push_back({res + "$Traps" + n + ".DAT", 0});
        out.push_back({"Icon2Map" + n + ".txt", 0});
    }
    out.push_back({res + "IntBase.BRD", kBoardBytes});
    out.push_back({res + "icons6.bmp", kSheetBytes});
    for (const char* big : kBigPictures) out.push_back({res + "Big\\" + big + ".Big", kBigBytes});
    out.push_back({res + "IDiam.ico", kPatternBytes});
    out.push_back({res + "azaroth.ico", kPatternBytes});
    out.push_back({res + "$WinDiPa.DAT", kOracleRecord});
    out.push_back({res + "$TellMe.DAT", 0});
    for (const auto& s : kSoundTable) out.push_back({res + s.file, kWaveHeader});
    return out;
}

std::vector<std::string> Check_Resources(const FileSystem& files) {
    std::vector<std::string> problems;
    for (const auto& f : Resource_Files()) {
        const auto size = files.Size(f.path);
        if (!size) {
            problems.push_back(f.path + ": missing");
        } else if (*size < f.min_size) {
            problems.push_back(f.path + ": too short (" + std::to_string(*size) +
                               " bytes, needs at least " + std::to_string(f.min_size) + ")");
        }
    }
    return problems;
}

}  // namespace vz
