// Any key, any time: thousands of random keys (and clicks) on every level must never crash
// the game or put the hero somewhere he cannot be.
#include <gtest/gtest.h>

#include <cstdio>

#include "player/kest_player.h"
#include "support/answering_host.h"
#include "support/game_run.h"
#include "world/kest_camera.h"

namespace vz {
namespace {

TEST(Chaos, RandomKeysOnEveryLevelKeepTheHeroOnTheBoard) {
    test::GameRun run;
    test::AnsweringHost host;
    run.p().loop.set_host(&host);
    run.Start();
    Form& frm = run.p().main;
    Kest_Player& hero = *run.game().Player;
    const std::int16_t keys[] = {37,  38,  39,  40,  37,  38,  39,  40,  37,  38,  39,  40,
                                 13,  27,  32,  8,   'A', 'B', 'E', 'H', 'M', 'R', 'V', 'W',
                                 'Y', '5', 'X', 112, 113, 114, 115, 116, 117, 46,  36,  9};
    std::uint32_t rnd = 2026;
    auto next = [&rnd](std::uint32_t n) {
        rnd = rnd * 1664525u + 1013904223u;
        return (rnd >> 8) % n;
    };
    int moved = 0, deaths = 0;
    for (int round = 0; round < 4; ++round) {
        // Scatter every kind of cell over the level, then drop the hero somewhere among them.
        const int codes[] = {1,  2,  2,  2,  2,  2,  4,  6,  7,  8,  13, 15, 16, 17, 20, 23, 24,
                             25, 26, 27, 28, 33, 35, 40, 41, 42, 43, 44, 51, 62, 63, 64, 67, 71};
        for (int k = 0; k < 3000; ++k)
            run.game().Camera->Set_Location(
                static_cast<std::int16_t>(2 + next(86)), static_cast<std::int16_t>(2 + next(102)),
                codes[next(sizeof codes / sizeof codes[0])], static_cast<std::int16_t>(round + 1));
        run.frm().Warp(round + 1, 2 + static_cast<int>(next(86)), 2 + static_cast<int>(next(102)));
        hero.Money = 500;
        hero.Set_Inventory(7, "*");  // the sword and the hammer, so their modes arm too
        hero.Set_Inventory(43, "*");
        for (int i = 0; i < 2500; ++i) {
            const std::int16_t key = keys[next(sizeof keys / sizeof keys[0])];
            const int ascii = key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key < 48 ? key : -1;
            const std::int16_t lx = hero.LX, ly = hero.LY;
            const bool was_dead = hero.Dead();
            frm.DeliverKey(key, 0, ascii);
            moved += lx != hero.LX || ly != hero.LY;
            deaths += !was_dead && hero.Dead();
            if (next(50) == 0) frm.DeliverClick(frm.Get("picMap"));
            SCOPED_TRACE("round " + std::to_string(round) + " key " + std::to_string(i));
            ASSERT_GE(hero.Level(), 1);
            ASSERT_LE(hero.Level(), 4);
            ASSERT_GE(hero.LX, 1);
            ASSERT_LE(hero.LX, 88);
            ASSERT_GE(hero.LY, 1);
            ASSERT_LE(hero.LY, 104);
            // The view shows the hero's cell.
            ASSERT_EQ(hero.LY, hero.WX + hero.SX / 16);
            ASSERT_EQ(hero.LX, hero.WY + hero.SY / 12);
            ASSERT_EQ(hero.SX % 16, 0);
            ASSERT_EQ(hero.SY % 12, 0);
        }
    }
    // The keys really played: the hero walked, and the game kept running its waits.
    EXPECT_GT(moved, 300);
    EXPECT_GT(run.p().clock.now_ms, 0);
    EXPECT_FALSE(run.p().loop.ended());
    std::printf("moved %d times, died %d times, game time %lld ms\n", moved, deaths,
                static_cast<long long>(run.p().clock.now_ms));
}

}  // namespace
}  // namespace vz
