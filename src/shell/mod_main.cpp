/*
 * Shared helpers for board cells, the palette, text, random rolls and the screen. The helpers
 * number board cells, step one cell along a direction word, and map colours to and from a fixed
 * 16-colour table. Pause and tmrPause_Timer work as a pair through the main form's "tmrPause"
 * timer: Pause enables the timer and runs the event loop, and the timer's tick disables it, which
 * ends the wait. The damage rolls are built on Random_Between.
 */
#include "shell/mod_main.h"

#include <cmath>
#include <cstdlib>

namespace vz {
namespace {

// Palette_Color reads this table by index, and Palette_Index searches it for the first equal
// entry.
constexpr Rgb kPalette[16] = {
    RGB(0, 0, 0),       RGB(0, 0, 170),   RGB(0, 128, 0),   RGB(0, 128, 128),
    RGB(170, 0, 0),     RGB(128, 0, 128), RGB(170, 85, 0),  RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(85, 85, 255), RGB(0, 255, 0),   RGB(0, 255, 255),
    RGB(255, 85, 85),   RGB(255, 0, 255), RGB(255, 255, 0), RGB(255, 255, 255)};

}  // namespace

Cell_Step Step_Toward(const std::string& direction) {
    struct Way {
        const char* word;
        Cell_Step step;
    };
    static constexpr Way kWays[] = {
        {"NORTH", {-1, 0}}, {"SOUTH", {1, 0}}, {"EAST", {0, 1}}, {"WEST", {0, -1}}};
    // Matching is exact and case-sensitive, so "north" gives the zero step.
    for (const Way& w : kWays)
        if (direction == w.word) return w.step;
    return {};
}

void Step_By(const std::string& direction, std::int16_t& row, std::int16_t& column, std::int16_t& x,
             std::int16_t& y) {
    const Cell_Step d = Step_Toward(direction);
    row = static_cast<std::int16_t>(row + d.rows);
    column = static_cast<std::int16_t>(column + d.columns);
    // Example: "NORTH" from row 5, y 60 gives row 4 and y 48, because dy is 12 * -1; column and x
    // stay put.
    x = static_cast<std::int16_t>(x + d.dx());
    y = static_cast<std::int16_t>(y + d.dy());
}

std::int16_t Cell_Number(std::int16_t row, std::int16_t column) {
    // Row 2, column 18 gives 104 + 18 = 122, and row 88, column 104 gives 9152.
    return static_cast<std::int16_t>((row - 1) * kBoardColumns + column);
}

Rgb Palette_Color(int index) {
    return (index >= 0 && index < 16) ? kPalette[index] : RGB(0, 0, 0);
}

int Palette_Index(Rgb color) {
    for (int i = 0; i < 16; ++i)
        if (kPalette[i] == color) return i;
    // Black and any colour not in the table both give 0.
    return 0;
}

void Pause(Platform& platform, std::int32_t lWaitMilliseconds) {
    // A zero or negative wait returns at once without touching the timer.
    if (lWaitMilliseconds < 1 || platform.skip_waits) return;
    Timer& tmrPause = platform.main.Tmr("tmrPause");
    if (tmrPause.enabled()) tmrPause.set_enabled(false);
    tmrPause.set_interval(lWaitMilliseconds);
    tmrPause.set_enabled(true);
    // Each WaitStep lets the loop deliver events, including the tick that disables tmrPause; the
    // wait also ends if the loop ends or skip_waits turns on mid-wait.
    while (tmrPause.enabled() && !platform.loop.ended() && !platform.skip_waits)
        platform.loop.WaitStep();
    // Cut short: the timer must not go on swallowing keys.
    if (platform.skip_waits) tmrPause.set_enabled(false);
}

void tmrPause_Timer(Platform& platform) {
    platform.main.Tmr("tmrPause").set_enabled(false);
}

void Randomize(Platform& platform) {
    const std::int64_t t = platform.clock.origin_epoch_ms + platform.clock.now_ms;
    // The 64-bit millisecond sum is folded into 32 bits by XORing its high half into its low half
    // before truncation.
    platform.rnd.Seed(static_cast<std::uint32_t>(t ^ (t >> 32)));
}

std::string UCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string Trim(const std::string& text, const char* blanks) {
    const auto b = text.find_first_not_of(blanks);
    if (b == std::string::npos) return "";
    // For example, "  ab " gives "ab".
    return text.substr(b, text.find_last_not_of(blanks) - b + 1);
}

std::vector<int> Split_Numbers(const std::string& text, char separator, std::size_t count) {
    std::vector<int> out(count, 0);
    std::size_t start = 0;
    for (std::size_t k = 0; k < count; ++k) {
        // A missing field stays 0, and fields beyond count are ignored. For example, "5|x" with
        // count 3 gives {5, 0, 0}: atoi reads "x" as 0, and no separator follows it.
        const std::size_t end = text.find(separator, start);
        out[k] = std::atoi(text.substr(start, end - start).c_str());
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

std::int32_t Random_Between(std::int32_t lo, std::int32_t hi, Random& rnd) {
    // With lo 8, hi 10 and a draw of 0.5, floor(3 * 0.5 + 8) gives 9.
    return static_cast<std::int32_t>(
        std::floor((static_cast<double>(hi) - lo + 1) * rnd.Next() + lo));
}

std::int16_t Wand_Damage(std::int16_t Str, Random& rnd) {
    // Fix drops the fraction (towards zero).
    const auto lo = static_cast<std::int32_t>(std::trunc(0.08 * Str));
    // For Str 90 the range is trunc(7.2) = 7 to trunc(9.0) = 9.
    const auto hi = static_cast<std::int32_t>(std::trunc(0.1 * Str));
    return static_cast<std::int16_t>(Random_Between(lo, hi, rnd));
}

std::int16_t Sword_Damage(std::int16_t Str, Random& rnd) {
    // For Str 90 the range is trunc(13.5) = 13 to 18.
    const auto lo = static_cast<std::int32_t>(std::trunc(0.15 * Str));
    const auto hi = static_cast<std::int32_t>(std::trunc(0.2 * Str));
    return static_cast<std::int16_t>(Random_Between(lo, hi, rnd));
}

std::int32_t Round_Half_Even(double value) {
    // nearbyint follows the current rounding mode; in the default mode 2.5 gives 2 and 3.5 gives
    // 4.
    return static_cast<std::int32_t>(std::nearbyint(value));  // default rounding: to even
}

std::int32_t Screen_Width_Pixels(const Screen& screen) {
    // The width goes to twips and back. With 15 twips per pixel, 1280 becomes 19200 and then 1280
    // again.
    const double twips = static_cast<double>(screen.width_px) * screen.twips_per_pixel_x;
    return Round_Half_Even(twips / screen.twips_per_pixel_x);
}

std::int32_t Screen_Height_Pixels(const Screen& screen) {
    const double twips = static_cast<double>(screen.height_px) * screen.twips_per_pixel_y;
    return Round_Half_Even(twips / screen.twips_per_pixel_y);
}

bool Check_Resolution(const Screen& screen) {
    return Screen_Width_Pixels(screen) >= 1280 && Screen_Height_Pixels(screen) >= 1024;
}

std::string Fix_Folder(std::string path) {
    // An empty path becomes "\".
    if (path.empty() || path.back() != '\\') path += '\\';
    return path;
}

}  // namespace vz
