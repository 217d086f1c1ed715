#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/json.h"

namespace vz {

class Kest_Game;

// One bolt of magic flown cell by cell in a straight line across the view, and what the
// first cell it cannot enter does about it: the hero's wand and the foes that shoot share it.
class Kest_Projectile {
  public:
    explicit Kest_Projectile(Kest_Game& game) : game_(game) {}

    // Which bolt picture flies: 0 the hero's wand, 1 a wizard's bolt, 2 Vorzakh's.
    std::int16_t IconIndex = 0;

    // True when the nine gargoyles of the hammer room all face the solved way.
    bool Gargoyles_Facing() const;
    // Flies one bolt from the shooter's cell and settles what it strikes; "PLAYER" is the
    // hero, any other word the foe's key.
    void Fire(const std::string& sAttackFrom, const std::string& sDirection, std::int16_t iInitLX,
              std::int16_t iInitLY, std::int16_t iInitSX, std::int16_t iInitSY);

    // Where the last flight ended and what stopped it (for the state dump and the tests).
    std::int16_t SX = 0, SY = 0;
    std::int16_t NextSX = 0, NextSY = 0;
    std::int16_t NextLX = 0, NextLY = 0;
    std::int16_t LX = 0, LY = 0;
    std::int16_t HitCode = 0;
    std::int16_t HitCell = 0;
    std::vector<std::string> Trail;  // "P;SX;SY;26" per pit crossed
    std::int16_t SavedUnder = 0;

    void Dump_State(Json& out) const;

  private:
    void Place_Hero(const std::string& sWhere);
    void Restore_Trail();
    void Resolve_Hit();
    void Fly(const std::string& sDirection);
    bool Step_Check(const std::string& sDirection, std::int16_t row, std::int16_t column);
    // The bolt picture of IconIndex, moved to the bolt's place in the view.
    void Show_Bolt(bool visible);
    void Hero_Hit();
    void Foe_Hit();

    Kest_Game& game_;
    bool free_ = false;
};

}  // namespace vz
