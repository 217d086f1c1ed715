#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/color.h"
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

    // The four steps of the hero, one per arrow key.
    void Move_West();
    void Move_East();
    void Move_North();
    void Move_South();
    // What the cell under the hero does to him once he stands on it.
    void Check_Under(std::int16_t iWhatUnder);

    // The level map.
    void DrawMap();
    Rgb Map_Colour(int code) const;  // a tile code's square on the map
    void ShowMap();
    void HideMap();
    void MapBlink();

    // The wand's shot in a direction.
    void Fire_Wand(const std::string& sDirection);

    // The rules of places the hero walks into or stands on: puzzles, persons and foes lying
    // in wait, gates, fields, the tomb, crystal balls and gem holders.
    // The panic buttons of level 3: field switches, two traps and Vorzakh's release.
    void Sort_PanicButtons(std::int16_t loc);
    // A torch lit by touch or by the wand: the six-torch sequence and the single torches.
    void Sort_Torches(std::int16_t loc);
    // The people the hero walks into, by the cell he bumps.
    void Sort_Person(std::int16_t loc);
    // Where foes lie in wait: what the hero's new cell wakes, shows or hides.
    void Sort_Villains(std::int16_t loc);
    // Shows the foe of `key` when it is the one awake; otherwise puts the current foe to rest
    // and wakes that one.
    void Show_Or_Wake(const std::string& key);
    // Azaroth sinking into the lava at a view position.
    void Azaroth_InLava(std::int16_t x, std::int16_t y);
    // A flash, then a new icon at a screen position and its code in a cell of this level.
    void Pow_ToIcon(std::int16_t x, std::int16_t y, std::int16_t row, std::int16_t column,
                    std::int16_t code, std::int16_t quiet);
    // Lowers force field 1..6 when it is up, raises it when it is down.
    void Force_Field(std::int16_t iField);
    // A gate walked into; x, y are its place in the view.
    void Open_Gate(std::int16_t loc, std::int16_t x, std::int16_t y);
    // A crystal ball of level 3 walked into.
    void Sort_Balls(std::int16_t loc);
    void Sort_Bookshelves(std::int16_t loc);
    // The five planks to the hammer, once its gargoyles face each other.
    void Walkway_toHammer();
    // A demon flame (52 red, 53 blue, 54 yellow) touched.
    void Demon_Torch(std::int16_t iIcon);
    // A new flame sequence, unlike the last one; told only when the sign is read.
    void Read_DemonSign(bool bShowMessage);
    // A gem holder of level 4 walked into.
    void Sort_GemHolders(std::int16_t loc);
    // A mine door of level 4 stepped onto: the hero comes out beside its partner.
    void Sort_MineDoor(std::int16_t loc);
    // Lilith's tomb opening before the scroll, in its own view.
    void Open_Tomb();
    // A new game's puzzles: the torch and flame strings, the colour buttons, the gargoyles.
    void Reset_Puzzles();

    // Saved games. `Save` asks before overwriting and answers whether the set was written;
    // a save is written whole or not at all, and a refused or failed one says why in a box.
    // A typed name is cleaned first; a `listed` one (the name of a save the dialog lists) is
    // taken as it is, so saving over it replaces that save and no other.
    bool Save(const std::string& name, bool listed = false);
    void Save_Quick();
    // Replaces the running game by a saved one after checking every file of it; a missing
    // or damaged set says so and changes nothing (answers false).
    bool Load(const std::string& name);
    void Load_Quick();
    // The three data files of a save, as read once by `Read_Save`.
    struct SaveBytes {
        std::vector<std::uint8_t> record, position, boards;
    };
    // What keeps a save from being loaded: its files are missing, or `why` they are damaged.
    // None (false) when it can be loaded.
    struct SaveProblem {
        SaveProblem() = default;
        // A damaged save, or none for "".
        SaveProblem(std::string damaged) : why(std::move(damaged)) {}
        SaveProblem(const char* damaged) : why(damaged) {}
        static SaveProblem Missing() {
            SaveProblem p;
            p.missing = true;
            return p;
        }
        explicit operator bool() const { return missing || !why.empty(); }
        bool missing = false;
        std::string why;
    };
    // Reads all three data files of a save, once, and checks them; when they can be loaded
    // `out` holds what is to be applied.
    SaveProblem Read_Save(const std::string& name, SaveBytes& out) const;
    SaveProblem Check_Save(const std::string& name) const;
    // Every code the game's own level boards use (a modder's level may use codes of its own).
    std::array<bool, 256> Level_Codes() const;
    // Removes the saved game's files, the board state first and its picture last. False
    // when a file could not be removed: the ones after it are left, and the file system's
    // last_error says why.
    bool Delete(const std::string& name);
    // The newest saved game in the save folder, "" when there is none.
    std::string Last_Saved() const;
    // Why the game cannot be saved at this moment, "" when it can.
    std::string Save_Refusal() const;

    std::int16_t OldUnder() const { return old_under_; }
    bool GameOver = false;
    std::string Last_Loaded;

    void Trace(const char* what) const;
    void Dump_State(Json& out) const;

    bool Moving() const { return moving_; }

  private:
    void Meet_Oracle();
    void Meet_Healer();
    // One step toward a direction word.
    void Step(const char* direction);
    // The crystal balls' and gem holders' parts.
    void Place_Stone(std::int16_t x, std::int16_t y, std::int16_t iPlace);
    void Freeze_Demon(std::int16_t x, std::int16_t y, std::int16_t row, std::int16_t column,
                      std::int16_t under);
    void Fill_Holder(std::int16_t iHolder, std::int16_t iReturnLevel);
    // The four files of a save under temporary names, then renamed into place with the
    // player record last; false (and why) when any of it fails, with nothing left behind.
    bool Write_Save(const std::string& name, std::string& why);

    std::vector<std::string>* trace_;
    std::int16_t old_under_ = 6;
    bool moving_ = false;
    std::string torch_sequence_;       // letters of the sequence torches lit so far
    std::string demon_torch_ = "000";  // touches of the red, blue and yellow flames, 1 to 3
    std::string flame1_ = "666";       // the flame counts that open the gate
    std::string flame2_ = "666";       // the sequence read before, never drawn again at once
    std::int16_t map_blink_x_ = 0;
    std::int16_t map_blink_y_ = 0;
};

}  // namespace vz
