// Gates and their keys, the mine doors of level 4, the demons' force fields, the panic
// buttons of level 3 and the opening of Lilith's tomb.
#include "combat/kest_villain.h"
#include "platform/platform.h"
#include "player/kest_player.h"
#include "player/quest_slots.h"
#include "rules/kest_game.h"
#include "shell/frm_main.h"
#include "shell/mod_main.h"
#include "sound/kest_sound.h"
#include "sound/wrel_audio.h"
#include "world/kest_camera.h"

namespace vz {
namespace {

// What a closed gate answers: Locked shows "The Gate is locked.", Silent shows nothing, and
// SkullHint gives a hint while the Skull is held.
enum class Refusal { Locked, Silent, SkullHint };

struct Gate {
    std::int16_t cell;
    int level;
    int needs[3];  // quest slots that must all be set; -1 ends the list
    std::int16_t opened;
    Refusal refusal;
};

// A cell may hold a different gate on each level, as 4622 does on levels 1 and 3. Open_Gate tells
// them apart by the hero's level.
constexpr Gate kGates[] = {
    {1567, 3, {Slot::HairyDead, Slot::ScaryDead, -1}, 6, Refusal::Locked},
    {1677, 3, {Slot::ScaryDead, -1, -1}, 6, Refusal::Locked},
    {1918, 3, {Slot::RubyKey, Slot::KerberosDead, Slot::AbaddonDead}, 2, Refusal::Locked},
    {2438, 3, {Slot::RubyKey, -1, -1}, 16, Refusal::Locked},
    {3582, 3, {Slot::RubyKey, -1, -1}, 16, Refusal::Locked},
    {3608, 2, {Slot::SapphireKey, -1, -1}, 2, Refusal::Locked},
    {3631, 1, {Slot::RubyKey, -1, -1}, 2, Refusal::Locked},
    {3637, 1, {Slot::GoldKey, -1, -1}, 2, Refusal::Locked},
    {4622, 1, {Slot::EmeraldKey, -1, -1}, 2, Refusal::Locked},
    {4622, 3, {Slot::RubyKey, -1, -1}, 2, Refusal::Silent},
    {4848, 2, {Slot::EmeraldKey, -1, -1}, 2, Refusal::SkullHint},
    {8110, 2, {Slot::EnlightenmentDone, -1, -1}, 2, Refusal::Locked},
};

struct MineDoor {
    std::int16_t cell, wx, wy, sx, sy, lx, ly;
};

// Each door moves the hero to fixed view origin (wx, wy), view place (sx, sy) and cell (lx, ly).
constexpr MineDoor kMineDoors[] = {
    {600, 92, 34, 128, 60, 39, 100}, {3948, 79, 1, 32, 60, 6, 81},   {3837, 14, 56, 80, 24, 58, 19},
    {5843, 92, 34, 16, 48, 38, 93},  {4256, 66, 78, 32, 60, 83, 68}, {8492, 92, 34, 64, 72, 40, 96},
};

struct Field {
    std::int16_t row, column, y;  // the first of its three cells, and its row in the view
    int flag;                     // set while the field is down
};

// Entries 1..5 are the lesser demons' fields in demon order, and entry 6 is Azaroth's.
constexpr Field kFields[] = {
    {47, 6, 24, Slot::DemonFieldDown(1)},  {48, 19, 36, Slot::DemonFieldDown(2)},
    {70, 97, 36, Slot::DemonFieldDown(3)}, {36, 97, 24, Slot::DemonFieldDown(4)},
    {47, 71, 24, Slot::DemonFieldDown(5)}, {5, 6, 48, Slot::AzarothsFieldDown}};

std::int16_t RowOf(std::int16_t cell) {
    // Cells are numbered row-major from 1, with 104 to a row. For example, 1567 gives row 1566 /
    // 104 + 1 = 16 and column 1566 % 104 + 1 = 7.
    return static_cast<std::int16_t>((cell - 1) / 104 + 1);
}
std::int16_t ColumnOf(std::int16_t cell) {
    return static_cast<std::int16_t>((cell - 1) % 104 + 1);
}

}  // namespace

void Kest_Game::Open_Gate(std::int16_t loc, std::int16_t x, std::int16_t y) {
    Kest_Player& hero = *Player;
    Kest_Camera& cam = *Camera;
    for (const Gate& gate : kGates) {
        // Only the first gate matching both cell and level answers. If no gate matches, nothing
        // happens.
        if (gate.cell != loc || gate.level != hero.Level()) continue;
        bool open = true;
        for (int slot : gate.needs)
            if (slot >= 0 && hero.Get_Inventory(slot) != "*") open = false;
        if (open) {
            cam.Set_Caption("The Gate opens...", true, Palette_Color(9));
            // The opened code is written into the map as well as drawn, so the gate stays open.
            cam.Set_Location(RowOf(loc), ColumnOf(loc), gate.opened, 0);
            Sound->Gate_Sound();
            cam.Draw_Icon(x, y, gate.opened);
        } else if (gate.refusal == Refusal::SkullHint && hero.Get_Inventory(Slot::Skull) == "*") {
            cam.Set_Caption("The Gate is locked, but you can sense that the key is nearby...", true,
                            Palette_Color(13));
        } else if (gate.refusal != Refusal::Silent) {
            cam.Set_Caption("The Gate is locked.", true, Palette_Color(13));
        }
        return;
    }
}

void Kest_Game::Sort_MineDoor(std::int16_t loc) {
    Kest_Player& hero = *Player;
    Kest_Camera& cam = *Camera;
    for (const MineDoor& door : kMineDoors) {
        if (door.cell != loc) continue;
        hero.WX = door.wx;
        hero.WY = door.wy;
        hero.SX = door.sx;
        hero.SY = door.sy;
        hero.LX = door.lx;
        hero.LY = door.ly;
        // Under is read from the map at the new cell before the window and hero are drawn.
        hero.Under = cam.Get_Location(hero.LX, hero.LY, 0);
        cam.Draw_Window(hero.WX, hero.WY);
        hero.Icon = 29;
        cam.Draw_Hero();
        return;
    }
}

void Kest_Game::Force_Field(std::int16_t iField) {
    if (iField < 1 || iField > 6) return;
    const Field& f = kFields[iField - 1];
    Kest_Camera& cam = *Camera;
    auto column = [&](int i) { return static_cast<std::int16_t>(f.column + i); };
    auto x = [](int i) { return static_cast<std::int16_t>(80 + 16 * i); };
    // The middle cell decides the direction. If it is not 6 the field is up and is lowered, and if
    // it is 6 the field is raised.
    if (cam.Get_Location(f.row, column(1), 0) != 6) {
        Sound->Field_UpDown(false);
        for (int i = 0; i < 3; ++i) {
            // The three cells are drawn at x 80, 96 and 112, on the field's own view row.
            cam.Draw_Icon(x(i), f.y, 6);
            cam.Set_Location(f.row, column(i), 6, 0);
        }
        Player->Set_Inventory(f.flag, "*");
        return;
    }
    // A field cannot rise over a demon standing in it.
    for (int i = 0; i < 3; ++i) {
        if (cam.Get_Location(f.row, column(i), 0) == 21) {
            Sound->GKS();
            return;
        }
    }
    Sound->Field_UpDown(true);
    for (int i = 0; i < 3; ++i) {
        // A raised field uses icons 12, 13 and 14, one for each of its three cells.
        cam.Draw_Icon(x(i), f.y, static_cast<std::int16_t>(12 + i));
        cam.Set_Location(f.row, column(i), 12 + i, 0);
    }
    Player->Set_Inventory(f.flag, "?");
}

void Kest_Game::Sort_PanicButtons(std::int16_t loc) {
    Kest_Player& hero = *Player;
    Kest_Camera& cam = *Camera;
    switch (loc) {
        // Five button cells each toggle one lesser demon's field. Azaroth's field, entry 6, has no
        // button here.
        case 4258:
            Force_Field(4);
            return;
        case 4579:
            Force_Field(1);
            return;
        case 4591:
            Force_Field(2);
            return;
        case 4644:
            Force_Field(5);
            return;
        case 6966:
            Force_Field(3);
            return;
        case 1485:
        case 1493: {
            // Both trap buttons act only on level 3. Each summons a demon and then kills the hero.
            if (hero.Level() != 3) return;
            const bool west = loc == 1485;
            const std::int16_t x = west ? 48 : 144, column = west ? 30 : 36;
            Sound->Twirl();
            cam.Appear(x, 48, 21);
            cam.Set_Location(16, column, 21, 0);
            cam.Set_Caption("You have alerted a demon to your presence!", true, 0);
            Pause(P, 500);
            for (int i = 0; i < 3; ++i) {
                // The hero's place flashes icon 49 three times, with a thud each time, before
                // death.
                cam.Draw_Icon(hero.SX, hero.SY, 49);
                Sound->Bam();
                cam.Draw_Hero();
                Pause(P, 100);
            }
            hero.Set_Dead(true);
            if (Main) Main->Player_Killed();
            return;
        }
        case 145:
            // Acts only on level 3, and only while map cell (5,46) holds code 77.
            if (hero.Level() != 3 || cam.Get_Location(5, 46, 0) != 77) return;
            Villain->Vorz_ForceField(false);
            Pause(P, 500);
            Villain->Vorz_FillLava();
            hero.Set_Inventory(Slot::VorzReleased, "*");
            return;
        default:
            return;
    }
}

void Kest_Game::Open_Tomb() {
    Kest_Camera& cam = *Camera;
    auto draw = [&](int x, int y, int icon) {
        cam.Draw_Icon(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                      static_cast<std::int16_t>(icon));
    };
    // The lid's two halves (47 left, 46 right) at one height, and the floor where they were.
    auto halves = [&](int left, int right, int y) {
        draw(left, y, 47);
        draw(right, y, 46);
    };
    auto clear = [&](int left, int right, int y) {
        draw(left, y, 6);
        draw(right, y, 6);
    };
    // The tomb is marked open before the long animation begins.
    Player->Set_Inventory(Slot::LilithsTombOpen, "*");
    cam.Appear(96, 24, 6);

    Audio->Play_Loop("RUMBLE");
    // The lid halves jitter by one unit, 20 times over 6 frames of 15 ms each, which is about 1.8
    // seconds of rumble.
    for (int n = 0; n < 20; ++n) {
        for (int d : {-1, 0, 1, 1, 0, -1}) {
            halves(64 + d, 128 - d, 60);
            Pause(P, 15);
        }
    }
    Audio->Play_Stop();
    halves(64, 128, 60);

    clear(64, 128, 60);
    halves(80, 112, 60);
    Sound->Bam();
    Pause(P, 500);
    clear(80, 112, 60);
    halves(80, 112, 72);

    auto stage = [&](int y, int trail) {
        draw(80, y, 47);
        draw(96, y, 49);
        draw(112, y, 46);
        Sound->HighSound();
        draw(80, y, 6);
        draw(96, y, trail);
        draw(112, y, 6);
    };
    for (int trail : {27, 16, 17, 2}) {
        const bool up = trail == 27 || trail == 17;
        if (up) draw(96, 84, trail);
        // Trails 27 and 17 climb from y 72 to 12, with the trail drawn at 96,84 first. Trails 16
        // and 2 descend from y 12 to 72, with the trail drawn at the bottom last.
        for (int i = 0; i < 6; ++i) stage(up ? 72 - 12 * i : 12 + 12 * i, trail);
        if (!up) draw(96, 84, trail);
    }
    halves(80, 112, 72);
    Pause(P, 500);

    clear(80, 112, 72);
    halves(80, 112, 60);
    Sound->Bam();
    Pause(P, 500);
    clear(80, 112, 60);
    halves(64, 128, 60);
    Sound->Bam();
    Pause(P, 500);

    Sound->Tomb_Open();
    cam.Appear(96, 0, 2);
    // Map rows 19 down to 12 of column 72 become code 2 as the tomb opens.
    for (std::int16_t row = 19; row >= 12; --row) cam.Set_Location(row, 72, 2, 0);
    // The window is painted afresh over the animation's last frame.
    P.main.Pic("picInterface").Refresh();
    cam.ReFresh();
    P.main.SetFocus(P.main.Pic("picInterface"));
}

}  // namespace vz
