#pragma once

namespace vz {

// The introduction, the ending and the altar scenes. They are still to come: until then a
// new game starts straight in play, as with "/nointro".
class Kest_IntroExtro {
  public:
    static constexpr bool kHasIntroduction = false;
    void Introduction_Start() {}
};

}  // namespace vz
