#pragma once
#include <cstdint>
#include <string>

namespace vz {

// A question or sign record, and a trap record, as the camera keeps them. Their files are
// read by the collections below; the loaders are still to come, so for now every level
// starts with no questions, signs or traps.
struct Kest_Question {
    std::int16_t Location = 0;
    std::string Text;
    std::string Answer;
};

struct Kest_Trap {
    std::int16_t Location = 0;
};

class Kest_Questions {
  public:
    void Load(std::int16_t /*level*/) {}
};

class Kest_Signs {
  public:
    void Load() {}
};

class Kest_Traps {
  public:
    void Load(std::int16_t /*level*/) {}
};

}  // namespace vz
