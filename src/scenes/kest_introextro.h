#pragma once
#include <string>

namespace vz {

// The introduction, the ending and the altar scenes. They are still to come: until then a
// new game starts straight in play, as with "/nointro", and ClassMode stays "".
class Kest_IntroExtro {
  public:
    static constexpr bool kHasIntroduction = false;
    std::string ClassMode;  // "INTRO", "EXTRO" or ""
    void Introduction_Start() {}
    void Introduction_Next() {}
    void Introduction_End() { ClassMode.clear(); }
    void Extroduction_Start() {}
    void Extroduction_Next() {}
};

}  // namespace vz
