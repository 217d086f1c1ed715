#pragma once
#include "platform/form.h"

namespace vz {

// The client area of both windows, in design pixels.
constexpr int kDesignWidth = 1192;
constexpr int kDesignHeight = 760;

// The main window and the help window as designed: every control at its place with its
// design-time caption. Handlers are attached by the game.
void Design_frmMain(Form& frm);
void Design_frmHelp(Form& frm);

// The help window's key table, in order: key, what it does.
struct HelpRow {
    const char* key;
    const char* function;
};
extern const HelpRow kHelpRows[12];

}  // namespace vz
