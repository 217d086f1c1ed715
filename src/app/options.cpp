/*
 * Parses the runner's command line into Options and works out the screen a run uses. ParseOptions
 * reads the arguments in one pass, taking an option's value from the argument after it, and then
 * refuses combinations that do not go together. FitToArea finds the scale that fits the design
 * into a screen area. ScreenForFit turns that scale into the screen the game is told about, and
 * DesignScreen divides device pixels by a whole scale. ScreenForRun lets a demo's recorded screen
 * win over --screen or the machine's screen.
 */
#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/demo.h"

namespace vz {
namespace {

// Reads "WxH". The width must end exactly at the x and the height must run to the end of the
// string, and each must be from 1 to 100000. For example, "1280x1024" gives 1280 and 1024, while
// "10x" and "10x10y" fail. w and h are written only when it succeeds.
bool ParseSize(const std::string& s, int& w, int& h) {
    const auto x = s.find_first_of("xX");
    // Without the x == 0 test, strtol on "x5" would read nothing and stop at the x, which would
    // pass the end check below.
    if (x == std::string::npos || x == 0 || x + 1 >= s.size()) return false;
    char* end = nullptr;
    const long a = std::strtol(s.c_str(), &end, 10);
    if (end != s.c_str() + x) return false;
    const long b = std::strtol(s.c_str() + x + 1, &end, 10);
    // A non-NUL character at *end means there is text after the height, as in "800x600px".
    if (*end != '\0' || a < 1 || b < 1 || a > 100000 || b > 100000) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

// A plain decimal number such as 2, 0.5 or 1.25 (no sign, no exponent), read the same whatever
// the locale's decimal point.
std::optional<double> ParseDecimal(const std::string& s) {
    // Lets through only digits and at most one point, with at least one digit. This keeps out
    // signs, exponents and words that from_chars would otherwise read, such as "-1", "1e3" or
    // "inf".
    int digits = 0, points = 0;
    for (const char c : s) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else
            return std::nullopt;
    }
    if (digits == 0 || points > 1) return std::nullopt;
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The end check means the whole string must be the number, not just a prefix of it.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

// Integer division truncates, so 2560x1440 at scale 2 gives 1280x720, and a width of 1281 gives
// 640. A scale below 1, such as the 0 that means "from the screen", is used as 1 and never divides
// by zero.
Screen DesignScreen(int width, int height, int scale) {
    const int s = scale < 1 ? 1 : scale;
    return {width / s, height / s, 15, 15};
}

// k is the smaller of the two ratios, so the whole design fits. For an area of 1366x700 and a
// design of 1280x1024, k = min(1.067, 0.684) = 0.684, so the fraction is kept and the picture is
// 875x700, which is playable.
FitResult FitToArea(int area_w, int area_h, int design_w, int design_h) {
    FitResult r;
    // Any size of zero or below gives an unplayable result with scale 1 and a 0x0 picture, before
    // anything is divided.
    if (area_w <= 0 || area_h <= 0 || design_w <= 0 || design_h <= 0) {
        r.playable = false;
        return r;
    }
    const double k =
        std::min(static_cast<double>(area_w) / design_w, static_cast<double>(area_h) / design_h);
    // The 1e-9 stops a ratio of exactly 2 that is computed as 1.9999999 from flooring down to 1.
    // Whole scales stop at 4 even on larger areas.
    r.scale = k >= 1 ? std::min(4.0, std::floor(k + 1e-9)) : k;
    // The min against the area keeps lround from rounding the picture one pixel past the area.
    r.width = std::min(area_w, static_cast<int>(std::lround(design_w * r.scale)));
    r.height = std::min(area_h, static_cast<int>(std::lround(design_h * r.scale)));
    r.playable = r.scale >= 0.5;
    return r;
}

// Dividing the device size by the scale gives the screen in design pixels. For example, 1366x768
// at 0.684 gives 1998x1123. A result below 1280x1024, such as 960x540 from 1920x1080 at scale 2,
// is raised to it. An unplayable fit passes the device size through unchanged.
Screen ScreenForFit(const FitResult& fit, int screen_w, int screen_h) {
    if (!fit.playable) return {screen_w, screen_h, 15, 15};
    return {std::max(1280, static_cast<int>(screen_w / fit.scale)),
            std::max(1024, static_cast<int>(screen_h / fit.scale)), 15, 15};
}

// Returns nullopt only when a --screen contradicts the demo's screen. The message is written only
// when error is non-null. A matching --screen is accepted.
std::optional<Screen> ScreenForRun(const std::optional<std::pair<int, int>>& demo_screen,
                                   const std::optional<Screen>& given, const Screen& machine,
                                   std::string* error) {
    if (!demo_screen) return given ? *given : machine;
    const Screen demo{demo_screen->first, demo_screen->second, 15, 15};
    if (given && (given->width_px != demo.width_px || given->height_px != demo.height_px)) {
        if (error)
            *error = "--screen gives a " + std::to_string(given->width_px) + "x" +
                     std::to_string(given->height_px) + " screen but the demo was recorded on " +
                     std::to_string(demo.width_px) + "x" + std::to_string(demo.height_px);
        return std::nullopt;
    }
    return demo;
}

std::string UsageText() {
    return R"(Usage: vorzakh [OPTION]... [/nointro]
A keyboard-driven, tile-based adventure: a young mage walks through four maze levels,
solves puzzles, fights demons and brings the Sacred Box of Hope back to the Oracle.

The game's own command line:
  /nointro                  start straight in play, without the introduction

Options:
  --headless                no window, no sound device, no display needed; game time
                            jumps from event to event
  --screen WxH              the screen size in device pixels (headless: 1280x1024); with
                            --play, used when the demo names no screen
  --scale N                 draw each pixel of the window N x N device pixels wide (1-4;
                            default: the screen's device pixel ratio)
  --program-folder DIR      use DIR as the program folder (resources and saves)
  --screenshot FILE.png     at the end, write the main window as a player sees it
  --state-out FILE.json     at the end, write the game state
  --record FILE.demo        write a demo of the run: every input with its game time
  --play FILE.demo          replay a demo: in the window at real speed, headless as fast
                            as possible
  --speed N                 with --play in the window, run game time N times as fast as
                            the wall clock (0.25-16); + and - change it while it runs
  --warp LEVEL,ROW,COLUMN   start a new game with the hero on that cell, without the
                            introduction
  --help                    print this help and exit
  --version                 print the version and exit

Saved games:
  A game installed on the system keeps its saves in $XDG_DATA_HOME/vorzakh/GameSave
  (by default ~/.local/share/vorzakh/GameSave). A program folder with Resources/ beside
  the executable (such as the build folder) keeps them in its own GameSave/ folder.

Exit status: 0 when the game ends normally, 2 for an unknown option or missing resources,
64 for an option with a bad value.
)";
}

// Parsing stops at the first bad option. Repeated options overwrite earlier ones. *unknown is
// cleared at the start and set only for an unrecognised "--" option. The checks after the loop
// come last because options may appear in any order.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error,
                                    bool* unknown) {
    Options o;
    if (unknown) *unknown = false;
    bool speed_given = false;
    auto fail = [&](const std::string& why) -> std::optional<Options> {
        if (error) *error = why;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Advances i past the value so the value is never read as an option. Returns false,
        // leaving into untouched, when the option is the last argument.
        auto value = [&](std::string& into) -> bool {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--screen") {
            std::string v;
            if (!value(v) || !ParseSize(v, o.screen_w, o.screen_h))
                return fail("--screen needs a size such as 1280x1024");
            o.screen_given = true;
        } else if (a == "--scale") {
            std::string v;
            o.scale_given = true;
            // "fit" sets scale to 0 and skips the digit check. A missing value leaves v empty, so
            // it fails that check below.
            if (value(v) && v == "fit") {
                o.fit = true;
                o.scale = 0;
                continue;
            }
            // Exactly one character from '1' to '4', so "04" and "2.0" fail.
            if (v.size() != 1 || v[0] < '1' || v[0] > '4')
                return fail("--scale needs a whole number from 1 to 4, or fit (small screens)");
            o.scale = v[0] - '0';
            o.fit = false;
        } else if (a == "--save-settings") {
            o.save_settings = true;
        } else if (a == "--program-folder") {
            // An empty value is refused as well as a missing one, because an empty program_folder
            // means the executable's folder.
            if (!value(o.program_folder) || o.program_folder.empty())
                return fail("--program-folder needs a folder");
        } else if (a == "--screenshot") {
            if (!value(o.screenshot) || o.screenshot.empty())
                return fail("--screenshot needs a file name");
        } else if (a == "--state-out") {
            if (!value(o.state_out) || o.state_out.empty())
                return fail("--state-out needs a file name");
        } else if (a == "--record") {
            if (!value(o.record) || o.record.empty()) return fail("--record needs a file name");
        } else if (a == "--play") {
            if (!value(o.play) || o.play.empty()) return fail("--play needs a demo file");
        } else if (a == "--warp") {
            if (!value(o.warp) || !ParseWarp(o.warp))
                return fail("--warp needs LEVEL,ROW,COLUMN (level 1-4, row 1-88, column 1-104)");
        } else if (a == "--speed") {
            std::string v;
            // A missing value becomes nullopt and gets the same message as a bad number.
            const auto speed = value(v) ? ParseDecimal(v) : std::nullopt;
            if (!speed || *speed < kMinReplaySpeed || *speed > kMaxReplaySpeed)
                return fail("--speed needs a number from 0.25 to 16, such as 2 or 0.5");
            o.speed = *speed;
            speed_given = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a.rfind("--", 0) == 0 && a.size() > 2) {
            if (unknown) *unknown = true;
            return fail("unknown option " + a);
        } else {
            o.game_args.push_back(a);
        }
    }
    // Without --scale there is nothing for --save-settings to keep.
    if (o.save_settings && !o.scale_given)
        return fail("--save-settings needs --scale: it keeps the scale for the runs after");
    if (!o.play.empty() && !o.warp.empty())
        return fail("--warp cannot be given with --play: the demo says where it starts");
    // Only a replay is watched at another pace: a game the player plays keeps the pace its foes
    // and fires were made for. Refused rather than ignored, so the player learns why nothing
    // changed. A headless replay already runs as fast as it can and takes the option without
    // effect, so the same command line watches a demo either way.
    if (speed_given && o.play.empty())
        return fail("--speed needs --play: only a replay can be watched faster or slower");
    // Recording and replaying in one run is refused in a window and allowed headless.
    if (!o.play.empty() && !o.record.empty() && !o.headless)
        return fail("--record and --play together need --headless");
    return o;
}

}  // namespace vz
