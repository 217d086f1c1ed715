/*
 * Pins down rules from shell/mod_main: grid cell numbering, the 16-colour palette and its reverse
 * lookup, wand and sword damage ranges, half-to-even rounding, and the screen size and folder
 * checks.
 */
#include "shell/mod_main.h"

#include <gtest/gtest.h>

namespace vz {
namespace {

TEST(ModMain, CellNumbersRunRowByRow) {
    struct {
        int row, col, cell;
    } cases[] = {{1, 1, 1}, {28, 88, 2896}, {88, 104, 9152}, {2, 1, 105}, {1, 104, 104}};
    for (auto c : cases)
        EXPECT_EQ(Cell_Number(static_cast<std::int16_t>(c.row), static_cast<std::int16_t>(c.col)),
                  c.cell);
}

TEST(ModMain, PaletteAndItsReverseLookup) {
    EXPECT_EQ(Palette_Color(12), RGB(255, 85, 85));
    EXPECT_EQ(Palette_Color(7), RGB(192, 192, 192));
    EXPECT_EQ(Palette_Color(16), RGB(0, 0, 0));
    // Indexes past 15 give black, and a colour not in the palette looks up as index 0.
    EXPECT_EQ(Palette_Color(255), RGB(0, 0, 0));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Palette_Index(Palette_Color(i)), i);
    EXPECT_EQ(Palette_Index(RGB(1, 2, 3)), 0);
    EXPECT_EQ(Palette_Color(1), static_cast<Rgb>(170 << 16));  // blue sits in the high byte
}

TEST(ModMain, DamageRollsCoverTheirWholeRangeAndNoMore) {
    struct {
        int str, wand_lo, wand_hi, sword_lo, sword_hi;
    } cases[] = {{500, 40, 50, 75, 100}, {9, 0, 0, 1, 1}, {0, 0, 0, 0, 0}, {123, 9, 12, 18, 24}};
    Random rnd(99);
    for (auto c : cases) {
        // The extremes start out of reach, so the first roll sets them. Over 4000 rolls per
        // strength, each range must be reached at both ends exactly and never passed.
        int wlo = 1 << 20, whi = -1, slo = 1 << 20, shi = -1;
        for (int i = 0; i < 4000; ++i) {
            const int w = Wand_Damage(static_cast<std::int16_t>(c.str), rnd);
            const int s = Sword_Damage(static_cast<std::int16_t>(c.str), rnd);
            wlo = std::min(wlo, w), whi = std::max(whi, w);
            slo = std::min(slo, s), shi = std::max(shi, s);
        }
        EXPECT_EQ(wlo, c.wand_lo) << c.str;
        EXPECT_EQ(whi, c.wand_hi) << c.str;
        EXPECT_EQ(slo, c.sword_lo) << c.str;
        EXPECT_EQ(shi, c.sword_hi) << c.str;
    }
}

TEST(ModMain, RoundingHalvesGoToEven) {
    // Ties go to the even neighbour: 2.5 and -2.5 become 2 and -2, and 3.5 becomes 4. 2.51 is not
    // a tie, so it rounds up.
    EXPECT_EQ(Round_Half_Even(2.5), 2);
    EXPECT_EQ(Round_Half_Even(3.5), 4);
    EXPECT_EQ(Round_Half_Even(-2.5), -2);
    EXPECT_EQ(Round_Half_Even(2.51), 3);
}

TEST(ModMain, ResolutionNeedsAtLeast1280By1024) {
    struct {
        int w, h;
        bool ok;
    } cases[] = {{1280, 1024, true},
                 {1920, 1080, true},
                 {1279, 1024, false},
                 {1280, 1023, false},
                 {800, 800, false}};
    for (auto c : cases) EXPECT_EQ(Check_Resolution({c.w, c.h, 15, 15}), c.ok) << c.w << "x" << c.h;
    // Twips per pixel other than 15 still give the size in pixels.
    EXPECT_EQ(Screen_Width_Pixels({1280, 1024, 12, 12}), 1280);
    // Fix_Folder adds a trailing backslash only when one is missing.
    EXPECT_EQ(Fix_Folder("C:\\Game"), "C:\\Game\\");
    EXPECT_EQ(Fix_Folder("C:\\Game\\"), "C:\\Game\\");
}

}  // namespace
}  // namespace vz
