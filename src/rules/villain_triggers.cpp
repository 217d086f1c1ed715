// Where foes lie in wait on level 3: the cells that wake, show or hide them, and Azaroth's
// end in the lava.
#include <algorithm>
#include <string>

#include "combat/kest_villain.h"
#include "platform/platform.h"
#include "player/kest_player.h"
#include "player/quest_slots.h"
#include "rules/kest_game.h"
#include "shell/kest_folders.h"
#include "shell/mod_main.h"
#include "world/kest_camera.h"

namespace vz {
namespace {

enum class Act { ShowOrWake, Show, Hide, Summon };

// A guardian summoned behind the hero: the passage he came by closes for good.
struct Summon {
    std::int16_t x, y;         // the closed passage in the view
    std::int16_t row, column;  // and on the board
    const char* message;       // announced before the guardian comes, or none
};

struct Trigger {
    std::int16_t loc;
    int flag;  // the foe's dead flag, which must read "?"; -1 for none
    Act act;
    const char* key;
    Summon summon;
};

constexpr Rgb kSummonColour = RGB(255, 85, 85);

constexpr Trigger kTriggers[] = {
    {1086, Slot::VorzakhDead, Act::ShowOrWake, "VORZAKH", {}},
    {2083, Slot::HairyDead, Act::Summon, "HAIRY", {48, 108, 21, 4, nullptr}},
    {2091, Slot::ScaryDead, Act::Summon, "SCARY", {144, 108, 21, 10, nullptr}},
    {2124,
     Slot::KerberosDead,
     Act::Summon,
     "KERBEROS",
     {80, 108, 21, 45, "Vorzakh summons the evil wizard, Kerberos for his own protection..."}},
    {2128,
     Slot::AbaddonDead,
     Act::Summon,
     "ABADDON",
     {112, 108, 21, 47, "Vorzakh summons the evil wizard, Abaddon for his own protection..."}},
    {4459, Slot::DemonDead(4), Act::Hide, nullptr, {}},
    {4460, Slot::DemonDead(4), Act::ShowOrWake, "TEST4", {}},
    {5161, Slot::DemonDead(5), Act::Hide, nullptr, {}},
    {5162, Slot::DemonDead(5), Act::ShowOrWake, "TEST5", {}},
    {5623, Slot::DemonDead(1), Act::ShowOrWake, "TEST1", {}},
    {5636, Slot::DemonDead(2), Act::ShowOrWake, "TEST2", {}},
    {5727, -1, Act::Hide, nullptr, {}},
    {5740, -1, Act::Hide, nullptr, {}},
    {6851, Slot::DemonDead(3), Act::Hide, nullptr, {}},
    {6854, Slot::DemonDead(3), Act::Hide, nullptr, {}},
    {6861, Slot::DemonDead(3), Act::Hide, nullptr, {}},
    {6955, Slot::DemonDead(3), Act::Hide, nullptr, {}},
    {6958, Slot::DemonDead(3), Act::ShowOrWake, "TEST3", {}},
    {6965, Slot::DemonDead(3), Act::ShowOrWake, "TEST3", {}},
    {8001, Slot::DemonDead(3), Act::Show, "TEST3", {}},
    {8003, Slot::DemonDead(3), Act::Show, "TEST3", {}},
    {8105, Slot::DemonDead(3), Act::Hide, nullptr, {}},
    {8107, Slot::DemonDead(3), Act::Hide, nullptr, {}},
};

}  // namespace

void Kest_Game::Show_Or_Wake(const std::string& key) {
    Kest_Villain& foe = *Villain;
    if (foe.Activated() && foe.Name() == key) {
        foe.Set_OnScreen(true);
        return;
    }
    // Only one foe is awake at a time: the one here takes the place of any other, which
    // goes to rest first (a demon back to its home).
    if (foe.OnScreen()) foe.Set_OnScreen(false);
    foe.Activate(key);
}

void Kest_Game::Sort_Villains(std::int16_t loc) {
    Kest_Player& hero = *Player;
    if (hero.Level() != 3) return;
    Kest_Villain& foe = *Villain;
    Kest_Camera& cam = *Camera;
    for (const Trigger& t : kTriggers) {
        if (t.loc != loc) continue;
        if (t.flag >= 0 && hero.Get_Inventory(t.flag) != "?") return;
        switch (t.act) {
            case Act::ShowOrWake:
                Show_Or_Wake(t.key);
                break;
            case Act::Show:
                if (foe.Activated() && foe.Name() == t.key) foe.Set_OnScreen(true);
                break;
            case Act::Hide:
                if (foe.OnScreen()) foe.Set_OnScreen(false);
                break;
            case Act::Summon: {
                if (foe.OnScreen()) return;
                const Summon& s = t.summon;
                // Hairy and Scary come at once; the wizards are announced as the way shuts.
                if (!s.message) foe.Activate(t.key);
                cam.Appear(s.x, s.y, 3);
                cam.Set_Location(s.row, s.column, 3, 0);
                if (s.message) {
                    cam.Set_Caption(s.message, true, kSummonColour);
                    foe.Activate(t.key);
                }
                break;
            }
        }
        return;
    }
}

void Kest_Game::Azaroth_InLava(std::int16_t x, std::int16_t y) {
    constexpr std::size_t kRows = 12, kColumns = 16;
    Camera->Draw_Icon(x, y, 16);
    const auto bytes = P.files.Read(Folders->Resources() + "azaroth.ico");
    if (!bytes) {
        P.Warn("Resources\\azaroth.ico: cannot be read, Azaroth is not drawn in the lava");
        return;
    }
    if (bytes->size() != kRows * kColumns)
        P.Warn("Resources\\azaroth.ico: " + std::to_string(bytes->size()) + " bytes, not " +
               std::to_string(kRows * kColumns) + "; drawn as far as it goes");
    const std::size_t n = std::min(bytes->size(), kRows * kColumns);
    for (std::size_t i = 0; i < n; ++i) {
        const int colour = (*bytes)[i];
        if (colour == 0) continue;  // the lava shows through
        const int px = 4 * x + 4 * static_cast<int>(i % kColumns);
        const int py = 4 * y + 4 * static_cast<int>(i / kColumns);
        Camera->Pixel_Draw("picInterface", px, py, colour);
    }
    P.main.Pic("picInterface").Refresh();
}

}  // namespace vz
