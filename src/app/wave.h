// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace vz {

// The samples of a PCM wave file (8 or 16 bits, mono or stereo) and their format.
struct Wave {
    int channels = 1;
    int rate = 22050;
    int bits = 16;
    std::vector<std::uint8_t> pcm;  // whole frames only
    int frame_bytes() const { return channels * bits / 8; }
};

// Reads a wave file; anything else (another encoding, a cut-off file) gives nullopt.
std::optional<Wave> ReadWave(const std::uint8_t* data, std::size_t size);

// The one sound the output plays, as the audio thread pulls it: started, looped or stopped by
// the game's thread. A new sound replaces the one playing; a loop runs on, its last frame
// followed straight by its first, until something else starts. The lock is held only for a
// copy of one buffer's worth, so neither side waits on the other for long.
class SoundVoice {
  public:
    using Clock = std::int64_t;  // ms of the steady clock
    // `frames`: interleaved 16-bit samples of `channels` channels, kept alive by the caller
    // until the next Start or Stop has returned.
    void Start(const std::vector<std::int16_t>* samples, int channels, bool loop, Clock now);
    void Stop();
    // Fills `out` (`count` 16-bit samples) with what plays next, silence where nothing does.
    void Fill(std::int16_t* out, std::size_t count);
    // A sound that was started more than `ms` ago and does not loop is dropped: what comes
    // out of a device that opens late must not be a sound from the past.
    void DropStale(Clock now, Clock ms);
    bool playing() const;
    bool looping() const;

  private:
    mutable std::mutex m_;
    const std::vector<std::int16_t>* samples_ = nullptr;
    std::size_t at_ = 0;
    std::size_t frame_ = 1;
    bool loop_ = false;
    Clock started_ = 0;
};

}  // namespace vz
