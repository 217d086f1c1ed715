// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <memory>
#include <string>

#include "platform/audio.h"

namespace vz {

// Plays the game's waves through the desktop's sound server with SDL's audio: one output,
// opened once on a thread of its own and kept for the whole run; a sound only changes what
// that output reads. Each wave is read and converted to the output's format once, at its first
// use. The game's thread never waits on the server: without one the game is silent, and when
// the server goes away and comes back, the output is opened again (with a growing pause
// between tries) when the game next plays a sound.
class SdlAudioDevice : public AudioDevice {
  public:
    SdlAudioDevice();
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
