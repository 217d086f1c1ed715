// Costs of saved games: writing a save (the picture included), loading one, and the dialog
// with a thousand saves in the folder. Saves go to a folder of their own, never the
// program's.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "app/headless_host.h"
#include "rules/kest_game.h"
#include "shell/frm_main.h"

namespace vz {
namespace {

namespace fs = std::filesystem;

// The game started headless in the build's program folder, its saves in a fresh folder.
struct Started {
    Started() : dir(MakeDir()), p(Config()) {
        p.files.Redirect("GameSave", dir);
        frm = std::make_unique<FrmMain>(p);
        p.loop.set_host(&host);
        p.main.Load();
        p.main.set_visible(true);
        p.main.Resize();
        p.main.Activate();
    }
    ~Started() {
        p.main.Unload();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    static std::string MakeDir() {
        std::string tmpl = (fs::temp_directory_path() / "vz-bench-XXXXXX").string();
        return ::mkdtemp(tmpl.data());
    }
    static PlatformConfig Config() {
        PlatformConfig cfg;
        cfg.program_folder = VZ_PROGRAM_DIR;
        cfg.command_line = {"/nointro"};
        return cfg;
    }
    // `n` saves for the list: their board-state files (the list reads only names and dates),
    // with the full set and picture for the first ten, which the clicks show.
    void Thousand(int n) {
        Game().Save_Quick();
        for (int i = 0; i < n; ++i) {
            const std::string name = "save" + std::to_string(1000 + i);
            std::ofstream(dir + "/$BS_" + name + "_bStat.SAV");
            if (i < 10) fs::copy_file(dir + "/$GP_QuickSave.BMP", dir + "/$GP_" + name + ".BMP");
            p.clock.now_ms += 1000;
        }
    }
    Kest_Game& Game() { return *frm->Game; }
    std::string dir;
    Platform p;
    std::unique_ptr<FrmMain> frm;
    HeadlessHost host;
};

// The quick save: the small picture drawn and written, the boards and the two player files,
// each to a temporary and renamed into place. With the argument 0 nothing waits for the disk
// (no fsync): the difference is what the waits cost.
void BM_SaveQuick(benchmark::State& state) {
    Started s;
    s.p.files.wait_for_disk = state.range(0) != 0;
    for (auto _ : state) s.Game().Save_Quick();
}
BENCHMARK(BM_SaveQuick)->ArgName("disk_waits")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Loading it again: every file checked, then applied and the view redrawn.
void BM_Load(benchmark::State& state) {
    Started s;
    s.Game().Save_Quick();
    for (auto _ : state)
        if (!s.Game().Load("QuickSave")) state.SkipWithError("load refused");
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

// F3 with a thousand saves: the folder read, sorted and the list filled.
void BM_FillListOfAThousand(benchmark::State& state) {
    Started s;
    s.Thousand(1000);
    for (auto _ : state) s.frm->Fill_SavedGames_List();
    state.counters["lines"] = static_cast<double>(s.p.main.Lsb("lsbGameSaves").ListCount());
}
BENCHMARK(BM_FillListOfAThousand)->Unit(benchmark::kMillisecond);

// A click on a line of that list: its name, date and picture shown.
void BM_ClickALineOfAThousand(benchmark::State& state) {
    Started s;
    s.Thousand(1000);
    s.p.main.Fra("fraLoadSaveGame").set_visible(true);
    s.frm->Fill_SavedGames_List();
    ListBox& list = s.p.main.Lsb("lsbGameSaves");
    int line = 0;
    for (auto _ : state) {
        // The oldest ten have pictures; they are at the end of the list.
        s.p.main.DeliverClick(list, list.ListCount() - 1 - line);
        line = (line + 1) % 10;
    }
}
BENCHMARK(BM_ClickALineOfAThousand)->Unit(benchmark::kMillisecond);

// F2's question: the newest of a thousand saves.
void BM_NewestOfAThousand(benchmark::State& state) {
    Started s;
    s.Thousand(1000);
    for (auto _ : state) benchmark::DoNotOptimize(s.Game().Last_Saved());
}
BENCHMARK(BM_NewestOfAThousand)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vz
