// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio.h"

namespace vz {

// Plays the game's waves through the desktop's sound server with SDL's audio: one output,
// opened on a thread of its own and kept while the game makes sound; a sound only changes
// what that output reads. After `quiet_ms` without any sound the output is let go (an open
// output costs a few percent of a core even when silent) and opened again by the next sound. Each
// wave is read and converted to the output's format once, at its first use. The game's thread never
// waits on the server: without one the game is silent, and when the server goes away and comes
// back, the output is opened again (with a growing pause between tries) when the game next plays a
// sound.
class SdlAudioDevice : public AudioDevice {
  public:
    static constexpr std::int64_t kQuietMs = 15000;
    explicit SdlAudioDevice(std::int64_t quiet_ms = kQuietMs);
    ~SdlAudioDevice() override;
    void Play(const std::string& native_path, bool loop) override;
    void Stop() override;

    // What the game's side knows, for tests: an output is open, a sound is playing or looping.
    bool output_open() const;
    bool playing() const;
    bool looping() const;
    // The number of waves read so far.
    std::size_t waves_read() const;

    struct State;

  private:
    std::shared_ptr<State> s_;
};

}  // namespace vz
