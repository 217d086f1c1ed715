#include "shell/resource_set.h"

#include "platform/bmp.h"
#include "shell/main_form.h"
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
constexpr std::uint64_t kBmpHeaders = 54;
// Enough of a bitmap for its headers, whatever their version.
constexpr std::size_t kBmpHeadRead = 1024;

const char* const kBigPictures[] = {"Beast",   "King",    "Queen",   "Vorz",  "Demon2",
                                    "Azaroth", "Demon3",  "Nostrad", "Adept", "VorzAT1",
                                    "DemnAT1", "ArmsUp2", "Guard2"};

// An icon sheet: 4 rows of 20 icons of 64 x 48 pixels, one pixel apart.
ResourceFile Sheet(const std::string& path) {
    return {path, kSheetBytes, ResourceFile::Kind::Picture, 20 * 65, 4 * 49};
}

// What is wrong with a picture or a font that is there and long enough, or "".
std::string Check_Content(const FileSystem& files, const ResourceFile& f, std::uint64_t size) {
    const auto head = files.ReadStart(f.path, kBmpHeadRead);
    if (!head) return "cannot be read";
    if (f.kind == ResourceFile::Kind::Font) {
        if (head->size() < 4) return "not a TrueType font";
        const std::string tag(head->begin(), head->begin() + 4);
        if (tag != std::string("\0\1\0\0", 4) && tag != "true" && tag != "OTTO")
            return "not a TrueType font";
        return "";
    }
    BmpInfo info;
    std::string error;
    if (!ReadBmpHeader(*head, size, info, &error)) return error;
    if (info.width != f.width || info.height != f.height)
        return std::to_string(info.width) + " x " + std::to_string(info.height) +
               " pixels, the game draws from " + std::to_string(f.width) + " x " +
               std::to_string(f.height);
    return "";
}

}  // namespace

std::vector<ResourceFile> Resource_Files() {
    std::vector<ResourceFile> out;
    const std::string res = "Resources\\";
    for (int level = 1; level <= 4; ++level) {
        const std::string n = std::to_string(level);
        out.push_back({res + "Cata" + n + ".brd", kBoardBytes});
        out.push_back(Sheet(res + "icons" + n + ".bmp"));
        // Record files may hold no records at all: a level without questions or traps.
        out.push_back({res + "$QUES" + n + ".DAT", 0});
        out.push_back({res + "$Traps" + n + ".DAT", 0});
        out.push_back({"Icon2Map" + n + ".txt", 0});
    }
    out.push_back({res + "IntBase.BRD", kBoardBytes});
    out.push_back(Sheet(res + "icons6.bmp"));
    for (const char* big : kBigPictures) out.push_back({res + "Big\\" + big + ".Big", kBigBytes});
    out.push_back({res + "IDiam.ico", kPatternBytes});
    out.push_back({res + "azaroth.ico", kPatternBytes});
    out.push_back({res + "$WinDiPa.DAT", kOracleRecord});
    out.push_back({res + "$TellMe.DAT", 0});
    for (const auto& s : kSoundTable) out.push_back({res + s.file, kWaveHeader});
    // The window's own pictures: its backgrounds (the window's client area), the hand pointer,
    // the window icon and the wand's bolts (one icon each).
    auto window = [&](const char* file, int width, int height) {
        out.push_back(
            {res + "Window\\" + file, kBmpHeaders, ResourceFile::Kind::Picture, width, height});
    };
    window("frmMain.bmp", kDesignWidth, kDesignHeight);
    window("frmHelp.bmp", kDesignWidth, kDesignHeight);
    window("hand.bmp", 32, 32);
    window("icon.bmp", 32, 32);
    for (const char* bolt : {"bolt1.bmp", "bolt2.bmp", "bolt3.bmp"}) window(bolt, 64, 48);
    for (const char* font : {"tahoma.ttf", "tahomabd.ttf"})
        out.push_back({res + font, 12, ResourceFile::Kind::Font});
    return out;
}

std::vector<std::string> Check_Resources(const FileSystem& files) {
    std::vector<std::string> problems;
    for (const auto& f : Resource_Files()) {
        const auto size = files.Size(f.path);
        if (!size) {
            if (f.kind != ResourceFile::Kind::Font) problems.push_back(f.path + ": missing");
        } else if (*size < f.min_size) {
            problems.push_back(f.path + ": too short (" + std::to_string(*size) +
                               " bytes, needs at least " + std::to_string(f.min_size) + ")");
        } else if (f.kind != ResourceFile::Kind::Data) {
            if (const std::string why = Check_Content(files, f, *size); !why.empty())
                problems.push_back(f.path + ": " + why);
        }
    }
    return problems;
}

}  // namespace vz
