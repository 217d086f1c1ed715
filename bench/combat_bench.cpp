// Costs of the fight on the shipped resource set: one foe's turn, one bolt across the view, and
// Vorzakh's whole fight, all headless (the waits are game time and cost nothing but the loop).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/headless_host.h"
#include "combat/kest_projectile.h"
#include "combat/kest_villain.h"
#include "player/kest_player.h"
#include "rules/kest_game.h"
#include "shell/frm_main.h"
#include "started_game.h"
#include "world/kest_camera.h"

namespace vz {
namespace {

struct Started : bench::StartedGame {
    // The hero on level 3 at (row, column), the screen of floor around him.
    void Place(int row, int column) {
        Kest_Camera& cam = *g().Camera;
        frm.Warp(3, row, column);
        const Kest_Player& hero = *g().Player;
        for (int r = 0; r < 11; ++r)
            for (int c = 0; c < 13; ++c)
                cam.Set_Location(static_cast<std::int16_t>(hero.WY + r),
                                 static_cast<std::int16_t>(hero.WX + c), 2, 0);
        g().Player->Under = 2;
        g().Player->Icon = 59;
        cam.Draw_Window(hero.WX, hero.WY);
    }
};

// Hairy one cell short of the hero: he steps up and strikes (a hit or a miss; the Bam's
// 150 ms are game time). Each turn starts from the same place.
void BM_FoeTurnChaseAndMelee(benchmark::State& state) {
    Started s;
    Kest_Game& g = s.g();
    s.Place(14, 6);  // Hairy wakes at 14,3: two cells west of 14,5
    Kest_Villain& foe = *g.Villain;
    Kest_Camera& cam = *g.Camera;
    Kest_Player& hero = *g.Player;
    foe.Activate("HAIRY");
    for (auto _ : state) {
        cam.Set_Location(foe.LX, foe.LY, foe.Under, 0);
        foe.LX = 14;
        foe.LY = 4;
        foe.SX = 48;
        foe.SY = 24;
        foe.Under = 2;
        foe.AxisToggle = false;  // the chase tries the row first: east
        cam.Set_Location(14, 4, foe.Icon, 0);
        hero.Str = 30000;
        foe.TakeATurn();
    }
    if (hero.Dead()) state.SkipWithError("the hero died");
}
BENCHMARK(BM_FoeTurnChaseAndMelee)->Unit(benchmark::kMicrosecond);

// The hero's bolt from the west edge of the view across twelve cells of floor to the east
// edge: 48 moves with their 3 ms waits.
void BM_BoltAcrossTheView(benchmark::State& state) {
    Started s;
    Kest_Game& g = s.g();
    s.Place(20, 1);
    for (auto _ : state) g.Fire_Wand("EAST");
}
BENCHMARK(BM_BoltAcrossTheView)->Unit(benchmark::kMicrosecond);

// Vorzakh's fight from his waking to his death: the arena rises, both gargoyles are
// hammered down, the field drops and the rage floods the arena, then he chases and strikes
// until the hero's sword has taken his 20000 strength (the hero's own strength kept up).
void BM_VorzakhFight(benchmark::State& state) {
    Started s;
    Kest_Game& g = s.g();
    Kest_Villain& foe = *g.Villain;
    Kest_Player& hero = *g.Player;
    Kest_Camera& cam = *g.Camera;
    Form& frm = s.p.main;
    auto key = [&](std::int16_t k) { frm.DeliverKey(k, 0, -1); };
    int turns = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cam.Load();
        for (int slot : {0, 45, 46, 47, 48}) hero.Set_Inventory(slot, "?");
        hero.Set_Inventory(7, "*");
        hero.Set_Inventory(43, "*");
        cam.LeftGargStrength = cam.RightGargStrength = 10000;
        s.Place(9, 44);
        state.ResumeTiming();

        foe.Activate("VORZAKH");
        for (int i = 0; i < 3; ++i) {
            key('H');
            key(40);  // the left gargoyle at 10,44
        }
        hero.LY = 48;
        hero.SX = 128;
        for (int i = 0; i < 3; ++i) {
            key('H');
            key(40);  // the right one at 10,48
        }
        foe.Vorz_ForceField(false);
        foe.Vorz_FillLava();
        hero.Set_Inventory(48, "*");
        hero.LX = 11;
        hero.LY = 46;
        hero.SX = 96;
        hero.SY = 120;
        for (int n = 0; n < 400 && foe.Activated(); ++n) {
            hero.Str = 32000;
            const int dr = foe.LX - hero.LX, dc = foe.LY - hero.LY;
            const bool next_to = std::abs(dr) + std::abs(dc) == 1;
            if (next_to) {
                key('A');
                key(dr < 0 ? 38 : dr > 0 ? 40 : dc < 0 ? 37 : 39);
            } else {
                key('Z');
            }
            ++turns;
        }
        if (foe.Activated()) state.SkipWithError("Vorzakh outlived 400 turns");
    }
    state.counters["turns"] = benchmark::Counter(turns, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_VorzakhFight)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vz
