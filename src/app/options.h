#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace vz {

// The runner's own command-line options; everything else is the game's command line.
struct Options {
    bool headless = false;
    int screen_w = 1280;
    int screen_h = 1024;
    bool screen_given = false;
    int scale = 0;               // device pixels for each design pixel, 1-4; 0: from the screen
    bool fit = false;            // --scale fit: as large as the screen's free area holds
    bool scale_given = false;    // --scale was on the command line (it wins over the settings)
    bool save_settings = false;  // --save-settings: keep this run's --scale in the settings
    std::string program_folder;  // empty: the folder of the executable
    std::string screenshot;
    std::string state_out;
    std::string record;    // write a demo of this run
    std::string play;      // replay a demo
    std::string warp;      // "LEVEL,ROW,COLUMN": a new game starts there
    double speed = 1.0;    // a window replay's game time runs this many times as fast as the wall
    bool help = false;     // print the usage and stop
    bool version = false;  // print the version and stop
    std::vector<std::string> game_args;
};

// What `vorzakh --help` prints: every option, the game's own /nointro, and where saves live.
std::string UsageText();

// The speeds a replay may be watched at.
constexpr double kMinReplaySpeed = 0.25;
constexpr double kMaxReplaySpeed = 16.0;

// The screen as the game's design sees it: a screen of `width` x `height` device pixels
// drawn at `scale` device pixels for each design pixel.
Screen DesignScreen(int width, int height, int scale);

// The window's picture fitted to an area of the screen (device pixels): the largest whole
// scale that fits (crisp pixels, at most 4), or below 1 the exact fraction (drawn smooth).
// A window smaller than half its design is too small to play: `playable` is then false.
struct FitResult {
    double scale = 1;
    int width = 0, height = 0;  // the window's picture, device pixels
    bool playable = true;
};
FitResult FitToArea(int area_w, int area_h, int design_w, int design_h);
// The screen the game is shown under fit (`screen_w` x `screen_h` device pixels): a fitted
// window always fits, so a playable one is shown at least the design's own 1280 x 1024, and
// one under half size the screen as it is, which the game refuses as too small.
Screen ScreenForFit(const FitResult& fit, int screen_w, int screen_h);

// The screen a run uses: the demo's own when it names one, else the one given with --screen
// (`given`) or the machine's (`machine`). A --screen that contradicts the demo's is refused
// with an explanation in *error.
std::optional<Screen> ScreenForRun(const std::optional<std::pair<int, int>>& demo_screen,
                                   const std::optional<Screen>& given, const Screen& machine,
                                   std::string* error);

// Returns nullopt and an explanation in *error for a malformed command line; *unknown is set
// when the fault is an option the program does not have (a typo, not a bad value).
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error,
                                    bool* unknown = nullptr);

}  // namespace vz
