#include "app/deferred_audio.h"

#include <dlfcn.h>
#include <time.h>

namespace vz {

DeferredAudioDevice::DeferredAudioDevice(std::vector<std::string> module_paths)
    : paths_(std::move(module_paths)) {}

DeferredAudioDevice::DeferredAudioDevice(std::function<std::unique_ptr<AudioDevice>()> make)
    : make_(std::move(make)) {}

// The module stays loaded to the end: its sound threads may outlive the device a moment.
DeferredAudioDevice::~DeferredAudioDevice() {
    if (loader_.joinable()) loader_.join();
}

void DeferredAudioDevice::Prepare() {
    std::lock_guard lock(m_);
    if (started_) return;
    started_ = true;
    loader_ = std::thread([this] { Load(); });
}

void DeferredAudioDevice::Load() {
    std::unique_ptr<AudioDevice> device;
    if (make_) device = make_();
    for (const std::string& path : paths_) {
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) continue;
        if (auto make = reinterpret_cast<MakeAudioDeviceFn>(::dlsym(module, kMakeAudioDevice))) {
            device.reset(make());
            break;
        }
    }
    std::lock_guard lock(m_);
    device_ = std::move(device);
    finished_ = true;
    if (device_ && pending_) {
        if (pending_->stop) {
            device_->Stop();
        } else {
            device_->Play(pending_->path, pending_->loop);
        }
    }
    pending_.reset();
    ready_.notify_all();
}

void DeferredAudioDevice::WaitReady() {
    Prepare();
    std::unique_lock lock(m_);
    ready_.wait(lock, [this] { return finished_; });
}

void DeferredAudioDevice::Play(const std::string& native_path, bool loop) {
    Prepare();
    std::lock_guard lock(m_);
    if (device_) {
        device_->Play(native_path, loop);
    } else if (!finished_) {
        pending_ = Request{native_path, loop, false};
    }
}

void DeferredAudioDevice::Stop() {
    std::lock_guard lock(m_);
    if (device_) {
        device_->Stop();
    } else if (!finished_ && pending_) {
        pending_ = Request{"", false, true};  // a stop before any sound loads nothing
    }
}

bool DeferredAudioDevice::loaded() const {
    std::lock_guard lock(m_);
    return device_ != nullptr;
}

AudioDevice* DeferredAudioDevice::device() const {
    std::lock_guard lock(m_);
    return device_.get();
}

TracedAudioDevice::TracedAudioDevice(AudioDevice& next, const std::string& trace_file)
    : next_(next), out_(std::fopen(trace_file.c_str(), "w")) {}

TracedAudioDevice::~TracedAudioDevice() {
    if (out_) std::fclose(out_);
}

void TracedAudioDevice::Line(const char* op, const std::string& path) {
    if (!out_) return;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    std::fprintf(out_, "%lld %s %s\n",
                 static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000, op, path.c_str());
    std::fflush(out_);
}

void TracedAudioDevice::Play(const std::string& native_path, bool loop) {
    Line(loop ? "loop" : "play", native_path);
    next_.Play(native_path, loop);
}

void TracedAudioDevice::Stop() {
    Line("stop", "");
    next_.Stop();
}

}  // namespace vz
