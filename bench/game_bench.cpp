// Costs of the view: a full redraw, the half-size thumbnail and loading the levels, on the
// shipped resource set in the program folder.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/headless_host.h"
#include "app/runner.h"
#include "player/kest_player.h"
#include "rules/kest_game.h"
#include "shell/frm_main.h"
#include "started_game.h"
#include "world/kest_camera.h"

namespace vz {
namespace {

using Started = bench::StartedGame;

// 143 cell copies with a yield to the loop after each cell and row; no waits.
void BM_DrawWindow(benchmark::State& state) {
    Started s;
    Kest_Camera& cam = *s.frm.Game->Camera;
    std::int16_t x = 1;
    for (auto _ : state) {
        cam.Draw_Window(x, 23);
        x = static_cast<std::int16_t>(x == 92 ? 1 : x + 13);
    }
}
BENCHMARK(BM_DrawWindow)->Unit(benchmark::kMicrosecond);

// The saved game's picture: 143 half-size icons, pixel by pixel.
void BM_DrawWindowSmall(benchmark::State& state) {
    Started s;
    Kest_Camera& cam = *s.frm.Game->Camera;
    for (auto _ : state) cam.Draw_Window_Small(14, 23, 1);
}
BENCHMARK(BM_DrawWindowSmall)->Unit(benchmark::kMicrosecond);

// The four icon sheets and the four level files of a new game.
void BM_LoadLevels(benchmark::State& state) {
    Started s;
    Kest_Camera& cam = *s.frm.Game->Camera;
    for (auto _ : state) cam.Load();
}
BENCHMARK(BM_LoadLevels)->Unit(benchmark::kMillisecond);

// Steps east and west in turn, so the hero keeps to the cells the benchmark prepared.
void StepToAndFro(benchmark::State& state, Kest_Game& g) {
    bool east = true;
    for (auto _ : state) {
        if (east)
            g.Move_East();
        else
            g.Move_West();
        east = !east;
    }
}

// One step onto floor and back, inside the screen: the whole step with CanMove, no waits.
void BM_StepOntoFloor(benchmark::State& state) {
    Started s;
    Kest_Game& g = *s.frm.Game;
    g.Camera->Set_Location(29, 21, 2, 1);
    StepToAndFro(state, g);
}
BENCHMARK(BM_StepOntoFloor)->Unit(benchmark::kMicrosecond);

// A step across a screen's edge, which redraws the whole view.
void BM_StepThatScrolls(benchmark::State& state) {
    Started s;
    Kest_Game& g = *s.frm.Game;
    Kest_Player& hero = *g.Player;
    g.Camera->Set_Location(29, 26, 2, 1);
    g.Camera->Set_Location(29, 27, 2, 1);
    hero.LY = 26;
    hero.SX = 192;
    StepToAndFro(state, g);
}
BENCHMARK(BM_StepThatScrolls)->Unit(benchmark::kMicrosecond);

// A headless replay of 10,000 arrow keys on level 1, from start-up to the end state.
void BM_ReplayTenThousandSteps(benchmark::State& state) {
    std::vector<DemoEvent> events;
    for (int i = 0; i < 10000; ++i) {
        DemoEvent ev;
        ev.input = *NamedKey(i % 2 == 0 ? "Right" : "Left", false);
        events.push_back(ev);
    }
    RunConfig cfg;
    cfg.program_folder = VZ_PROGRAM_DIR;
    cfg.args = {"/nointro"};
    cfg.isolate_saves = true;
    for (auto _ : state) {
        const RunResult r = RunHeadlessGame(cfg, events, nullptr);
        if (r.status != 0) state.SkipWithError(r.error.c_str());
    }
}
BENCHMARK(BM_ReplayTenThousandSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

// A whole headless run of a new game with the introduction: start-up, the opening page and
// the 22 pages by untimed keys, back to play. Reports the game time the story takes.
void BM_WholeIntroduction(benchmark::State& state) {
    std::vector<DemoEvent> events;
    for (int i = 0; i < 23; ++i) {
        DemoEvent ev;
        ev.input = *NamedKey("Enter", false);
        events.push_back(ev);
    }
    RunConfig cfg;
    cfg.program_folder = VZ_PROGRAM_DIR;
    cfg.isolate_saves = true;
    double game_ms = 0;
    for (auto _ : state) {
        const RunResult r = RunHeadlessGame(cfg, events, nullptr);
        if (r.status != 0) state.SkipWithError(r.error.c_str());
        const Json* mode = r.state_json.Find("intro.IntroStep");
        if (!mode || mode->Dump(0).rfind("24", 0) != 0)
            state.SkipWithError("the story did not end");
        if (const Json* t = r.state_json.Find("clock.now_ms")) game_ms = std::stod(t->Dump(0));
    }
    state.counters["game_ms"] = game_ms;
}
BENCHMARK(BM_WholeIntroduction)->Unit(benchmark::kMillisecond)->Iterations(5);

// The ending: the step into the Oracle with the Box, the opening page and the 11 pages, to
// the game's end. Reports the game time it takes.
void BM_Ending(benchmark::State& state) {
    double game_ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Started>();
        s->frm.Warp(1, 59, 20);
        s->frm.Game->Player->Set_Inventory(3, "*");
        const std::int64_t t0 = s->p.clock.now_ms;
        state.ResumeTiming();
        s->p.main.DeliverKey(38, 0, -1);
        for (int i = 0; i < 11; ++i) s->p.main.DeliverKey(13, 0, -1);
        state.PauseTiming();
        if (!s->frm.Game->GameOver) state.SkipWithError("the ending did not finish");
        game_ms = static_cast<double>(s->p.clock.now_ms - t0);
        s.reset();
        state.ResumeTiming();
    }
    state.counters["game_ms"] = game_ms;
}
BENCHMARK(BM_Ending)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace vz
