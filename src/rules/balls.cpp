// The five sacred stones: the crystal balls of level 3 that freeze their demons, and the gem
// holders before Vorzakh that weaken him.
#include "combat/kest_villain.h"
#include "platform/platform.h"
#include "player/kest_inventory.h"
#include "player/kest_player.h"
#include "player/quest_slots.h"
#include "rules/kest_game.h"
#include "shell/kest_folders.h"
#include "shell/mod_main.h"
#include "sound/kest_sound.h"
#include "sound/wrel_audio.h"
#include "world/kest_camera.h"

namespace vz {
namespace {

// One crystal ball of level 3 and the demon it freezes. Each stone_flag and field_flag is a quest
// slot number.
struct Stone {
    const char* key;
    int stone_flag;
    std::int16_t ball;  // cell of its crystal ball on level 3
    int demon;          // 1..5
    int field_flag;     // set while the demon's field is down
    // The stone's place number, which indexes kPlaceColours from 1.
    std::int16_t place;
    // The map cell and code written when the demon's field is still up and the stone is taken.
    std::int16_t stolen_row, stolen_column, stolen_code;
    std::int16_t icon_after;  // the ball once the stone is out again
    const char* request;
};

constexpr Stone kStones[] = {
    {"AMETHYST", Slot::Amethyst, 5103, 1, Slot::DemonFieldDown(1), 1, 14, 31, 35, 42,
     "You require he Amethyst of Hope!"},
    {"SAPPHIRE", Slot::Sapphire, 5116, 2, Slot::DemonFieldDown(2), 3, 14, 32, 36, 33,
     "You require he Sapphire Stone of Hope!"},
    {"DIAMOND", Slot::Diamond, 7482, 3, Slot::DemonFieldDown(3), 5, 14, 33, 37, 33,
     "You require he Diamond of Hope!"},
    {"RUBY", Slot::Ruby, 4050, 4, Slot::DemonFieldDown(4), 4, 14, 35, 39, 42,
     "You require he Ruby Stone of Hope!"},
    {"EMERALD", Slot::Emerald, 5168, 5, Slot::DemonFieldDown(5), 2, 14, 34, 38, 33,
     "You require he Emerald of Hope!"},
};

struct Holder {
    std::int16_t cell, row, column, code, x, y;
    int stone_flag;
    const char* key;
    const char* request;
};

// In holder order: holder n adds bit n - 1 to the holders' flag.
constexpr Holder kHolders[] = {
    {458, 5, 42, 74, 32, 48, Slot::Amethyst, "AMETHYST", "You require the Amethyst of hope!"},
    {356, 4, 44, 75, 64, 36, Slot::Sapphire, "SAPPHIRE", "You require the Sapphire of hope!"},
    {254, 3, 46, 76, 96, 24, Slot::Diamond, "DIAMOND", "You require the Diamond of hope!"},
    {360, 4, 48, 77, 128, 36, Slot::Ruby, "RUBY", "You require the Ruby Stone of hope!"},
    {466, 5, 50, 78, 160, 48, Slot::Emerald, "EMERALD", "You require the Emerald of hope!"},
};

// The stone picture's colours by place number: light, dark, and the stone's item key.
struct Colours {
    int light, dark;
    const char* key;
};
// Place 1 is at index 0. The key is the item that Place_Stone blanks in the inventory panel.
constexpr Colours kPlaceColours[] = {{13, 5, "AMETHYST"},
                                     {10, 2, "EMERALD"},
                                     {9, 1, "SAPPHIRE"},
                                     {12, 4, "RUBY"},
                                     {15, 11, "DIAMOND"}};

}  // namespace

void Kest_Game::Sort_Balls(std::int16_t loc) {
    Kest_Player& hero = *Player;
    Kest_Camera& cam = *Camera;
    cam.Draw_Hero();
    const Stone* s = nullptr;
    for (const Stone& row : kStones)
        if (row.ball == loc) s = &row;
    if (!s) return;
    const int dead_flag = Slot::DemonDead(s->demon);
    // Nothing happens once this ball's demon is dead.
    if (hero.Get_Inventory(dead_flag) != "?") return;
    if (hero.Get_Inventory(s->stone_flag) != "*") {
        cam.Set_Caption(s->request, true, 0);
        return;
    }
    // Draws the stone into the crystal at 96,60 and blanks the item's panel place, before the
    // outcome is known.
    Place_Stone(96, 60, s->place);
    cam.Set_Caption("You place the sacred stone into the crystal...", true, 0);
    Pause(P, 2000);

    // While the demon's field is still up, the stone is lost. Its slot becomes '?', and its panel
    // place stays blanked.
    if (hero.Get_Inventory(s->field_flag) != "*") {
        cam.Set_Caption("Thank you, fool! I'll take that!", true, RGB(0, 255, 0));
        cam.Set_Location(s->stolen_row, s->stolen_column, s->stolen_code, 3);
        Pause(P, 2000);
        Sound->GKS();
        cam.Draw_Icon(96, 60, s->icon_after);
        hero.Set_Inventory(s->stone_flag, "?");
        return;
    }

    P.main.Tmr("tmrDemon").set_enabled(false);
    // The demon is marked dead before the freeze animation plays.
    hero.Set_Inventory(dead_flag, "*");
    // The ball's own demon turns to stone: where the foe stands when it is this demon awake,
    // otherwise at home, where a demon at rest always stands.
    Kest_Villain& foe = *Villain;
    // The active foe counts as this demon only when its name is "TEST" followed by the demon's
    // number.
    const bool awake = foe.Activated() && foe.Name() == "TEST" + std::to_string(s->demon);
    const auto home = Split_Numbers(hero.Demon_Data(s->demon), ';', 5);
    auto i16 = [](int v) { return static_cast<std::int16_t>(v); };
    if (awake)
        Freeze_Demon(foe.SX, foe.SY, foe.LX, foe.LY, foe.Under);
    else
        Freeze_Demon(i16(home[2]), i16(home[3]), i16(home[0]), i16(home[1]), i16(home[4]));
    if (awake) {
        foe.Put_To_Rest();
    }
    Pause(P, 2000);
    cam.Set_Caption("You retrieve the sacred stone from the crystal.", true, 0);
    cam.Draw_Icon(96, 60, s->icon_after);
    // The stone's slot is never cleared on this path, so the stone goes back into the panel.
    Inventory->Take_Item(s->key, true);
    // Its home is left as it was before the demon came to stand there.
    cam.Draw_Icon(i16(home[2]), i16(home[3]), i16(home[4]));
    cam.Set_Location(i16(home[0]), i16(home[1]), home[4], 0);
}

void Kest_Game::Place_Stone(std::int16_t x, std::int16_t y, std::int16_t iPlace) {
    // Places outside 1..5 draw nothing and drop no item.
    if (iPlace < 1 || iPlace > 5) return;
    const Colours& c = kPlaceColours[iPlace - 1];
    const auto bytes = P.files.Read(Folders->Resources() + "IDiam.ico");
    // With a short or absent picture only a warning is issued, but the item is still dropped and
    // the picture refreshed.
    if (!bytes || bytes->size() < 192) {
        P.Warn(
            "IDiam.ico: missing or shorter than 192 bytes; the stone in the crystal is not "
            "drawn");
    } else {
        for (int col = 0; col < 16; ++col) {
            for (int row = 0; row < 12; ++row) {
                // The 192 bytes are 12 rows of 16 colour indices, read row-major. Each index
                // becomes a 4 by 4 block at four times the given coordinates.
                int colour = (*bytes)[static_cast<std::size_t>(16 * row + col)];
                // Colour 7 is left undrawn. Colours 15 and 11 take the place's light and dark
                // colours. For example, place 1 draws 15 as 13 and 11 as 5.
                if (colour == 7) continue;
                if (colour == 15)
                    colour = c.light;
                else if (colour == 11)
                    colour = c.dark;
                Camera->Pixel_Draw("picInterface", 4 * x + 4 * col, 4 * y + 4 * row, colour);
            }
        }
    }
    Inventory->Drop_Item(c.key);
    P.main.Pic("picInterface").Refresh();
}

void Kest_Game::Freeze_Demon(std::int16_t x, std::int16_t y, std::int16_t row, std::int16_t column,
                             std::int16_t under) {
    Kest_Camera& cam = *Camera;
    cam.Set_Caption("The power of the gem solidifies the evil\r\ndemon to stone and absorbs them.",
                    true, 0);
    Audio->Play("Freeze", 0);
    // The loop runs 76 times, with n going from 1750 down to 1000 in steps of 10. Each pass shows
    // icons 21 and 68 for one pause unit each, and n only counts the passes.
    for (int n = 1750; n >= 1000; n -= 10) {
        cam.Draw_Icon(x, y, 21);
        Pause(P, 1);
        cam.Draw_Icon(x, y, 68);
        Pause(P, 1);
    }
    cam.Draw_Icon(x, y, 68);
    Pause(P, 1000);
    // The cell ends showing `under`, both on screen and in the map.
    cam.Appear(x, y, under);
    cam.Set_Location(row, column, under, 0);
}

void Kest_Game::Sort_GemHolders(std::int16_t loc) {
    Kest_Player& hero = *Player;
    for (std::int16_t n = 1; n <= 5; ++n) {
        const Holder& h = kHolders[n - 1];
        // Only the holder whose cell is loc acts, and the loop returns after the first match.
        if (h.cell != loc) continue;
        if (hero.Get_Inventory(h.stone_flag) != "*") {
            Camera->Set_Caption(h.request, true, 0);
            return;
        }
        Inventory->Drop_Item(h.key);
        // The stone is used up: its panel place is blanked and its slot cleared.
        hero.Set_Inventory(h.stone_flag, "?");
        Fill_Holder(n, hero.Level());
        Camera->Update(true);
        return;
    }
}

void Kest_Game::Fill_Holder(std::int16_t iHolder, std::int16_t iReturnLevel) {
    if (iHolder < 1 || iHolder > 5) return;
    const Holder& h = kHolders[iHolder - 1];
    Kest_Player& hero = *Player;
    Kest_Camera& cam = *Camera;
    // The holder's code is drawn and also written into the map, so the holder stays filled.
    cam.Draw_Icon(h.x, h.y, h.code);
    cam.Set_Location(h.row, h.column, h.code, 0);
    cam.Set_Caption("You place the stone into its holder...", true, 0);
    Pause(P, 1000);
    cam.Set_Caption("Vorzakh is weakened by the stones power!", true, 0);
    // Vorzakh is shown on his own level, in the view above the holders.
    hero.Set_Level(3);
    cam.Draw_Window(hero.WX, hero.WY);
    cam.Shake_Window(240);
    for (int i = 0; i < 3; ++i) {
        cam.Draw_Icon(96, 24, 49);
        Sound->Bam();
        cam.Draw_Icon(96, 24, 41);
        Pause(P, 50);
    }
    cam.ReFresh();
    // Returns to the caller's level, and Set_Level again resets the fire and demon timers.
    hero.Set_Level(iReturnLevel);
    cam.Draw_Window(hero.WX, hero.WY);
    const std::string held = hero.Get_Inventory(Slot::BallInSecretCave);
    // '?' and '*' are tested first because their low five bits are not a mask ('*' & 31 is 10).
    // Otherwise the slot's byte holds the mask itself. For example, holders 1 and 3 filled give 5,
    // adding holder 2 gives 7, and all five give 31, which is stored as '*'.
    int mask = held == "?" ? 0 : held == "*" ? 31 : static_cast<unsigned char>(held[0]) & 31;
    mask |= 1 << (iHolder - 1);
    hero.Set_Inventory(Slot::BallInSecretCave,
                       mask == 31 ? "*" : std::string(1, static_cast<char>(mask)));
    cam.Draw_Hero();
}

}  // namespace vz
