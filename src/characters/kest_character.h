#pragma once
#include <cstdint>
#include <string>

#include "platform/json.h"

namespace vz {

class Kest_Game;

// Nostradamus and the five Adepts: each meeting shows the character, speaks through the
// message panel, looks at the hero's quest flags, coins and stones and hands out its rewards.
// A meeting runs to its end inside Start_Dialog, except Nostradamus's prophecy, which is told
// one line per key press while More is set.
class Kest_Character {
  public:
    explicit Kest_Character(Kest_Game& game) : game_(game) {}

    // The character last met ("Nostradamus", "Circeus", ...); "" once the prophecy ended.
    const std::string& Name() const { return name_; }
    void Set_Name(const std::string& sName) { name_ = sName; }
    // The prophecy is being told: every key shows its next line.
    bool More() const { return more_; }
    // An Adept's meeting is running: keys are ignored meanwhile.
    bool DialogOpen() const { return dialog_open_; }
    // The next line of the prophecy, 1 to 11.
    std::int16_t DialogStep() const { return dialog_step_; }

    void Start_Dialog(const std::string& sName);
    // The next line of Nostradamus's prophecy (nothing for anyone else).
    void Advance_Dialog();
    // Nostradamus's scene is over: he leaves the crystals and vanishes, his quest is done.
    void End_Dialog();
    // A restart or a load ends whatever meeting was going on, without any of its effects:
    // no line of a prophecy may run on in the other game.
    void Reset_Dialog();
    // Whether stone 35..39 still lies where it was left in the mines (board 4).
    bool Stone_InMines(std::int16_t iStoneIndex) const;

    void Dump_State(Json& out) const;

  private:
    struct Adept;
    bool Demon_Vanquished(std::int16_t stone) const;
    void Flame_Flicker(std::int16_t x, std::int16_t y);
    static std::string Gem_Key(std::int16_t stone);
    void Exorcise_Stone(std::int16_t stone, std::int16_t adept_y);
    void Adept_Dialog(const Adept& adept);
    void Nostradamus_Meeting();
    void Prophecy_Step();
    void Give_RubyKey();
    void Exorcise_Skull();
    bool Flag(int slot) const;

    Kest_Game& game_;
    std::string name_;
    bool more_ = false;
    bool dialog_open_ = false;
    std::int16_t dialog_step_ = 0;
};

}  // namespace vz
