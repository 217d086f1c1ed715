#pragma once
#include <cstdint>
#include <string>

#include "platform/json.h"

namespace vz {

class Kest_Game;

// The one foe of the game: at most one foe is active at a time, chosen by its key when it is
// woken ("TEST1".."TEST5" for the five lesser demons, "VORZAKH", "HAIRY", "SCARY", "AZAROTH",
// "KERBEROS", "ABADDON"). It takes a turn after every command while it is on screen.
class Kest_Villain {
  public:
    explicit Kest_Villain(Kest_Game& game);

    // The key as woken, in upper case, and in proper case for messages and the foe panel.
    const std::string& Name() const { return name_; }
    const std::string& NameProper() const { return name_proper_; }

    // Woken and not killed since.
    bool Activated() const { return activated_; }
    bool OnScreen() const { return on_screen_; }
    // Taking a foe off the screen: a living demon goes home, the foe panel hides, the demon
    // timer stops and a bolt still showing is hidden. The foe stays awake, to be shown again.
    void Set_OnScreen(bool bValue);
    // Puts the foe to rest for good, as when the game it belongs to is left (a restart, a
    // load) or it dies outside a fight (frozen in its ball, Azaroth in the lava): no longer
    // awake, and off the screen as above.
    void Put_To_Rest();

    std::int16_t SX = 0, SY = 0;  // view units, 16 a column and 12 a row
    std::int16_t LX = 0, LY = 0;  // board cell: row, column
    std::int16_t Str = 0;
    std::int16_t MaxDamage = 0, MinDamage = 0;
    std::int16_t Distance = 0;
    std::int16_t MissLow = 0, MissHigh = 0;
    std::int16_t Icon = 0;
    std::int16_t Under = 0;
    std::string Facing = "SOUTH";
    bool Adjacent = false;
    bool IsDemon = false;
    bool AxisToggle = true;

    void Update_Screen();
    void Activate(const std::string& sVillainName);
    void TakeDamage(std::int16_t iHowMuch);
    double Attack_Strength();
    void TakeATurn();
    void Vorz_FillLava();
    void Vorz_ForceField(bool bUp);
    void Protect_Vorzakh();
    // Whether a blow or a bolt at (row, column) meets this foe: it is awake, on screen, and
    // stands there. A foe's picture left on the board after it died is only a picture.
    bool Stands_At(std::int16_t row, std::int16_t column) const;

    // The chase and the aim: a direction word, or "" when there is none.
    std::string Choose_Direction(bool bLineOnly);
    bool Can_Step(const std::string& sDirection) const;

    void Dump_State(Json& out) const;

  private:
    void Materialize(std::int16_t sx, std::int16_t sy, std::int16_t lx, std::int16_t ly);
    void Load_DemonData(const std::string& data);
    void Move_Step();
    void Attack_Hero();
    void Ranged_Attack(bool bWindUp);
    bool Demon_FieldDown() const;
    void Build_Walls();
    void Raise_Walls() { Build_Walls(); }
    void Show_Panel(bool visible);
    bool Hero_Adjacent() const;
    void Kill_Hero();

    Kest_Game& game_;
    std::string name_;  // the key, in upper case
    std::string name_proper_;
    bool activated_ = false;
    bool on_screen_ = false;
};

}  // namespace vz
