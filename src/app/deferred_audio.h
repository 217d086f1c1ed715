#pragma once
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/pad_map.h"
#include "platform/audio.h"

namespace vz {

// The sound device, loaded from its own module (SDL's audio and the libraries behind it) on a
// thread of its own, so a game that has made no sound carries none of it and the game's
// thread never waits for it. The front end asks for it right after the first frame
// (`Prepare`), so the first sound is not late; a sound asked for before it is ready plays
// when it is. Without the module, or without a sound server, the game is silent.
class DeferredAudioDevice : public AudioDevice {
  public:
    // `module_paths`: where the module may be, tried in order.
    explicit DeferredAudioDevice(std::vector<std::string> module_paths);
    // Makes the device with `make` (on the loading thread) instead of from a module.
    explicit DeferredAudioDevice(std::function<std::unique_ptr<AudioDevice>()> make);
    ~DeferredAudioDevice() override;
    void Play(const std::string& native_path, bool loop) override;
    void Stop() override;
    // Starts loading the module, if not yet started.
    void Prepare();
    // Waits until the loading has finished (for tests and the end of the run).
    void WaitReady();
    bool loaded() const;
    // The device from the module once loaded (null before, or without one).
    AudioDevice* device() const;

  private:
    struct Request {
        std::string path;
        bool loop = false;
        bool stop = false;
    };
    void Load();

    std::vector<std::string> paths_;
    std::function<std::unique_ptr<AudioDevice>()> make_;
    mutable std::mutex m_;
    std::condition_variable ready_;
    std::thread loader_;
    bool started_ = false;
    bool finished_ = false;
    std::optional<Request> pending_;  // the last order given while the module was loading
    std::unique_ptr<AudioDevice> device_;
};

// The pad reader, loaded from its own module and started on a thread of its own once asked
// (after the first frame), so neither SDL nor its look for pads delays the game. The window
// takes the reader over once it is ready.
class DeferredPad {
  public:
    explicit DeferredPad(std::vector<std::string> module_paths);
    ~DeferredPad();
    void Prepare();
    bool ready() const;
    // The started reader once ready (null without a module, or when it could not start, and
    // then error() says why); null before, and after it was taken.
    std::unique_ptr<PadReader> Take();
    std::string error() const;

  private:
    std::vector<std::string> paths_;
    mutable std::mutex m_;
    std::thread loader_;
    bool finished_ = false;
    std::unique_ptr<PadReader> reader_;
    std::string error_;
};

// Passes every order on to `next` and writes it to a file with the time it was given
// (milliseconds of the monotonic clock): "MS play|loop|stop PATH" a line. For measuring the
// sound path from outside (the tests and benchmarks match it against a recording).
class TracedAudioDevice : public AudioDevice {
  public:
    TracedAudioDevice(AudioDevice& next, const std::string& trace_file);
    ~TracedAudioDevice() override;
    void Play(const std::string& native_path, bool loop) override;
    void Stop() override;

  private:
    void Line(const char* op, const std::string& path);
    AudioDevice& next_;
    std::FILE* out_ = nullptr;
};

// F8's switch: passes every order on to `next` while on; while off, nothing plays (what
// plays is stopped as it is switched off). The game asks for its sounds either way.
class MuteSwitch : public AudioDevice {
  public:
    explicit MuteSwitch(AudioDevice& next) : next_(next) {}
    void Play(const std::string& native_path, bool loop) override {
        if (on_) next_.Play(native_path, loop);
    }
    void Stop() override { next_.Stop(); }
    void set_on(bool on) {
        if (on_ && !on) next_.Stop();
        on_ = on;
    }
    bool on() const { return on_; }

  private:
    AudioDevice& next_;
    bool on_ = true;
};

// The entry point the module exports.
using MakeAudioDeviceFn = AudioDevice* (*)();
inline constexpr const char* kMakeAudioDevice = "vz_make_audio_device";

}  // namespace vz
