#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace vz {

// The sound device, loaded from its own module (Qt Multimedia and the libraries behind it)
// only when the game first plays a sound, so a game that has made no sound carries none of
// it. Without the module, or without a sound server, the game is silent.
class DeferredAudioDevice : public AudioDevice {
  public:
    // `module_paths`: where the module may be, tried in order.
    explicit DeferredAudioDevice(std::vector<std::string> module_paths);
    ~DeferredAudioDevice() override;
    void Play(const std::string& native_path, bool loop) override;
    void Stop() override;
    bool loaded() const { return device_ != nullptr; }

  private:
    std::vector<std::string> paths_;
    bool tried_ = false;
    std::unique_ptr<AudioDevice> device_;
};

// The entry point the module exports.
using MakeAudioDeviceFn = AudioDevice* (*)();
inline constexpr const char* kMakeAudioDevice = "vz_make_audio_device";

}  // namespace vz
