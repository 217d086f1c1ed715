#include "platform/platform.h"

namespace vz {

Platform::Platform(const PlatformConfig& config)
    : files(config.program_folder, clock),
      sound(files, clock),
      screen(config.screen),
      args(config.command_line) {
    clock.origin_epoch_ms = config.clock_origin_epoch_ms;
    loop.AddForm(help);
}

std::string Platform::CommandLine() const {
    std::string out;
    for (const auto& a : args) {
        if (!out.empty()) out += ' ';
        out += a;
    }
    return out;
}

}  // namespace vz
