#pragma once

namespace vz {

// The foes. Until their turns exist no foe is ever woken, so none is on screen.
class Kest_Villain {
  public:
    bool Activated = false;
    bool OnScreen = false;
};

// The wand's magic; still to come.
class Kest_Projectile {};

}  // namespace vz
