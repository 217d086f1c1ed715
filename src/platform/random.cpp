#include "platform/random.h"

namespace vz {

void Random::Seed(std::uint32_t seed) {
    // Fold all 32 bits of the seed into the 24-bit state so nearby seeds differ.
    state_ = (seed ^ (seed >> 24) ^ 0x50000u) & 0xFFFFFFu;
}

double Random::Next() {
    state_ = (state_ * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu;
    return static_cast<double>(state_) / 16777216.0;
}

}  // namespace vz
