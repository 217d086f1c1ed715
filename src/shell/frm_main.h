#pragma once
#include "platform/json.h"
#include "platform/platform.h"

namespace vz {

// The main window's own code: its form events and the help window.
class FrmMain {
  public:
    explicit FrmMain(Platform& platform);
    FrmMain(const FrmMain&) = delete;
    FrmMain& operator=(const FrmMain&) = delete;

    void Form_Load();
    void Form_Activate();
    void Form_Resize();
    void Form_Unload();
    void Label1_Click();
    void cmdClose_Click();

    bool GameStarted = false;

    // Adds the game's state to a state dump.
    void Dump_State(Json& out) const;

  private:
    Platform& p_;
};

}  // namespace vz
