#pragma once
#include <cstdint>
#include <limits>

namespace vz {

// The one game clock. Game time (milliseconds since the run began) moves only while the
// game waits or is idle; during computation it stands still. Every date the game sees is
// origin + game time, so a recorded run replays with the same seeds and file dates.
struct GameClock {
    std::int64_t origin_epoch_ms = 0;  // wall-clock date of game time 0, in ms since 1970 (UTC)
    std::int64_t now_ms = 0;

    std::int64_t EpochMs() const { return origin_epoch_ms + now_ms; }
};

constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

}  // namespace vz
