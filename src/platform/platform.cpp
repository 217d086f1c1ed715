#include "platform/platform.h"

namespace vz {

Platform::Platform(const PlatformConfig& config)
    : files(config.program_folder, clock),
      sound(files, clock),
      screen(config.screen),
      args(config.command_line) {
    clock.origin_epoch_ms = config.clock_origin_epoch_ms;
    loop.AddForm(help);
    sound.on_missing = [this](const std::string& file) {
        const std::string& app = files.application();
        Warn((file.rfind(app, 0) == 0 ? file.substr(app.size()) : file) +
             ": missing; the sound is not played");
    };
}

void Platform::Warn(const std::string& text) {
    // A file that goes wrong on every read must not grow the list without end; past the cap
    // there is nothing to compare against.
    if (warnings.size() >= 200) return;
    for (const auto& w : warnings)
        if (w == text) return;
    warnings.push_back(text);
    if (on_warning) on_warning(text);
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
