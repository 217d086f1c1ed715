#pragma once
#include <cstdint>

namespace vz {

// Uniform values in [0, 1) from a 24-bit linear congruential generator: small, fast and
// the same on every machine, so a seed is all a replay needs.
class Random {
  public:
    explicit Random(std::uint32_t seed = 0x50000) { Seed(seed); }
    void Seed(std::uint32_t seed);
    double Next();
    std::uint32_t state() const { return state_; }
    // Puts the generator back to a state read from state().
    void set_state(std::uint32_t state) { state_ = state & 0xFFFFFFu; }

  private:
    std::uint32_t state_ = 0;
};

}  // namespace vz
