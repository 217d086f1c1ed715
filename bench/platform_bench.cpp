// Costs of the platform model's hot paths: block copies and the scheduler.
#include <benchmark/benchmark.h>

#include "app/headless_host.h"
#include "shell/frm_main.h"
#include "shell/mod_main.h"

namespace vz {
namespace {

// A full view is 13 x 11 copies of 64 x 48 icons from a sheet.
void BM_ViewOfIconCopies(benchmark::State& state) {
    Surface sheet, view;
    sheet.Resize(1300, 196, RGB(0, 128, 0));
    view.Resize(833, 529);
    for (auto _ : state) {
        for (int r = 0; r < 11; ++r)
            for (int c = 0; c < 13; ++c) {
                const int icon = (r * 13 + c) % 80;
                view.CopyFrom(sheet, 65 * (icon % 20), 49 * (icon / 20), 64, 48, c * 64, r * 48);
            }
        benchmark::DoNotOptimize(view.argb());
    }
}
BENCHMARK(BM_ViewOfIconCopies);

// A second of game time waited out headless with two timers running.
void BM_PauseOneSecondHeadless(benchmark::State& state) {
    PlatformConfig cfg;
    cfg.program_folder = "/nonexistent";
    Platform p(cfg);
    FrmMain frm(p);
    HeadlessHost host;
    p.loop.set_host(&host);
    p.main.Tmr("tmrFire").set_interval(100);
    p.main.Tmr("tmrFire").set_enabled(true);
    p.main.Tmr("tmrBlink").set_interval(250);
    p.main.Tmr("tmrBlink").set_enabled(true);
    for (auto _ : state) Pause(p, 1000);
}
BENCHMARK(BM_PauseOneSecondHeadless);

}  // namespace
}  // namespace vz
