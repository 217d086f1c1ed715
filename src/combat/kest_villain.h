#pragma once
#include <cstdint>
#include <string>

namespace vz {

// The foes. Until their turns exist no foe is ever woken, so none is on screen.
class Kest_Villain {
  public:
    bool Activated = false;
    bool OnScreen = false;
    std::int16_t SX = 0;
    std::int16_t SY = 0;
    // The foe's move after each command key while it is on screen.
    void TakeATurn() {}
    // Wakes a foe by its name.
    void Activate(const std::string& /*sName*/) {}
};

// The wand's magic; its flight is still to come.
class Kest_Projectile {
  public:
    std::int16_t IconIndex = 0;
};

}  // namespace vz
