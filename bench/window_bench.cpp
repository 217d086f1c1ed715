// The fight's waits in the window, against the wall clock: a bolt flown across the view in
// a real Qt window (offscreen is enough) takes its game-time length; how much longer does it
// take on the wall? Prints one line per run:
//   vz_window_bench            (needs a Qt platform: a display, or QT_QPA_PLATFORM=offscreen)
#include <QApplication>
#include <QElapsedTimer>
#include <cmath>
#include <cstdio>

#include "app/qt_front.h"
#include "app/renderer.h"
#include "combat/kest_villain.h"
#include "player/kest_player.h"
#include "rules/kest_game.h"
#include "shell/frm_main.h"
#include "world/kest_camera.h"

int main(int argc, char** argv) {
    using namespace vz;
    QApplication app(argc, argv);
    PlatformConfig cfg;
    cfg.program_folder = VZ_PROGRAM_DIR;
    cfg.command_line = {"/nointro"};
    cfg.clock_origin_epoch_ms = 1767225600000;
    Platform p(cfg);
    FrmMain frm(p);
    const WindowArt art = LoadWindowArt(VZ_PROGRAM_DIR);
    QtHost host(p, art, 1);
    p.loop.set_host(&host);
    p.main.on_refresh = [&host] { host.Present(); };
    p.main.Load();
    host.ShowMain();
    p.main.Resize();
    QCoreApplication::processEvents();
    p.main.Activate();

    // Twelve cells of floor east of the hero on the west edge of a level-3 screen.
    Kest_Game& g = *frm.Game;
    frm.Warp(3, 20, 1);
    for (int c = 1; c <= 13; ++c) g.Camera->Set_Location(20, static_cast<std::int16_t>(c), 2, 0);
    g.Camera->Draw_Window(g.Player->WX, g.Player->WY);
    double worst = 0;
    for (int run = 0; run < 10; ++run) {
        const std::int64_t game0 = p.clock.now_ms;
        QElapsedTimer wall;
        wall.start();
        g.Fire_Wand("EAST");
        const double wall_ms = static_cast<double>(wall.nsecsElapsed()) / 1e6;
        const auto game_ms = static_cast<double>(p.clock.now_ms - game0);
        const double over = 100.0 * (wall_ms - game_ms) / game_ms;
        worst = std::max(worst, std::abs(over));
        std::printf("12-cell bolt: game %.0f ms, wall %.1f ms (%+.1f %%)\n", game_ms, wall_ms,
                    over);
    }
    std::printf("worst: %.1f %% off (goal: within 5 %%)\n", worst);
    // A wizard materialising: 70 passes of two 16 ms waits.
    const std::int64_t game0 = p.clock.now_ms;
    QElapsedTimer wall;
    wall.start();
    g.Villain->Activate("KERBEROS");
    const double wall_ms = static_cast<double>(wall.nsecsElapsed()) / 1e6;
    const auto game_ms = static_cast<double>(p.clock.now_ms - game0);
    std::printf("Kerberos materialising: game %.0f ms, wall %.1f ms (%+.1f %%)\n", game_ms, wall_ms,
                100.0 * (wall_ms - game_ms) / game_ms);
    p.main.Unload();
    return 0;
}
