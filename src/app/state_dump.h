#pragma once
#include "platform/json.h"
#include "platform/platform.h"

namespace vz {

// Colours as "#RRGGBB".
std::string ColorText(Rgb c);

// The platform's part of a state dump: the windows' controls, focus, timers, clock, and the
// logs of boxes and sounds. The game adds its own members beside these.
void DumpPlatform(const Platform& p, Json& out);

}  // namespace vz
