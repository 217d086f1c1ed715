#pragma once
// The game started headless in the build's program folder, as `vorzakh --headless /nointro`
// starts it: the common set-up of the benchmarks that play.
#include "app/headless_host.h"
#include "platform/platform.h"
#include "rules/kest_game.h"
#include "shell/frm_main.h"

namespace vz::bench {

struct StartedGame {
    StartedGame() : p(Config()), frm(p) {
        p.loop.set_host(&host);
        p.main.Load();
        p.main.set_visible(true);
        p.main.Resize();
        p.main.Activate();
    }
    static PlatformConfig Config() {
        PlatformConfig cfg;
        cfg.program_folder = VZ_PROGRAM_DIR;
        cfg.command_line = {"/nointro"};
        return cfg;
    }
    Kest_Game& g() { return *frm.Game; }
    Platform p;
    FrmMain frm;
    HeadlessHost host;
};

}  // namespace vz::bench
