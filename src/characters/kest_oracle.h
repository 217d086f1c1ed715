#pragma once

namespace vz {

// The Oracle of level 1. Its stories and dialog are still to come; a new game asks it to
// load them, which for now does nothing.
class Kest_Oracle {
  public:
    void Load() {}
};

// Nostradamus and the five Adepts; still to come.
class Kest_Character {};

}  // namespace vz
