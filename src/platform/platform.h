#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/files.h"
#include "platform/form.h"
#include "platform/random.h"

namespace vz {

struct Screen {
    int width_px = 1280;
    int height_px = 1024;
    int twips_per_pixel_x = 15;
    int twips_per_pixel_y = 15;
};

struct PlatformConfig {
    std::string program_folder;
    std::int64_t clock_origin_epoch_ms = 0;
    Screen screen;
    std::vector<std::string> command_line;  // the arguments that are not the runner's own
};

// Everything the game reaches outside itself: the two windows with their controls, the game
// clock and its scheduler, files, sound, the random source, the screen and the command line.
// The front ends show and feed it; the game never sees how.
class Platform {
  public:
    explicit Platform(const PlatformConfig& config);
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    GameClock clock;
    Form main{"frmMain", clock};
    Form help{"frmHelp", clock};
    EventLoop loop{clock, main};
    FileSystem files;
    SoundOut sound;
    Random rnd;
    Screen screen;
    std::vector<std::string> args;

    // A problem the player or a maintainer should hear of that does not stop the game (a
    // damaged data file, a line skipped): kept for the state dump and handed to the front
    // end, which prints it. The same text is kept only once.
    void Warn(const std::string& text);
    std::vector<std::string> warnings;
    std::function<void(const std::string&)> on_warning;

    // While set, the game's waits (Pause) return at once: a cut-scene page the player has
    // asked to leave runs to its end without waiting.
    bool skip_waits = false;

    // The command line as one string, arguments separated by single spaces.
    std::string CommandLine() const;
    void DoEvents() { loop.DoEvents(); }
};

}  // namespace vz
