// Writes the fuzz targets' seed corpora from our own files: the compiled resource set and
// fixture, the scenario demos, the content sources, and a saved game made by the game itself.
//   vz_fuzz_seeds OUT_DIR PROGRAM_DIR SOURCE_DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/headless_host.h"
#include "fuzz/targets.h"
#include "platform/platform.h"
#include "rules/kest_game.h"
#include "shell/frm_main.h"
#include "tmx.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int written = 0;

// Larger pictures take the same ways through the decoder, only slower.
constexpr std::size_t kLargestBitmap = 16384;
constexpr std::size_t kLargestSource = 16384;

// A 3 x 2 bitmap of the given depth, bottom-up or top-down, palette for 8 bits, bit fields
// for 32: the ways our own pictures (all 24-bit) never take.
std::string SmallBitmap(int bpp, bool top_down, bool bitfields) {
    const int w = 3, h = 2;
    const int stride = ((w * bpp + 31) / 32) * 4;
    const int palette = bpp == 8 ? 256 * 4 : 0;
    const int masks = bitfields ? 12 : 0;
    const int offset = 14 + 40 + masks + palette;
    const int size = offset + stride * h;
    std::string b;
    auto u16 = [&](int v) {
        b += static_cast<char>(v & 0xFF), b += static_cast<char>(v >> 8 & 0xFF);
    };
    auto u32 = [&](int v) { u16(v & 0xFFFF), u16(v >> 16 & 0xFFFF); };
    b += "BM";
    u32(size), u32(0), u32(offset);
    u32(40), u32(w), u32(top_down ? -h : h), u16(1), u16(bpp), u32(bitfields ? 3 : 0);
    u32(stride * h), u32(2835), u32(2835), u32(bpp == 8 ? 256 : 0), u32(0);
    if (bitfields) u32(0x00FF0000), u32(0x0000FF00), u32(0x000000FF);
    for (int i = 0; i < palette / 4; ++i) u32(i * 0x010101);
    for (int i = 0; i < stride * h; ++i) b += static_cast<char>(i * 37 & 0xFF);
    return b;
}

void Seed(const fs::path& out, const std::string& target, const std::string& name,
          const std::string& bytes) {
    fs::create_directories(out / target);
    std::ofstream(out / target / name, std::ios::binary) << bytes;
    ++written;
    // The reader-level targets take the same inputs as the game-driving ones.
    if (target == "saved_games") Seed(out, "save_reads", name, bytes);
    if (target == "boards") Seed(out, "board_reads", name, bytes);
    if (target == "record_files") Seed(out, "record_reads", name, bytes);
}

// Every file under `dir` whose name matches, with its path relative to `dir` made into a name.
template <typename Fn>
void Each(const fs::path& dir, Fn fn) {
    if (!fs::exists(dir)) return;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) fn(e.path());
}

std::string Flat(const fs::path& p) {
    std::string s = p.string();
    for (char& c : s)
        if (c == '/' || c == '$') c = '_';
    return s;
}

// A saved game written by the game: four files of one save, as the saved-game target reads
// them, and the two player files alone.
void SavedGame(const fs::path& out, const std::string& fixture) {
    const fs::path dir = fs::temp_directory_path() / "vz-fuzz-seeds";
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(fixture, dir / "game", fs::copy_options::recursive);
    vz::PlatformConfig cfg;
    cfg.program_folder = (dir / "game").string();
    cfg.clock_origin_epoch_ms = 1767225600000;
    cfg.command_line = {"/nointro"};
    vz::Platform p(cfg);
    vz::FrmMain frm(p);
    vz::HeadlessHost host;
    p.loop.set_host(&host);
    p.main.Load();
    p.main.set_visible(true);
    p.main.Resize();
    p.main.Activate();
    for (int level = 1; level <= 4; ++level) {
        frm.Warp(level, 2 + 11 * level, 3 + 13 * level);
        const std::string name = "S" + std::to_string(level);
        if (!frm.Game->Save(name)) continue;
        const fs::path saves = dir / "game/GameSave";
        const std::string record = Read(saves / ("$GS_" + name + "_oPlr.SAV"));
        const std::string position = Read(saves / ("$GS_" + name + "_pData.SAV"));
        // The save's picture is the view, 330 KB: a small one shows in the dialog as well and
        // keeps each input quick (the bitmaps target reads pictures of every size).
        Seed(out, "saved_games", name,
             vz::fuzz::Join({SmallBitmap(24, false, false),
                             Read(saves / ("$BS_" + name + "_bStat.SAV")), position, record}));
        Seed(out, "player_files", name, vz::fuzz::Join({record, position}));
    }
    p.main.Unload();
    fs::remove_all(dir);
}

// A window canvas at an eighth of its size: painting a whole window's borders for every
// input would spend the run in the painting, not the reading.
std::string SmallCanvas(const std::string& text) {
    std::istringstream in(text);
    std::string out, line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string verb, file;
        int w = 0, h = 0;
        if (words >> verb >> file >> w >> h && verb == "canvas") {
            std::string rest;
            std::getline(words, rest);
            line = verb + " " + file + " " + std::to_string(w / 8) + " " + std::to_string(h / 8) +
                   rest;
        }
        out += line + "\n";
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: vz_fuzz_seeds OUT_DIR PROGRAM_DIR SOURCE_DIR\n");
        return 64;
    }
    const fs::path out = fs::absolute(argv[1]), program = fs::absolute(argv[2]),
                   source = fs::absolute(argv[3]);
    const fs::path res = program / "Resources";
    const std::string fixture = VZ_FUZZ_FIXTURE;
    fs::remove_all(out);

    for (const fs::path& folder : {res, fs::path(fixture) / "Resources"})
        Each(folder, [&](const fs::path& p) {
            const std::string name = p.filename().string();
            const std::string ext = p.extension().string();
            const std::string bytes = Read(p);
            const std::string flat =
                (folder == res ? "shipped_" : "fixture_") + Flat(p.lexically_relative(folder));
            // Icon sheets and window backgrounds are large: the small pictures teach the
            // format as well and keep the inputs short.
            if ((ext == ".bmp" || ext == ".BMP") && bytes.size() <= kLargestBitmap)
                Seed(out, "bitmaps", flat, bytes);
            if (ext == ".brd" || ext == ".BRD")
                Seed(out, "boards", flat, vz::fuzz::Join({bytes, bytes + bytes + bytes + bytes}));
            if (ext == ".DAT") {
                const char which = name.rfind("$WinDiPa", 0) == 0  ? 0
                                   : name.rfind("$QUES", 0) == 0   ? 1
                                   : name.rfind("$TellMe", 0) == 0 ? 2
                                                                   : 3;
                Seed(out, "record_files", flat, std::string(1, which) + bytes);
            }
            if (ext == ".Big")
                Seed(out, "pictures", flat, vz::fuzz::Join({bytes, Read(folder / "azaroth.ico")}));
        });
    Seed(out, "bitmaps", "small8", SmallBitmap(8, false, false));
    Seed(out, "bitmaps", "small8_top_down", SmallBitmap(8, true, false));
    Seed(out, "bitmaps", "small32", SmallBitmap(32, false, false));
    Seed(out, "bitmaps", "small32_fields", SmallBitmap(32, true, true));
    for (const fs::path& folder : {program, fs::path(fixture)})
        for (int level = 1; level <= 4; ++level) {
            const fs::path p = folder / ("Icon2Map" + std::to_string(level) + ".txt");
            if (fs::exists(p))
                Seed(out, "map_colours",
                     (folder == program ? "shipped_" : "fixture_") + p.filename().string(),
                     Read(p));
        }
    Each(source / "tests/scenarios", [&](const fs::path& p) {
        if (p.extension() == ".demo") Seed(out, "demos", p.filename().string(), Read(p));
    });
    Seed(out, "demos", "help.demo", Read(source / "tools/shots/help.demo"));
    static const char* const kKinds[] = {".board",  ".sheet",  ".pictures", ".texts",
                                         ".sounds", ".canvas", ".icons"};
    for (const fs::path& folder : {source / "content", source / "tests/fixtures"})
        Each(folder, [&](const fs::path& p) {
            // A whole level's board source is 100 KB of the same few lines.
            if (fs::file_size(p) > kLargestSource) return;
            for (char k = 0; k < 7; ++k)
                if (p.extension() == kKinds[static_cast<int>(k)])
                    Seed(out, "content_sources", Flat(p.lexically_relative(source)),
                         std::string(1, k) +
                             (p.extension() == ".canvas" ? SmallCanvas(Read(p)) : Read(p)));
        });
    // Tiled maps: each compiled board as the export writes it.
    for (const fs::path& folder : {program, fs::path(fixture)})
        for (const char* board : {"Cata1.brd", "Cata2.brd", "Cata3.brd", "Cata4.brd"}) {
            const std::string bytes = Read(folder / "Resources" / board);
            if (bytes.size() != 104 * 88) continue;
            Seed(out, "tiled_maps",
                 (folder == program ? "shipped_" : "fixture_") + std::string(board) + ".tmx",
                 vz::contentc::writeTmx(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                                        "vorzakh-icons1.tsx"));
        }
    SavedGame(out, fixture);
    std::printf("%d seeds written under %s\n", written, out.c_str());
    return 0;
}
