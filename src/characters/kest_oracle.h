#pragma once
#include <string>

namespace vz {

// The Oracle of level 1. Its stories and dialog are still to come; a new game asks it to
// load them, which for now does nothing, and nobody is ever at the Oracle.
class Kest_Oracle {
  public:
    bool AtOracle = false;
    void Load() {}
    void StartDialog(const std::string& /*sSubject*/) {}
    void Continue() {}
};

// Nostradamus and the five Adepts; still to come, so no dialogue is ever open.
class Kest_Character {
  public:
    bool DialogOpen = false;
    bool More = false;
    void Advance_Dialog() {}
};

}  // namespace vz
