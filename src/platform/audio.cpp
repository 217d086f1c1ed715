#include "platform/audio.h"

namespace vz {

void SoundOut::Start(const std::string& file, bool loop) {
    log_.push_back({clock_.now_ms, loop ? "loop" : "play", file});
    current_ = file;
    looping_ = loop;
    if (!device_) return;
    auto native = files_.NativePath(file);
    if (native && files_.FileExists(file)) {
        device_->Play(*native, loop);
    } else {
        device_->Stop();  // a missing file still ends the sound before it, as the call does
        if (on_missing) on_missing(file);
    }
}

void SoundOut::Play(const std::string& file) {
    Start(file, false);
}
void SoundOut::Loop(const std::string& file) {
    Start(file, true);
}

void SoundOut::Stop() {
    log_.push_back({clock_.now_ms, "stop", ""});
    current_.clear();
    looping_ = false;
    if (device_) device_->Stop();
}

}  // namespace vz
