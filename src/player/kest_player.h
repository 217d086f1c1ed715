#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/json.h"

namespace vz {

class Kest_Game;

// The hero's record: where he stands, his strength, coins and vials, the homes of the five
// lesser demons and the 51 one-character quest slots ("*" set, "?" not set) that double as
// the inventory. It also reads and writes the two player files of a saved game.
class Kest_Player {
  public:
    static constexpr int kSlots = 51;
    static constexpr std::size_t kRecordBytes = 59;    // "_oPlr.SAV"
    static constexpr std::size_t kPositionBytes = 16;  // "_pData.SAV"

    explicit Kest_Player(Kest_Game& game);

    std::int16_t WX = 0, WY = 0;  // view origin: column, row
    std::int16_t LX = 0, LY = 0;  // the hero's cell: row, column
    std::int16_t SX = 0, SY = 0;  // place in the view, 16 units a column, 12 a row
    std::int16_t Icon = 0;
    std::int16_t Under = 0;
    std::int16_t Money = 0;
    std::int16_t Vials = 0;
    std::int16_t Str = 0;
    std::int16_t MaxStr = 0;

    std::int16_t Level() const { return level_; }
    // Also sets up the level's fire or lava animation and its timer.
    void Set_Level(std::int16_t v);
    bool Dead() const { return dead_; }
    // Dying also takes all strength.
    void Set_Dead(bool v);
    // The home of lesser demon 1..5 as "row;column;x;y;under".
    std::string Demon_Data(int i) const;
    void Set_Demon_Data(int i, const std::string& value);

    std::string Get_State(int slot) const;
    void Set_Inventory(int slot, const std::string& sValue);
    std::string Get_Inventory(int slot) const;
    std::string Get_Inventory_String() const;
    std::int16_t Get_MapLevel() const;
    std::int16_t Get_MapCode() const;
    void Set_MapCode(std::int16_t iValue);

    void Drink_Vial();
    void Take_Damage(std::int16_t iMaxDamage);
    void Reset();

    // The two player files of the save `name` in `folder`. Loading takes both or nothing:
    // a missing, cut-off or impossible file changes nothing and answers false.
    bool Save(const std::string& folder, const std::string& name) const;
    bool Load(const std::string& folder, const std::string& name);
    // The same from the two files' bytes, already read.
    bool Load(const std::vector<std::uint8_t>& record, const std::vector<std::uint8_t>& position);
    bool Load_PlayerSaved_Data(const std::string& folder, const std::string& name,
                               std::int16_t& iSavedWX, std::int16_t& iSavedWY,
                               std::int16_t& iLevel) const;
    static std::string File_Name(const std::string& name, const std::string& suffix);

    const std::array<std::uint8_t, kSlots>& slots() const { return slots_; }
    void Dump_State(Json& out) const;

  private:
    struct Position {
        std::int16_t v[8];  // WX, WY, LX, LY, SX, SY, Level, Icon
    };
    bool Read_Position(const std::string& folder, const std::string& name, Position& pos) const;
    static bool Parse_Position(const std::vector<std::uint8_t>& bytes, Position& pos);

    Kest_Game& game_;
    std::int16_t level_ = 1;
    bool dead_ = false;
    std::array<std::uint8_t, kSlots> slots_{};
    std::array<std::array<std::int16_t, 5>, 5> demons_{};
};

}  // namespace vz
