#include "app/deferred_audio.h"

#include <dlfcn.h>

namespace vz {

DeferredAudioDevice::DeferredAudioDevice(std::vector<std::string> module_paths)
    : paths_(std::move(module_paths)) {}

// The module stays loaded to the end: its sound threads may outlive the device a moment.
DeferredAudioDevice::~DeferredAudioDevice() = default;

void DeferredAudioDevice::Play(const std::string& native_path, bool loop) {
    if (!tried_) {
        tried_ = true;
        for (const std::string& path : paths_) {
            void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!module) continue;
            if (auto make =
                    reinterpret_cast<MakeAudioDeviceFn>(::dlsym(module, kMakeAudioDevice))) {
                device_.reset(make());
                break;
            }
        }
    }
    if (device_) device_->Play(native_path, loop);
}

void DeferredAudioDevice::Stop() {
    if (device_) device_->Stop();
}

}  // namespace vz
