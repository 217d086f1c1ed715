#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/platform.h"

namespace vz {

// The small routines every part of the game shares.

constexpr int kBoardRows = 88;
constexpr int kBoardColumns = 104;

// The number of a board cell, 1 to 9152: (row - 1) * 104 + column.
std::int16_t Cell_Number(std::int16_t row, std::int16_t column);

// One cell on toward a direction word ("NORTH" a row up, "SOUTH", "EAST" a column on,
// "WEST"); any other word stays put. The board's rows and columns, and the view's units.
struct Cell_Step {
    int rows = 0, columns = 0;
    int dx() const { return 16 * columns; }  // a cell is 16 view units wide
    int dy() const { return 12 * rows; }     // and 12 high
};
Cell_Step Step_Toward(const std::string& direction);
// (row, column) and the view position (x, y) moved one cell toward `direction`.
void Step_By(const std::string& direction, std::int16_t& row, std::int16_t& column, std::int16_t& x,
             std::int16_t& y);

// The 16-colour palette; any index above 15 is black.
Rgb Palette_Color(int index);
// The first palette index whose colour equals `color`; 0 when none does.
int Palette_Index(Rgb color);

// Waits that long in game time while the window goes on working: timers tick, the view
// repaints, keys reach the dispatcher (which swallows them while the pause runs). Returns at
// once while `platform.skip_waits` is set.
void Pause(Platform& platform, std::int32_t lWaitMilliseconds);
// The one-shot pause timer's tick: it disables itself, which ends the wait.
void tmrPause_Timer(Platform& platform);

// Seeds the random source from the game clock (so a replay, which has the same clock, draws
// the same numbers).
void Randomize(Platform& platform);

// A random whole number from lo to hi, both included: Int((hi - lo + 1) * r + lo).
std::int32_t Random_Between(std::int32_t lo, std::int32_t hi, Random& rnd);
// The wand's and the sword's damage for a hero of strength `Str`.
std::int16_t Wand_Damage(std::int16_t Str, Random& rnd);
std::int16_t Sword_Damage(std::int16_t Str, Random& rnd);

// Assigning a fraction to a whole number rounds to the nearest, halves to even.
std::int32_t Round_Half_Even(double value);

// Text: upper case of the ASCII letters (keys, answers and subjects are compared so), the
// text without the given characters at either end, and the whole numbers of a list such as
// "1;2;62;2" (up to `count`; a missing or odd field reads 0).
std::string UCase(std::string text);
std::string Trim(const std::string& text, const char* blanks = " ");
std::vector<int> Split_Numbers(const std::string& text, char separator, std::size_t count);

// The screen in pixels, and whether it is big enough for the game (1280 x 1024).
std::int32_t Screen_Width_Pixels(const Screen& screen);
std::int32_t Screen_Height_Pixels(const Screen& screen);
bool Check_Resolution(const Screen& screen);
// The path with "\" appended when it does not end in one.
std::string Fix_Folder(std::string path);

}  // namespace vz
