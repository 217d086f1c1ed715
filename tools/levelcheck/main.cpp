// vz_levelcheck: reviews the compiled content of a program folder.
//   vz_levelcheck check PROGRAM_FOLDER [--warn-only]
//     lists every problem of the boards and data records (level, cell, what is wrong),
//     prints the region proof (the rounds of deeds from the new game to the ending, coins and
//     vials against the worst case, the one-way links) and exits 1 when a required or
//     proposed place is wrong or the proof fails; with --warn-only it exits 77
//     instead (a ctest "skipped" result), so the problems show without failing the build.
//   vz_levelcheck pictures PROGRAM_FOLDER OUTPUT_FOLDER [--divisor 2|4]
//     writes overview-level1.png ... overview-level4.png and overview-scenes.png (each
//     board drawn with its sheet, icons shrunk by the divisor, 4 by default) and
//     sheet-icons1.png ... sheet-icons6.png (each icon sheet enlarged twice).
//   vz_levelcheck tiled CONTENT_FOLDER OUTPUT_FOLDER
//     compiles the content sources and writes each board as a Tiled map (NAME.tmx), a board
//     source that takes its cells from it (NAME.board) and each level's tileset
//     (vorzakh-iconsN.tsx and .png).
//   vz_levelcheck icons PROGRAM_FOLDER OUTPUT_FOLDER NAME
//     writes the desktop icons OUTPUT_FOLDER/SxS/apps/NAME.png (S = 32, 48, 64, 128, 256),
//     drawn from the window icon Resources/Window/icon.bmp.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "pictures.h"
#include "regions.h"
#include "rules.h"
#include "tiled.h"

namespace {

using namespace vz::levelcheck;
namespace fs = std::filesystem;

constexpr int kWarnOnlyExit = 77;

int usage() {
    std::fputs(
        "usage: vz_levelcheck check PROGRAM_FOLDER [--warn-only]\n"
        "       vz_levelcheck pictures PROGRAM_FOLDER OUTPUT_FOLDER [--divisor 2|4]\n"
        "       vz_levelcheck tiled CONTENT_FOLDER OUTPUT_FOLDER\n"
        "       vz_levelcheck icons PROGRAM_FOLDER OUTPUT_FOLDER NAME\n",
        stderr);
    return 2;
}

int check(const fs::path& folder, bool warnOnly) {
    const auto start = std::chrono::steady_clock::now();
    const ContentSet set = loadProgramFolder(folder);
    std::vector<Problem> problems = checkContent(set);
    const RegionProof proof = proveRegions(set, questFor(set));
    problems.insert(problems.end(), proof.problems.begin(), proof.problems.end());
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    int perKind[kKindCount][3] = {};
    int failing = 0;
    for (const auto& p : problems) {
        std::printf("%s\n", describe(p).c_str());
        ++perKind[static_cast<int>(p.kind)][static_cast<int>(p.need)];
        if (p.need != Need::Advice) ++failing;
    }
    std::printf("\n");
    for (const auto& line : proof.summary) std::printf("%s\n", line.c_str());
    std::printf("\n%-12s %9s %9s %9s\n", "kind", "required", "proposed", "advice");
    for (int k = 0; k < kKindCount; ++k) {
        const int* n = perKind[k];
        if (n[0] + n[1] + n[2])
            std::printf("%-12s %9d %9d %9d\n", kindName(static_cast<Kind>(k)), n[0], n[1], n[2]);
    }
    std::printf("%zu problems (%d that fail the check) in %lld ms\n", problems.size(), failing,
                static_cast<long long>(ms));
    if (failing == 0) return 0;
    if (warnOnly) {
        std::printf(
            "WARNING: the shipped content has %d problems; the check fails the build "
            "only when VZ_STRICT_CONTENT_CHECK is ON\n",
            failing);
        return kWarnOnlyExit;
    }
    return 1;
}

bool writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

int pictures(const fs::path& folder, const fs::path& outFolder, int divisor) {
    std::error_code ec;
    fs::create_directories(outFolder, ec);
    int status = 0;
    auto save = [&](const Image& image, const std::string& name) {
        if (!writeFile(outFolder / name, encodePng(image))) {
            std::fprintf(stderr, "vz_levelcheck: cannot write %s\n", (outFolder / name).c_str());
            status = 1;
        } else {
            std::printf("%s\n", (outFolder / name).c_str());
        }
    };
    for (int slot = 1; slot <= kSceneBoard; ++slot) {
        const std::string sheetName = sheetPath(slot);
        const auto sheetBytes = readFile(folder / sheetName);
        const auto sheet = sheetBytes ? decodeBmp(*sheetBytes) : std::nullopt;
        if (!sheet) {
            std::fprintf(stderr, "vz_levelcheck: cannot read the sheet %s\n", sheetName.c_str());
            status = 1;
            continue;
        }
        const std::string sheetStem = fs::path(sheetName).stem().string();
        save(enlarge(*sheet, 2), "sheet-" + sheetStem + ".png");
        const auto boardBytes = readFile(folder / boardPath(slot));
        if (!boardBytes || boardBytes->size() != static_cast<std::size_t>(kCells)) {
            std::fprintf(stderr, "vz_levelcheck: cannot read the board %s\n",
                         boardPath(slot).c_str());
            status = 1;
            continue;
        }
        const std::string name = slot == kSceneBoard
                                     ? "overview-scenes.png"
                                     : "overview-level" + std::to_string(slot) + ".png";
        save(boardOverview(parseBoard(*boardBytes), *sheet, divisor, true), name);
    }
    return status;
}

int tiled(const fs::path& content, const fs::path& outFolder) {
    const auto start = std::chrono::steady_clock::now();
    try {
        for (const auto& path : exportTiled(content, outFolder)) std::printf("%s\n", path.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vz_levelcheck: %s\n", e.what());
        return 1;
    }
    std::printf("exported in %lld ms\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - start)
                                           .count()));
    return 0;
}

int icons(const fs::path& folder, const fs::path& outFolder, const std::string& name) {
    const fs::path source = folder / "Resources" / "Window" / "icon.bmp";
    const auto bytes = readFile(source);
    const auto icon = bytes ? decodeBmp(*bytes) : std::nullopt;
    if (!icon) {
        std::fprintf(stderr, "vz_levelcheck: cannot read the window icon %s\n", source.c_str());
        return 1;
    }
    for (int size : {32, 48, 64, 128, 256}) {
        const std::string sizeName = std::to_string(size) + "x" + std::to_string(size);
        const fs::path dir = outFolder / sizeName / "apps";
        std::error_code ec;
        fs::create_directories(dir, ec);
        std::vector<std::uint8_t> alpha;
        const Image image = desktopIcon(*icon, size, alpha);
        if (!writeFile(dir / (name + ".png"), encodePng(image, alpha))) {
            std::fprintf(stderr, "vz_levelcheck: cannot write %s\n",
                         (dir / (name + ".png")).c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string command = argv[1];
    if (command == "check") {
        if (argc == 3) return check(argv[2], false);
        if (argc == 4 && std::strcmp(argv[3], "--warn-only") == 0) return check(argv[2], true);
        return usage();
    }
    if (command == "pictures") {
        int divisor = 4;
        if (argc == 6 && std::strcmp(argv[4], "--divisor") == 0)
            divisor = std::strcmp(argv[5], "2") == 0 ? 2 : std::strcmp(argv[5], "4") == 0 ? 4 : 0;
        else if (argc != 4)
            return usage();
        if (divisor == 0) return usage();
        return pictures(argv[2], argv[3], divisor);
    }
    if (command == "tiled" && argc == 4) return tiled(argv[2], argv[3]);
    if (command == "icons" && argc == 5) return icons(argv[2], argv[3], argv[4]);
    return usage();
}
