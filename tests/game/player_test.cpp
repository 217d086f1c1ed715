// The hero's record and its two files.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "player/kest_player.h"
#include "shell/kest_folders.h"
#include "support/game_run.h"
#include "world/kest_camera.h"

namespace vz {
namespace {

// Each test gets a freshly started game from SetUp; hero() dereferences the game's Player pointer,
// so it is only usable after Start has run.
class PlayerTest : public ::testing::Test {
  protected:
    void SetUp() override { run.Start(); }
    Kest_Player& hero() { return *run.game().Player; }
    test::GameRun run;
};

// From Str 25, damage 10 leaving 5..14 means a loss of 11..20, one more than the damage up to
// twice it. Re-seeding rnd with each of 200 seeds checks that range over many draws rather than
// one.
TEST_F(PlayerTest, DamageLiesBetweenOneMoreAndTwiceTheMaximumAndZeroStrengthKills) {
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        run.p().rnd.Seed(seed);
        hero().Str = 25;
        hero().Take_Damage(10);
        ASSERT_GE(hero().Str, 5);
        ASSERT_LE(hero().Str, 14);
        ASSERT_FALSE(hero().Dead());
    }
    // Str 11 against damage 10: even the smallest loss, 11, reaches 0, so the hero dies and the
    // strength label reads "0".
    hero().Str = 11;
    hero().Take_Damage(10);
    EXPECT_TRUE(hero().Dead());
    EXPECT_EQ(hero().Str, 0);
    EXPECT_EQ(run.p().main.Lbl("lblStr").caption(), "0");

    // Reviving first makes the next Dead() depend on this hit alone; -32000 minus at least 30001
    // falls below the 16-bit range.
    hero().Set_Dead(false);
    hero().Str = -32000;  // no wrap-around into a healthy hero
    hero().Take_Damage(30000);
    EXPECT_EQ(hero().Str, 0);
    EXPECT_TRUE(hero().Dead());
}

// With MaxStr 500 a quarter is 125, and adding 50..250 gives a gain of 175..375, so Str 100 ends
// in 275..475 and the only vial is used up.
TEST_F(PlayerTest, VialsHealByAQuarterOfTheMaximumPlusFiftyToTwoHundredFifty) {
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        run.p().rnd.Seed(seed);
        hero().Str = 100;
        hero().MaxStr = 500;
        hero().Vials = 1;
        hero().Drink_Vial();
        ASSERT_GE(hero().Str, 275);
        ASSERT_LE(hero().Str, 475);
        ASSERT_EQ(hero().Vials, 0);
    }
    Label& msg = run.p().main.Lbl("lblMessage");
    EXPECT_EQ(msg.caption(), "You quaff a vial of healing fluid and feel stronger.");
    EXPECT_EQ(msg.fore_color(), RGB(0, 255, 0));
    EXPECT_EQ(run.p().main.Lbl("lblVials").caption(), "0");

    // 400 plus the smallest gain, 175, passes 500, so Str is capped at exactly MaxStr.
    hero().Str = 400;
    hero().Vials = 2;
    hero().Drink_Vial();
    EXPECT_EQ(hero().Str, 500);

    msg.set_caption("");
    hero().Str = 100;
    hero().Vials = 0;
    hero().MaxStr = 12000;
    hero().Drink_Vial();  // no vial: only the cap on the maximum happens
    EXPECT_EQ(hero().Str, 100);
    EXPECT_EQ(hero().MaxStr, 9999);
    EXPECT_EQ(msg.caption(), "");
}

TEST_F(PlayerTest, SlotsMapCodeDeathAndDemonHomes) {
    EXPECT_EQ(hero().Get_Inventory_String(), std::string(50, '?'));
    EXPECT_EQ(hero().Get_Inventory(50), std::string(1, '\0'));
    EXPECT_EQ(hero().Get_State(33), "Demon 5 Dead?");
    EXPECT_EQ(hero().Get_State(49), "??????");
    EXPECT_EQ(hero().Get_Inventory(51), "");  // outside the record: nothing, no harm
    hero().Set_Inventory(-1, "*");

    // Setting 4 twice still reads 'D', while 1 then 2 reads 'C' and code 3, so repeated codes
    // combine rather than add up; slot 28 is reset to '?' between the two checks.
    hero().Set_MapCode(4);
    hero().Set_MapCode(4);
    EXPECT_EQ(hero().Get_Inventory(28), "D");
    hero().Set_Inventory(28, "?");
    hero().Set_MapCode(1);
    hero().Set_MapCode(2);
    EXPECT_EQ(hero().Get_Inventory(28), "C");
    EXPECT_EQ(hero().Get_MapCode(), 3);

    // Reviving keeps Str as it is; only Set_Dead(true) forces it to 0.
    hero().Str = 77;
    hero().Set_Dead(false);
    EXPECT_EQ(hero().Str, 77);
    hero().Set_Dead(true);
    EXPECT_EQ(hero().Str, 0);

    EXPECT_EQ(hero().Demon_Data(3), "68;98;96;12;26");
    hero().Set_Demon_Data(1, "1;2;3;4;5");
    EXPECT_EQ(hero().Demon_Data(1), "1;2;3;4;5");
    hero().Set_Demon_Data(2, "7;x");  // a short or odd text never reads past itself
    EXPECT_EQ(hero().Demon_Data(2), "7;0;0;0;0");
}

// Each level sets the fire timer and the camera's icons: 800 ms on level 3, 100 ms with the fire
// position reset to 0 on level 2, and the timer off on level 1. tmrDemon is stopped in every case.
TEST_F(PlayerTest, LevelSetsUpItsAnimationAndTimer) {
    Kest_Camera& cam = *run.game().Camera;
    Timer& fire = run.p().main.Tmr("tmrFire");
    run.p().main.Tmr("tmrDemon").set_enabled(true);
    hero().Set_Level(3);
    EXPECT_FALSE(run.p().main.Tmr("tmrDemon").enabled());
    EXPECT_TRUE(fire.enabled());
    EXPECT_EQ(fire.interval(), 800);
    EXPECT_EQ(cam.LavaIcons()[1], 61);
    EXPECT_EQ(hero().Get_MapLevel(), 4);
    hero().Set_Level(4);
    EXPECT_EQ(cam.LavaIcons()[2], 63);
    cam.Set_FirePosition(2);
    hero().Set_Level(2);
    EXPECT_EQ(fire.interval(), 100);
    EXPECT_EQ(cam.FirePosition(), 0);
    EXPECT_EQ(cam.FireIcons()[1], 72);
    cam.Set_FirePosition(2);
    hero().Set_Level(1);
    EXPECT_FALSE(fire.enabled());
    EXPECT_EQ(cam.FirePosition(), 2);  // level 1 leaves the counter alone
    EXPECT_EQ(cam.FireIcons()[2], 38);
}

// Checked layout: MaxStr, Str and Money are little-endian 16-bit values at bytes 0, 2 and 4, the
// 50 slots start at byte 8, and byte 58 is zero, for 59 bytes. Str -2 keeps its sign as 0xFFFE.
TEST_F(PlayerTest, FilesAreFiftyNineAndSixteenLittleEndianBytesAndLoadBack) {
    const std::string saves = run.game().Folders->Saves();
    hero().MaxStr = 600;
    hero().Str = -2;
    hero().Money = 258;
    hero().Vials = 4;
    hero().Set_Inventory(7, "*");
    hero().WX = 27;
    hero().LX = 40;
    hero().LY = 30;
    hero().Set_Level(3);
    hero().Icon = 32;
    ASSERT_TRUE(hero().Save(saves, "my game"));
    // The save name "my game" is stored as "my!game" between the "$GS_" prefix and each file's
    // suffix.
    const auto rec = run.p().files.Read(saves + "$GS_my!game_oPlr.SAV");
    const auto pos = run.p().files.Read(saves + "$GS_my!game_pData.SAV");
    ASSERT_TRUE(rec && pos);
    ASSERT_EQ(rec->size(), 59u);
    ASSERT_EQ(pos->size(), 16u);
    EXPECT_EQ((*rec)[0], 600 & 255);
    EXPECT_EQ((*rec)[1], 600 >> 8);
    EXPECT_EQ((*rec)[2], 0xFE);  // -2
    EXPECT_EQ((*rec)[3], 0xFF);
    EXPECT_EQ((*rec)[4], 2);
    EXPECT_EQ((*rec)[5], 1);
    EXPECT_EQ((*rec)[8 + 7], '*');
    EXPECT_EQ((*rec)[8 + 50], 0);
    EXPECT_EQ((*pos)[0], 27);   // WX
    EXPECT_EQ((*pos)[12], 3);   // Level
    EXPECT_EQ((*pos)[14], 32);  // Icon

    std::int16_t wx = 0, wy = 0, level = 0;
    ASSERT_TRUE(hero().Load_PlayerSaved_Data(saves, "my game", wx, wy, level));
    EXPECT_EQ(wx, 27);
    EXPECT_EQ(level, 3);

    // The hero is put into a state unlike the saved files, so each check below shows what Load
    // restores and what it leaves alone.
    hero().Reset();
    hero().Set_Level(1);
    hero().Under = 17;
    hero().Set_Dead(true);
    ASSERT_TRUE(hero().Load(saves, "my game"));
    EXPECT_EQ(hero().Str, -2);
    EXPECT_EQ(hero().Money, 258);
    EXPECT_EQ(hero().Get_Inventory(7), "*");
    EXPECT_EQ(hero().LX, 40);
    EXPECT_EQ(hero().Level(), 3);
    EXPECT_TRUE(run.p().main.Tmr("tmrFire").enabled());  // through the level's set-up
    EXPECT_FALSE(hero().Dead());
    EXPECT_EQ(hero().Under, 17);  // not part of either file
}

// Each case writes a "bad" pair in which the record or the position is short or out of range. Load
// must fail and leave the marker Money 99 and level 1 untouched.
TEST_F(PlayerTest, ABrokenSaveChangesNothing) {
    const std::string saves = run.game().Folders->Saves();
    ASSERT_TRUE(hero().Save(saves, "good"));
    FileSystem& files = run.p().files;
    // pos16 patches the low bytes of the level (byte 12) and of the value at byte 4, which the
    // cases call the row.
    auto pos16 = [](std::int16_t level, std::int16_t lx) {
        std::vector<std::uint8_t> b = {14, 0, 23, 0, 0, 0, 20, 0, 96, 0, 72, 0, 0, 0, 29, 0};
        b[12] = static_cast<std::uint8_t>(level);
        b[4] = static_cast<std::uint8_t>(lx);
        return b;
    };
    const auto rec = *files.Read(saves + "$GS_good_oPlr.SAV");
    struct Case {
        const char* name;
        std::vector<std::uint8_t> rec, pos;
    };
    const Case cases[] = {
        {"short record", {rec.begin(), rec.begin() + 58}, pos16(1, 29)},
        {"short position", rec, {14, 0, 23, 0}},
        {"level 9", rec, pos16(9, 29)},
        {"row 0", rec, pos16(1, 0)},
    };
    hero().Money = 99;
    for (const auto& c : cases) {
        files.Write(saves + "$GS_bad_oPlr.SAV", c.rec);
        files.Write(saves + "$GS_bad_pData.SAV", c.pos);
        EXPECT_FALSE(hero().Load(saves, "bad")) << c.name;
        EXPECT_EQ(hero().Money, 99) << c.name;
        EXPECT_EQ(hero().Level(), 1) << c.name;
    }
    // With the position file gone, Load also fails.
    files.Delete(saves + "$GS_bad_pData.SAV");
    EXPECT_FALSE(hero().Load(saves, "bad"));
}

}  // namespace
}  // namespace vz
