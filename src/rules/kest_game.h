#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/json.h"

namespace vz {

class Platform;
class FrmMain;
class Wrel_Audio;
class Kest_Sound;
class Kest_Folders;
class Kest_Camera;
class Kest_Player;
class Kest_Oracle;
class Kest_Character;
class Kest_Villain;
class Kest_IntroExtro;
class Kest_Inventory;

// The hub of the game: it makes and owns one of every game object and carries the rules
// that tie them together. Every object reaches every other through it, and the windows'
// controls through `P`.
class Kest_Game {
  public:
    // `main` may be null (a game object without a main window, as the rule tests use);
    // `trace`, when given, receives one line per object made or released, in order.
    Kest_Game(Platform& platform, FrmMain* main, std::vector<std::string>* trace = nullptr);
    ~Kest_Game();
    Kest_Game(const Kest_Game&) = delete;
    Kest_Game& operator=(const Kest_Game&) = delete;

    Platform& P;
    FrmMain* Main;

    std::unique_ptr<Kest_Folders> Folders;
    std::unique_ptr<Kest_Player> Player;
    std::unique_ptr<Kest_Oracle> Oracle;
    std::unique_ptr<Kest_Character> Actor;
    std::unique_ptr<Kest_Villain> Villain;
    std::unique_ptr<Kest_Camera> Camera;
    std::unique_ptr<Kest_IntroExtro> Intro;
    std::unique_ptr<Kest_Inventory> Inventory;
    std::unique_ptr<std::map<std::string, std::string>> Icons2Map;  // "ICM_" + code -> colour
    std::unique_ptr<Kest_Sound> Sound;
    std::unique_ptr<Wrel_Audio> Audio;

    // Refills the map colours from "Icon2Map" + level + ".txt" beside the program. A missing
    // file leaves the table empty; a bad line is reported and skipped.
    void Load_Icons2Map(std::int16_t level);

    // The four steps of the hero; the walk itself arrives with the keyboard's rules.
    void Move_West() {}
    void Move_East() {}
    void Move_North() {}
    void Move_South() {}

    std::int16_t OldUnder() const { return old_under_; }
    bool GameOver = false;
    std::string Last_Loaded;

    void Trace(const char* what) const;
    void Dump_State(Json& out) const;

  private:
    std::vector<std::string>* trace_;
    std::int16_t old_under_ = 6;
    bool moving_ = false;
    std::string torch_sequence_;
    std::string demon_torch_ = "000";
    std::string flame1_ = "666";
    std::string flame2_ = "666";
    std::int16_t map_blink_x_ = 0;
    std::int16_t map_blink_y_ = 0;
};

}  // namespace vz
