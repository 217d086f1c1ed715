#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"

namespace vz {

// What actually makes the noise. One sound at a time: starting one ends the last.
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    virtual void Play(const std::string& native_path, bool loop) = 0;
    virtual void Stop() = 0;
};

// The wave-sound call as the game uses it: play once, loop, stop. It never waits and never
// fails: a missing device or a missing or broken file is simply silent. Every call is logged.
class SoundOut {
  public:
    struct LogEntry {
        std::int64_t time_ms = 0;
        std::string op;    // "play", "loop" or "stop"
        std::string file;  // the game path, empty for "stop"
    };

    SoundOut(const FileSystem& files, const GameClock& clock) : files_(files), clock_(clock) {}
    void set_device(AudioDevice* device) { device_ = device; }
    // Told the game path of a file a device was to play and that is not there (the start-up
    // check saw every sound, so it went missing while the game ran).
    std::function<void(const std::string& file)> on_missing;

    void Play(const std::string& file);
    void Loop(const std::string& file);
    void Stop();

    const std::vector<LogEntry>& log() const { return log_; }
    // The file playing or looping as far as the game knows ("" after a stop).
    const std::string& current() const { return current_; }
    bool looping() const { return looping_; }

  private:
    void Start(const std::string& file, bool loop);

    const FileSystem& files_;
    const GameClock& clock_;
    AudioDevice* device_ = nullptr;
    std::vector<LogEntry> log_;
    std::string current_;
    bool looping_ = false;
};

}  // namespace vz
