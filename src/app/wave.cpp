// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/wave.h"

#include <algorithm>
#include <cstring>

namespace vz {
namespace {

// Reads `bytes` bytes as a little-endian number: {0x10, 0x27} with 2 bytes gives 0x2710, that is
// 10000.
std::uint32_t Le(const std::uint8_t* b, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[i];
    return v;
}

}  // namespace

std::optional<Wave> ReadWave(const std::uint8_t* data, std::size_t size) {
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return std::nullopt;
    Wave w;
    bool have_format = false;
    std::size_t at = 12;
    // `at` never passes `size` (see the break below), so this subtraction cannot wrap; fewer than
    // 8 bytes left cannot hold a chunk header.
    while (size - at >= 8) {
        const std::uint8_t* tag = data + at;
        const std::size_t chunk = Le(data + at + 4, 4);
        const std::size_t body = at + 8;
        if (chunk > size - body) return std::nullopt;  // cut off
        if (std::memcmp(tag, "fmt ", 4) == 0) {
            // Format code 1 is plain PCM; channels, rate and bits sit at offsets 2, 4 and 14 of
            // the fmt body.
            if (chunk < 16 || Le(data + body, 2) != 1) return std::nullopt;  // PCM only
            w.channels = static_cast<int>(Le(data + body + 2, 2));
            w.rate = static_cast<int>(Le(data + body + 4, 4));
            w.bits = static_cast<int>(Le(data + body + 14, 2));
            if (w.channels < 1 || w.channels > 2 || w.rate < 1000 || w.rate > 192000 ||
                (w.bits != 8 && w.bits != 16))
                return std::nullopt;
            have_format = true;
        } else if (std::memcmp(tag, "data", 4) == 0) {
            // A data chunk before any fmt chunk has no known frame size, so the file is refused.
            if (!have_format) return std::nullopt;
            const std::size_t frame = static_cast<std::size_t>(w.frame_bytes());
            // A trailing partial frame is dropped: stereo 16-bit has 4-byte frames, so a 1003-byte
            // chunk keeps 1000 bytes.
            w.pcm.assign(data + body, data + body + (chunk - chunk % frame));
            return w;
        }
        at = body + chunk + chunk % 2;  // chunks are word-aligned
        if (at > size) break;
    }
    return std::nullopt;
}

void SoundVoice::Start(const std::vector<std::int16_t>* samples, int channels, bool loop,
                       Clock now) {
    std::lock_guard lock(m_);
    // At least one channel, so the modulo in Fill never divides by zero.
    frame_ = static_cast<std::size_t>(std::max(1, channels));
    // Nothing to play (or less than a frame) is silence, never a loop that cannot move on.
    samples_ = samples && samples->size() >= frame_ ? samples : nullptr;
    at_ = 0;
    loop_ = loop && samples_;
    started_ = now;
}

void SoundVoice::Stop() {
    std::lock_guard lock(m_);
    samples_ = nullptr;
    loop_ = false;
}

void SoundVoice::Fill(std::int16_t* out, std::size_t count) {
    std::lock_guard lock(m_);
    std::size_t done = 0;
    while (samples_ && done < count) {
        // A loop comes round on a whole frame, so its channels never swap.
        const std::size_t end = samples_->size() - samples_->size() % frame_;
        if (at_ >= end) {
            if (!loop_) {
                samples_ = nullptr;
                break;
            }
            at_ = 0;
        }
        const std::size_t n = std::min(count - done, end - at_);
        std::memcpy(out + done, samples_->data() + at_, n * sizeof(std::int16_t));
        done += n;
        at_ += n;
    }
    // Whatever the voice could not supply, after a sound ends or with none started, is zeroed.
    std::fill(out + done, out + count, std::int16_t{0});
}

void SoundVoice::DropStale(Clock now, Clock ms) {
    std::lock_guard lock(m_);
    // Loops are never dropped here, only sounds that play once.
    if (samples_ && !loop_ && now - started_ > ms) samples_ = nullptr;
}

bool SoundVoice::playing() const {
    std::lock_guard lock(m_);
    return samples_ != nullptr;
}

bool SoundVoice::looping() const {
    std::lock_guard lock(m_);
    return loop_;
}

}  // namespace vz
