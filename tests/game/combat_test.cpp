// The fight: the foes' turns, blows and deaths, the arena, the sword and the hammer, the
// sliding blocks and the wand's bolts, on the combat fixture's boards. Sequences are timed in
// game time, which moves only by the fixed waits.
#include <gtest/gtest.h>

#include <functional>

#include "combat/kest_projectile.h"
#include "combat/kest_villain.h"
#include "player/kest_player.h"
#include "shell/frm_main.h"
#include "shell/mod_main.h"
#include "support/game_run.h"
#include "world/kest_camera.h"

namespace vz {
namespace {

constexpr std::int16_t kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kF1 = 112;

class CombatTest : public ::testing::Test {
  protected:
    void SetUp() override { run.Start(); }
    Kest_Camera& cam() { return *run.game().Camera; }
    Kest_Player& hero() { return *run.game().Player; }
    Kest_Villain& foe() { return *run.game().Villain; }
    Kest_Projectile& bolt() { return *cam().Projectile; }
    Form& frm() { return run.p().main; }
    void Press(std::int16_t key) { frm().DeliverKey(key, 0, -1); }
    // A key that means nothing: the foe on screen takes its turn.
    void Idle() { Press('Z'); }
    void Warp(int level, int row, int column) { run.frm().Warp(level, row, column); }
    int Cell(int row, int column) {
        return cam().Get_Location(static_cast<std::int16_t>(row), static_cast<std::int16_t>(column),
                                  0);
    }
    void Put(int row, int column, int code) {
        cam().Set_Location(static_cast<std::int16_t>(row), static_cast<std::int16_t>(column), code,
                           0);
    }
    std::string Message() { return frm().Lbl("lblMessage").caption(); }
    std::int64_t Now() { return run.p().clock.now_ms; }
    // The game time a sequence takes.
    std::int64_t Timed(const std::function<void()>& f) {
        const std::int64_t t0 = Now();
        f();
        return Now() - t0;
    }
    int Plays(const std::string& wav) {
        int n = 0;
        for (const auto& e : run.p().sound.log())
            if (e.op == "play" && e.file.size() >= wav.size() &&
                e.file.compare(e.file.size() - wav.size(), wav.size(), wav) == 0)
                ++n;
        return n;
    }
    // Sets the game's one generator so that its next values pass these tests, in order.
    void Rolls(const std::vector<std::function<bool(double)>>& want) {
        for (std::uint32_t s = 1; s < 0x1000000u; ++s) {
            Random r;
            r.Seed(s ^ 0x50000u);
            bool ok = true;
            for (const auto& w : want) ok = ok && w(r.Next());
            if (!ok) continue;
            run.p().rnd.Seed(s ^ 0x50000u);
            return;
        }
        FAIL() << "no seed gives those rolls";
    }
    // The pixels of the view cell at view units (x, y).
    std::vector<Rgb> Shown(int x, int y) {
        const Surface& s = frm().Pic("picInterface").surface();
        std::vector<Rgb> px;
        for (int j = 0; j < 48; ++j)
            for (int i = 0; i < 64; ++i) px.push_back(s.GetPixel(4 * x + i, 4 * y + j));
        return px;
    }
    // A view cell as the given code draws it (drawn into the spare corner cell and back).
    std::vector<Rgb> Picture(int code) {
        const auto keep = Shown(0, 0);
        cam().Draw_Icon(0, 0, static_cast<std::int16_t>(code));
        auto px = Shown(0, 0);
        Surface& s = frm().Pic("picInterface").surface();
        for (int j = 0; j < 48; ++j)
            for (int i = 0; i < 64; ++i)
                s.SetPixel(i, j, keep[static_cast<std::size_t>(j * 64 + i)]);
        return px;
    }
    test::GameRun run{{"/nointro"}, "combat"};
};

// r in a turn is Int(Rnd * 100 + 1).
auto Turn(int lo, int hi) {
    return [lo, hi](double v) {
        const int r = static_cast<int>(v * 100 + 1);
        return r >= lo && r <= hi;
    };
}
auto Any() {
    return [](double) { return true; };
}
// A hit roll of MissLow 1 .. MissHigh: 2 misses.
auto Miss(int high) {
    return [high](double v) { return static_cast<int>(high * v + 1) == 2; };
}
auto Hit(int high) {
    return [high](double v) { return static_cast<int>(high * v + 1) != 2; };
}

// ---------------------------------------------------------------------------------------
// The foe's own judgements

TEST_F(CombatTest, ChooseDirectionAimsInLineAndChasesByTurns) {
    struct Case {
        int dr, dc;  // hero minus foe
        bool line, toggle;
        const char* way;
        int distance;
        bool toggle_after;
    };
    const Case cases[] = {
        {3, 0, true, true, "SOUTH", 2, true},   {-3, 0, true, true, "NORTH", 2, true},
        {0, 4, true, false, "EAST", 2, false},  {0, -4, true, true, "WEST", 2, true},
        {2, 1, true, true, "", 3, true},        {0, 0, true, true, "", 0, true},
        {1, 1, false, true, "SOUTH", 2, false}, {1, 1, false, false, "EAST", 2, true},
        {0, 3, false, true, "NORTH", 2, false}, {-2, -5, false, false, "WEST", 9, true},
        {0, 1, false, true, "NORTH", 1, false}, {0, 0, false, true, "", 0, true},
    };
    Warp(3, 40, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dr) + "," + std::to_string(c.dc));
        foe().LX = static_cast<std::int16_t>(hero().LX - c.dr);
        foe().LY = static_cast<std::int16_t>(hero().LY - c.dc);
        foe().AxisToggle = c.toggle;
        EXPECT_EQ(foe().Choose_Direction(c.line), c.way);
        EXPECT_EQ(foe().Distance, c.distance);
        EXPECT_EQ(foe().AxisToggle, c.toggle_after);
    }
}

TEST_F(CombatTest, CanStepKeepsInsideTheViewOffTheHeroAndOnOpenGround) {
    Warp(3, 40, 50);  // view 40,34; hero at 160,72
    struct Case {
        int sx, sy;
        const char* way;
        int code;  // of the target cell
        bool ok;
    };
    const Case cases[] = {
        {96, 60, "NORTH", 2, true},  {96, 60, "SOUTH", 6, true},  {96, 60, "EAST", 15, true},
        {96, 60, "WEST", 16, true},  {96, 60, "NORTH", 17, true}, {96, 60, "NORTH", 26, true},
        {96, 60, "NORTH", 34, true}, {96, 60, "NORTH", 1, false}, {96, 60, "NORTH", 21, false},
        {96, 60, "NORTH", 8, false}, {96, 12, "NORTH", 2, false}, {96, 108, "SOUTH", 2, false},
        {16, 60, "WEST", 2, false},  {176, 60, "EAST", 2, false}, {160, 60, "SOUTH", 2, false},
        {96, 60, "UP", 21, false},  // judged on its own cell, which holds the foe
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sx) + "," + std::to_string(c.sy) + " " + c.way);
        foe().SX = static_cast<std::int16_t>(c.sx);
        foe().SY = static_cast<std::int16_t>(c.sy);
        foe().LX = static_cast<std::int16_t>(34 + c.sy / 12);
        foe().LY = static_cast<std::int16_t>(40 + c.sx / 16);
        int r = foe().LX, col = foe().LY;
        const std::string w = c.way;
        if (w == "NORTH") --r;
        if (w == "SOUTH") ++r;
        if (w == "EAST") ++col;
        if (w == "WEST") --col;
        Put(r, col, c.code);
        EXPECT_EQ(foe().Can_Step(c.way), c.ok);
    }
}

TEST_F(CombatTest, AttackStrengthScalesWithDistanceAndRoundsHalvesToEven) {
    foe().MinDamage = foe().MaxDamage = 25;  // the roll cannot move the base
    const std::pair<int, double> cases[] = {{0, 28}, {1, 25}, {2, 22}, {6, 12},
                                            {8, 8},  {10, 2}, {100, 2}};
    for (const auto& [distance, want] : cases) {
        foe().Distance = static_cast<std::int16_t>(distance);
        EXPECT_EQ(foe().Attack_Strength(), want) << "distance " << distance;
    }
    // Right after waking a demon the blow is a tenth of the base: 5..25 becomes 0..3.
    foe().Activate("TEST1");
    for (int i = 0; i < 50; ++i) {
        const double d = foe().Attack_Strength();
        EXPECT_GE(d, 0);
        EXPECT_LE(d, 3);
    }
}

// ---------------------------------------------------------------------------------------
// Turns

TEST_F(CombatTest, DemonWokenByTheButtonsChasesAndKillsByTouchOnce) {
    Warp(3, 70, 102);
    Press(kUp);  // into the panel
    Press('B');  // a button: demon 3 wakes
    ASSERT_TRUE(foe().OnScreen());
    EXPECT_EQ(foe().Name(), "TEST3");
    EXPECT_TRUE(frm().Tmr("tmrDemon").enabled());
    EXPECT_FALSE(frm().Lbl("lblFoeName").visible());
    // Seven turns of chasing, alternating the axes, bring it next to the hero.
    std::vector<std::function<bool(double)>> rolls(7, Turn(31, 100));
    Rolls(rolls);
    const std::int64_t took = Timed([&] {
        for (int i = 0; i < 8; ++i) Idle();
    });
    EXPECT_EQ(took, 0);  // a chase has no waits of its own
    EXPECT_TRUE(hero().Dead());
    EXPECT_EQ(foe().LX, 70);
    EXPECT_EQ(foe().LY, 101);
    EXPECT_EQ(Cell(70, 101), 21);
    EXPECT_EQ(Cell(68, 98), 26);  // its home gets what it stood on back
    EXPECT_EQ(Plays("DieSound.wav"), 1);
    EXPECT_EQ(Message(), "You have been killed!");
    EXPECT_EQ(Shown(hero().SX, hero().SY), Picture(2));  // the hero is gone from the view
}

TEST_F(CombatTest, NoTurnForTheFoeWhenTheHeroDiedInHisOwnStep) {
    Warp(3, 70, 102);
    foe().Activate("TEST3");
    Put(71, 102, 26);
    const std::uint32_t before = run.p().rnd.state();
    Press(kDown);  // over the edge
    ASSERT_TRUE(hero().Dead());
    EXPECT_EQ(run.p().rnd.state(), before);  // no roll drawn: no turn
    EXPECT_EQ(foe().LX, 68);
    EXPECT_EQ(Plays("DieSound.wav"), 1);
}

TEST_F(CombatTest, GuardianMissesHitsAndKillsWithOneDeath) {
    Warp(3, 14, 4);  // east of Hairy's place
    foe().Activate("HAIRY");
    EXPECT_TRUE(frm().Lbl("lblFoeName").visible());
    EXPECT_EQ(frm().Lbl("lblFoeName").caption(), "Hairy");
    EXPECT_EQ(frm().Lbl("lblFoeStrNum").caption(), "5000");
    EXPECT_FALSE(frm().Tmr("tmrDemon").enabled());

    Rolls({Any(), Any(), Miss(50)});
    EXPECT_EQ(Timed([&] { Idle(); }), 0);
    EXPECT_EQ(Message(), "Hairy attack failed!");
    EXPECT_EQ(hero().Str, 500);

    hero().Str = 5000;
    foe().Distance = 1;
    Rolls({Any(), [](double v) { return v < 0.01; }, Hit(50), Any()});
    EXPECT_EQ(Timed([&] { Idle(); }), 150);  // Bam
    EXPECT_EQ(Message(), "Hairy attacks with powerful magic!");
    // A base of 100..104 at distance 1 is taken once plus up to once more.
    EXPECT_LT(hero().Str, 5000 - 100);
    EXPECT_GE(hero().Str, 5000 - 2 * 104);
    EXPECT_EQ(Shown(hero().SX, hero().SY), Picture(hero().Icon));

    hero().Str = 50;
    Rolls({Any(), Any(), Hit(50), Any()});
    Idle();
    EXPECT_TRUE(hero().Dead());
    EXPECT_EQ(Plays("DieSound.wav"), 1);
    EXPECT_EQ(Shown(hero().SX, hero().SY), Picture(hero().Under));
    // Dead, he stays off the view when the lava moves under him.
    hero().Under = 16;
    cam().Draw_Icon(hero().SX, hero().SY, 16);
    cam().Animate_Lava();
    EXPECT_NE(Shown(hero().SX, hero().SY), Picture(hero().Icon));
}

TEST_F(CombatTest, VorzakhWaitsBehindHisFieldUntilReleasedButDrawsHisRoll) {
    Warp(3, 10, 46);
    foe().Activate("TEST1");  // a demon first: Vorzakh must not inherit its kind
    foe().Set_OnScreen(false);
    hero().Set_Inventory(45, "*");  // arena already standing
    foe().Activate("VORZAKH");
    EXPECT_FALSE(foe().IsDemon);
    EXPECT_TRUE(frm().Lbl("lblFoeName").visible());
    EXPECT_FALSE(frm().Tmr("tmrDemon").enabled());
    Random expect = run.p().rnd;
    expect.Next();
    Idle();
    EXPECT_EQ(run.p().rnd.state(), expect.state());
    EXPECT_EQ(foe().LX, 3);
    EXPECT_FALSE(hero().Dead());
}

// ---------------------------------------------------------------------------------------
// Blows and deaths

TEST_F(CombatTest, FoeDiesOnlyBelowZeroWithItsOwnDeath) {
    struct Case {
        const char* key;
        int row, column;  // where the hero stands to strike
        const char* message;
        int flag, cell_row, cell_column, code;
        int appear_ms;
    };
    const Case cases[] = {
        {"HAIRY", 14, 4, "Hairy Dies!", 14, 21, 4, 6, 1280},
        {"SCARY", 14, 12, "Scary Dies!", 15, 21, 10, 6, 1280},
        {"KERBEROS", 14, 43, "You have killed Kerberos!", 1, 21, 45, 2, 1280},
        {"ABADDON", 14, 51, "You have killed Abaddon!", 2, 21, 47, 2, 1280},
        {"VORZAKH", 4, 46, "Vorzakh Dies!", 0, 12, 46, 16, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Warp(3, c.row, c.column);
        hero().Set_Inventory(45, "*");
        hero().Set_Inventory(48, "*");  // Vorzakh takes blows only once released
        foe().Activate(c.key);
        foe().Str = 100;
        EXPECT_EQ(Timed([&] { foe().TakeDamage(100); }), 150);
        EXPECT_EQ(foe().Str, 0);
        EXPECT_TRUE(foe().Activated());
        EXPECT_EQ(frm().Lbl("lblFoeStrNum").caption(), "0");
        EXPECT_EQ(Timed([&] { foe().TakeDamage(1); }), 150 + c.appear_ms);
        EXPECT_EQ(Message(), c.message);
        EXPECT_EQ(hero().Get_Inventory(c.flag), "*");
        EXPECT_EQ(Cell(c.cell_row, c.cell_column), c.code);
        EXPECT_EQ(Cell(foe().LX, foe().LY), foe().Under);
        EXPECT_FALSE(foe().Activated());
        EXPECT_FALSE(foe().OnScreen());
        EXPECT_FALSE(frm().Lbl("lblFoeName").visible());
        EXPECT_EQ(frm().Lbl("lblFoeStrNum").caption(), "0");
    }
}

TEST_F(CombatTest, BlowsReachOnlyTheAwakeFoeOnItsOwnCell) {
    Warp(3, 14, 4);
    hero().Set_Inventory(7, "*");
    hero().Str = 30000;
    auto sword = [&](std::int16_t way) {
        Press('A');
        Press(way);
    };
    // No foe awake: a guardian's picture is only a picture.
    Put(14, 3, 70);
    sword(kLeft);
    EXPECT_EQ(Plays("ShakeIt.wav"), 0);
    // Awake, but the blow lands on another guardian's picture.
    foe().Activate("HAIRY");
    Put(15, 4, 70);
    sword(kDown);
    EXPECT_EQ(foe().Str, 5000);
    // On its own cell the blows tell; it dies once.
    for (int i = 0; i < 3 && foe().Activated(); ++i) sword(kLeft);
    ASSERT_FALSE(foe().Activated());
    EXPECT_EQ(Message(), "Hairy Dies!");
    EXPECT_EQ(Plays("KillSound.wav"), 1);
    // Its picture again, and a bolt at a wizard's picture where no wizard stands: nothing
    // answers.
    Put(14, 3, 70);
    sword(kLeft);
    Put(14, 7, 58);
    Press('W');
    Press(kRight);
    EXPECT_EQ(Plays("KillSound.wav"), 1);
    EXPECT_EQ(foe().Str, 0);
    EXPECT_NE(Message(), "Hairy Dies!");
}

TEST_F(CombatTest, KerberosMaterialisesWindsUpAndShootsTheHeroWhateverHisPicture) {
    Warp(3, 14, 48);  // in Kerberos's row, six cells east
    EXPECT_EQ(Timed([&] { foe().Activate("KERBEROS"); }), 70 * 32);
    EXPECT_EQ(Cell(14, 42), 58);
    Put(13, 42, 1);  // he cannot step north (the chase's first try), so he shoots
    hero().Icon = 29;
    hero().Str = 5000;
    // Wind-up 41 x 20 ms, five cells of flight 20 x 3 ms, the hit's Bam.
    EXPECT_EQ(Timed([&] { Idle(); }), 820 + 60 + 150);
    EXPECT_EQ(Message(), "Kerberos attacks with powerful magic!");
    EXPECT_LT(hero().Str, 5000);
    EXPECT_EQ(bolt().IconIndex, 1);
    EXPECT_FALSE(frm().Img("imgIcoProjectile(1)").visible());
    EXPECT_EQ(Cell(14, 48), hero().Under);  // the hero is out of the board again
    // Right next to the hero he cannot shoot.
    bolt().Fire("KERBEROS", "EAST", 14, 47, 112, 24);
    EXPECT_EQ(Message(), "Kerberos cannot attack this close to you!");
}

TEST_F(CombatTest, ABombKillsOnceAndTheDeadHeroStaysOffTheView) {
    Warp(1, 11, 10);
    hero().Str = 100;
    Press(kUp);
    Press('R');
    ASSERT_TRUE(hero().Dead());
    EXPECT_EQ(Message(), "You have been killed!");
    EXPECT_EQ(Plays("DieSound.wav"), 1);
    EXPECT_EQ(Shown(hero().SX, hero().SY), Picture(hero().Under));
}

// ---------------------------------------------------------------------------------------
// The arena

TEST_F(CombatTest, VorzakhsArenaIsBuiltOnceAndFloodedAtHisRelease) {
    Warp(3, 10, 46);
    // The field (1644), 500, the walls (17 flashes of 98 and 6 waits of 25), four appearings.
    EXPECT_EQ(Timed([&] { foe().Activate("VORZAKH"); }), 1644 + 500 + 17 * 98 + 6 * 25 + 4 * 1280);
    EXPECT_EQ(hero().Get_Inventory(45), "*");
    EXPECT_EQ(Cell(5, 46), 77);
    EXPECT_EQ(Cell(7, 46), 1);
    EXPECT_EQ(Cell(6, 42), 3);
    EXPECT_EQ(Cell(10, 44), 47);
    EXPECT_EQ(Cell(10, 48), 46);
    EXPECT_EQ(Cell(12, 46), 3);
    EXPECT_EQ(foe().Str, 20000);
    // Woken again (after the gargoyles died) the arena is not rebuilt over them.
    Put(10, 44, 6);
    EXPECT_EQ(Timed([&] { foe().Activate("VORZAKH"); }), 0);
    EXPECT_EQ(Cell(10, 44), 6);
    // The release: the field drops, the rage floods the arena.
    EXPECT_EQ(Timed([&] {
                  foe().Vorz_ForceField(false);
                  foe().Vorz_FillLava();
              }),
              1644 + 240 * 10);
    EXPECT_EQ(Message(), "Vorzakh's rage destroys the walls!");
    for (int r = 4; r <= 10; ++r)
        for (int c = 41; c <= 51; ++c) ASSERT_EQ(Cell(r, c), 16) << r << "," << c;
}

TEST_F(CombatTest, ReleasedVorzakhShootsHisOwnBolt) {
    Warp(3, 10, 46);
    hero().Set_Inventory(45, "*");
    hero().Set_Inventory(48, "*");
    foe().Activate("VORZAKH");
    hero().Str = 30000;
    Rolls({Turn(1, 19), Any(), Any()});
    Idle();
    EXPECT_EQ(bolt().IconIndex, 2);
    EXPECT_EQ(Message(), "Vorzakh attacks with powerful magic!");
}

TEST_F(CombatTest, ArenaGargoylesTakeSwordAndHammerOnTheSameStrength) {
    Warp(3, 9, 48);  // north of the right gargoyle at 10,48
    hero().Set_Inventory(7, "*");
    hero().Set_Inventory(43, "*");
    Put(10, 48, 46);
    Put(10, 44, 47);
    auto hammer = [&] {
        Press('H');
        Press(kDown);
    };
    auto sword = [&] {
        Press('A');
        Press(kDown);
    };
    // Before the walls stand the stone takes no harm and says nothing.
    sword();
    EXPECT_EQ(cam().RightGargStrength, 10000);
    EXPECT_EQ(Message(), "");
    hero().Set_Inventory(45, "*");
    EXPECT_EQ(Timed(hammer), 150);
    EXPECT_EQ(Timed(hammer), 150);
    EXPECT_EQ(Timed(sword), 2000 + 150);
    EXPECT_EQ(cam().RightGargStrength, 2950);
    EXPECT_EQ(Message(), "Your sword is deflected and has little effect on the solid stone!");
    EXPECT_EQ(Timed(hammer), 150 + 1280);
    EXPECT_EQ(Message(), "The evil gargoyle has been shattered to pieces!");
    EXPECT_EQ(Cell(10, 48), 6);
    EXPECT_EQ(hero().Get_Inventory(47), "*");
    EXPECT_EQ(Cell(7, 46), 2);  // one gargoyle gone is not enough
    // The sword's rows look at the cell: a gargoyle picture elsewhere on the level is stone.
    Warp(3, 20, 20);
    Put(21, 20, 47);
    sword();
    EXPECT_EQ(cam().LeftGargStrength, 10000);
    // The left one falls too: the wall behind Vorzakh shows itself false.
    Warp(3, 9, 44);
    cam().LeftGargStrength = 3000;
    EXPECT_EQ(Timed(hammer), 150 + 1280 + 98);
    EXPECT_EQ(Cell(7, 46), 34);
}

TEST_F(CombatTest, HotBlockFloodsAzarothsChamberAndEndsHim) {
    Warp(3, 5, 12);
    Put(5, 12, 6);  // black floor: the flood takes his cell too
    hero().Under = 6;
    hero().Set_Inventory(43, "*");
    foe().Activate("AZAROTH");
    auto hammer = [&] {
        Press('H');
        Press(kRight);
    };
    Put(5, 7, 13);
    hammer();
    EXPECT_EQ(Message(), "Attacking that now would be useless with the forcefield up.");
    EXPECT_EQ(Cell(5, 13), 28);
    Put(5, 7, 2);
    // The block breaks (Bam), 2000 after the message, three flashes of 150 + 100, two
    // appearings; then the hero burns in the lava he stands in (Bam).
    EXPECT_EQ(Timed(hammer), 150 + 2000 + 3 * 250 + 2 * 1280 + 150);
    EXPECT_EQ(Cell(5, 13), 16);
    EXPECT_EQ(Cell(2, 2), 16);
    EXPECT_EQ(Cell(3, 12), 16);
    EXPECT_EQ(Cell(4, 7), 16);
    EXPECT_EQ(Cell(11, 7), 2);
    EXPECT_EQ(Cell(32, 7), 43);
    EXPECT_EQ(hero().Get_Inventory(44), "*");
    EXPECT_EQ(hero().Icon, 32);
    EXPECT_EQ(hero().Under, 16);
    EXPECT_FALSE(foe().OnScreen());
    EXPECT_FALSE(foe().Activated());
    EXPECT_FALSE(frm().Lbl("lblFoeName").visible());
    // Once dead he is not woken again.
    foe().Activate("AZAROTH");
    EXPECT_FALSE(foe().Activated());
}

// ---------------------------------------------------------------------------------------
// The sliding blocks and the foe's rest

TEST_F(CombatTest, SlidingBlockMovesItsColumnByTheFieldNotThePush) {
    Warp(2, 35, 42);
    Put(36, 42, 3);
    Put(38, 42, 40);  // marks the column below it
    Put(60, 42, 35);  // the last of the 25 cells that move
    Put(61, 42, 1);   // overwritten by it
    Put(62, 42, 36);  // beyond: stays
    Press(kDown);
    EXPECT_EQ(Cell(36, 42), 2);
    EXPECT_EQ(Cell(37, 42), 3);
    EXPECT_EQ(Cell(39, 42), 40);
    EXPECT_EQ(Cell(61, 42), 35);
    EXPECT_EQ(Cell(62, 42), 36);
    EXPECT_EQ(hero().LX, 36);
    // The lower field moves north whichever way it is pushed.
    Put(64, 44, 3);
    Put(40, 44, 37);
    Put(39, 44, 1);
    Warp(2, 65, 44);
    Press(kUp);
    EXPECT_EQ(Cell(63, 44), 3);
    EXPECT_EQ(Cell(64, 44), 2);
    EXPECT_EQ(Cell(39, 44), 37);
    // A block outside the two fields does not move.
    Put(30, 30, 3);
    Warp(2, 31, 30);
    Press(kUp);
    EXPECT_EQ(Cell(30, 30), 3);
    EXPECT_EQ(hero().LX, 31);
}

TEST_F(CombatTest, ALadderOrARestartPutsTheDemonToRestAtHome) {
    Warp(3, 70, 102);
    foe().Activate("TEST3");
    foe().LX = 69;  // as if it had chased
    foe().LY = 99;
    foe().Under = 2;
    Put(69, 99, 21);
    Put(68, 98, 26);
    Put(70, 103, 43);
    Press(kRight);  // up the ladder
    EXPECT_EQ(hero().Level(), 2);
    EXPECT_FALSE(foe().OnScreen());
    EXPECT_FALSE(frm().Tmr("tmrDemon").enabled());
    EXPECT_EQ(cam().Get_Location(69, 99, 3), 2);
    EXPECT_EQ(cam().Get_Location(68, 98, 3), 21);
    EXPECT_EQ(foe().LX, 68);
    // A restart from the death panel rests a named foe too: its panel goes.
    Warp(3, 14, 4);
    foe().Activate("HAIRY");
    hero().Str = 1;
    hero().Take_Damage(10);
    ASSERT_TRUE(hero().Dead());
    Press(kF1);
    EXPECT_FALSE(hero().Dead());
    EXPECT_FALSE(foe().OnScreen());
    EXPECT_FALSE(foe().Activated());
    EXPECT_FALSE(frm().Lbl("lblFoeName").visible());
}

// ---------------------------------------------------------------------------------------
// The wand

TEST_F(CombatTest, WandTooCloseStrikesNothing) {
    Warp(1, 30, 30);
    Put(30, 31, 58);
    Press('W');
    Press(kRight);
    EXPECT_EQ(Message(), "You are too close to attack with your wand!");
    EXPECT_FALSE(cam().ProjectileMode);
    EXPECT_EQ(Cell(30, 30), 2);  // the hero is out of the board again
}

TEST_F(CombatTest, BoltReadsASignFromAfarOnlyInsideTheView) {
    Warp(1, 30, 37);  // view 27..39: the sign at column 40 lies beyond the east edge
    Press('W');
    Press(kRight);
    EXPECT_EQ(Message(), "");
    Warp(1, 30, 43);  // view 40..52: the sign on its first column
    Press('W');
    // Two cells of flight (8 x 3 ms), then the sign's announcement.
    EXPECT_EQ(Timed([&] { Press(kLeft); }), 24);
    EXPECT_EQ(Message().rfind("Read from afar.", 0), 0u);
}

TEST_F(CombatTest, BoltMarksPitsAndRestoresThemFromTheBoardAfterTheGargoyleOpens) {
    Warp(1, 52, 44);  // view 40,45; the gargoyle at 52,51
    Press('W');
    // Six cells of flight, the passage (three flashes with HighSound, two waits of 25), two
    // pits restored 20 ms apart.
    EXPECT_EQ(Timed([&] { Press(kRight); }), 24 * 3 + 3 * 98 + 2 * 25 + 2 * 20);
    EXPECT_EQ(bolt().Trail.size(), 2u);
    EXPECT_EQ(Message(), "Something's happening!");
    EXPECT_EQ(Cell(53, 46), 2);
    EXPECT_EQ(Cell(52, 46), 2);
    EXPECT_EQ(Cell(51, 46), 15);
    EXPECT_EQ(Shown(80, 84), Picture(26));  // 52,45: the pit is back
    EXPECT_EQ(Shown(96, 84), Picture(2));   // 52,46: bridged by the hit, not painted back
}

TEST_F(CombatTest, FakeWallShowsItself) {
    Warp(1, 30, 30);
    Put(30, 33, 34);
    Press('W');
    EXPECT_EQ(Timed([&] { Press(kRight); }), 8 * 3 + 150);
    EXPECT_EQ(Message(), "That wall is fake!");
    EXPECT_EQ(Shown(16 * (33 - 27), 12 * (30 - 23)), Picture(34));
}

TEST_F(CombatTest, HammerRoomGargoylesTurnUntilAllNineFace) {
    Warp(2, 70, 100);  // view 92,67
    const int rows[] = {68, 69, 70, 71, 72, 73, 74, 75, 76};
    const int want[] = {46, 47, 46, 46, 46, 47, 47, 47, 46};
    for (int i = 0; i < 9; ++i) Put(rows[i], rows[i] % 2 == 0 ? 96 : 94, want[i]);
    Put(71, 94, 47);  // one still wrong
    EXPECT_FALSE(bolt().Gargoyles_Facing());
    Warp(2, 71, 98);  // in its row, east of it, two floor cells between
    Put(71, 96, 6);
    Press('W');
    Press(kLeft);
    EXPECT_EQ(Cell(71, 94), 46);
    EXPECT_TRUE(bolt().Gargoyles_Facing());
    EXPECT_EQ(Plays("moverock.wav"), 1);
}

}  // namespace
}  // namespace vz
