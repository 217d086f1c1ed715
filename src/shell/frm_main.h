#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/platform.h"
#include "rules/saves.h"

namespace vz {

class Kest_Game;

// The main window's own code: its form events and the help window.
class FrmMain {
  public:
    explicit FrmMain(Platform& platform);
    ~FrmMain();
    FrmMain(const FrmMain&) = delete;
    FrmMain& operator=(const FrmMain&) = delete;

    void Form_Load();
    void Form_Activate();
    void Form_Resize();
    void Form_Unload();
    void Label1_Click();
    void cmdClose_Click();

    void New_Game(bool bNoIntro);
    // A developer's shortcut: puts the hero of a new game on (level, row, column), with the
    // view on that cell's screen.
    void Warp(int level, int row, int column);
    void Show_Strength();
    void Go_West();
    void Go_East();
    void Go_North();
    void Go_South();
    // The death sequence and its panel.
    void Player_Killed();
    // Shows the "press any key" notice; the next key hides it.
    void Show_Continue();
    // Closes everything that belongs to the moment being left, before a load or a restart
    // replaces it: armed commands, a pending question, the Oracle's box, a person's
    // dialogue, the map, the dialog and the inventory panel's pictures.
    void End_Moment();

    // The command dispatcher of the play view, and the two answer boxes.
    void picInterface_KeyDown(std::int16_t& KeyCode, std::int16_t Shift);
    void txtSubject_KeyPress(std::int16_t& KeyAscii);
    void txtAnswer_KeyPress(std::int16_t& KeyAscii);
    void picMap_Click();

    void tmrBlink_Timer();
    void tmrDemon_Timer();
    void tmrFire_Timer();
    void tmrMapBlink_Timer();

    // The save/load dialog (frm_saveload.cpp).
    void Fill_SavedGames_List();
    void lsbGameSaves_Click();
    void lsbGameSaves_KeyPress(std::int16_t& KeyAscii);
    void txtLoadSaveFileName_KeyPress(std::int16_t& KeyAscii);
    void cmdLoad_Click();
    void cmdSave_Click();
    void cmdLoadSaveDelete_Click();
    void cmdCancelLoadSave_Click();

    bool GameStarted = false;
    // Set before the first activation by a start that puts the hero somewhere else (a warp):
    // the new game then skips the introduction, as "/nointro" does.
    bool NoIntro = false;
    // The one game object, alive from Form_Load to Form_Unload.
    std::unique_ptr<Kest_Game> Game;
    std::vector<SavedGame> SavedGames;
    // When set before Form_Load, receives the order in which the game's objects are made
    // and released.
    std::vector<std::string>* lifecycle_trace = nullptr;

    // Adds the game's state to a state dump.
    void Dump_State(Json& out) const;

  private:
    // Ends the program as closing the window does: the loop stops, then the window unloads.
    void Close_Program();
    bool Confirm(const std::string& prompt, const std::string& title);
    void Leave_Oracle();
    // Says why F3 or F4 opens no dialog while a question, the Oracle or a person speaks.
    void Refuse_LoadSave();
    void ModeBox_KeyDown(std::int16_t& KeyCode);
    void Close_Question();
    // The control that takes the keys in the mode the game is in: the answer box of an open
    // question, the Oracle's subject box, the save/load dialog's control, else the view.
    Control& Mode_Control();
    Control& SaveLoad_Control();
    // A key while a cut-scene runs.
    void Scene_Key(std::int16_t& KeyCode);
    // The keys of play after the modes: steps, the map, reloads, quitting.
    bool Command_Key(std::int16_t key);
    // The dialog's events wired to its controls, and the keys every control of it shares.
    void Wire_SaveLoad();
    void SaveLoad_KeyDown(const char* control, std::int16_t& KeyCode, std::int16_t Shift);
    // Shows a saved game's name, date and picture; an empty record empties them.
    void Show_SavedGame(const SavedGame* rec);
    // Empties the name box, its tag, the name, the date and the picture.
    void Forget_Chosen();
    // Whether the name box holds the save chosen in the list, as the list shows it (typing
    // since may have made it another name).
    bool Listed_Name() const;
    // Loads the save the name box names; `ask`: a game in play asks "Confirm Reload" first.
    void Load_Chosen(bool ask);
    void Dump_Saves(Json& out) const;

    Platform& p_;
};

}  // namespace vz
