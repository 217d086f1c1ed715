// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The Vorzakh's Ascent developers
// The hero's sword and hammer: blows at the foe, the arena's gargoyles and the gargoyle of
// the sword passage, and the hot block whose breaking floods Azaroth's chamber.
#include <algorithm>

#include "combat/kest_villain.h"
#include "platform/platform.h"
#include "player/kest_player.h"
#include "player/quest_slots.h"
#include "rules/kest_game.h"
#include "shell/mod_main.h"
#include "sound/kest_sound.h"
#include "world/kest_camera.h"

namespace vz {
namespace {

// Handles the hero's sword and hammer blows on the cell in front of it. Sword_Attack and
// Hammer_Attack clear their mode, read the target's code and cell number, and act only on
// particular codes, cells and levels. Blows on the arena's two gargoyles go through Hit_Gargoyle.
// It wears down a strength counter that persists between blows and records each kill in an
// inventory slot. A hammer blow on the hot block at cell 429 of level 3 runs Fill_Lava, which
// turns the floor of the view into lava and ends Azaroth. Sword_Gargoyle opens a three-cell
// passage in the level 1 map.
constexpr Rgb kDefault = 0;

}  // namespace

// Does nothing unless the villain stands on this cell. The damage comes from Sword_Damage, using
// the hero's Str and the shared random source.
void Kest_Camera::Strike_Foe(std::int16_t row, std::int16_t column) {
    Kest_Villain& foe = *game_.Villain;
    if (!foe.Stands_At(row, column)) return;
    foe.TakeDamage(Sword_Damage(game_.Player->Str, game_.P.rnd));
}

void Kest_Camera::Sword_Attack(const std::string& /*direction*/, std::int16_t row,
                               std::int16_t column, std::int16_t x, std::int16_t y) {
    // The mode is cleared first, so each attack key gives exactly one blow, whatever it hits.
    AttackMode = false;
    Kest_Player& hero = *game_.Player;
    const int c = Get_Location(row, column, 0);
    const std::int16_t loc = Cell_Number(row, column);
    const int level = hero.Level();
    const std::string foe = game_.Villain->Name();
    switch (c) {
        case 28:
            // The forcefield is taken to be up while map cell (5, 7) holds code 13. Hammer_Attack
            // makes the same test.
            if (level == 3 && loc == 429) {
                Set_Caption(Get_Location(5, 7, 0) == 13
                                ? "Attacking that now would be useless with the forcefield up."
                                : "Your sword is deflectd on the stone, try something else.",
                            true, kDefault);
            }
            break;
        case 41:
            if (level == 3) Strike_Foe(row, column);
            break;
        case 46:
            // Only the arena's two gargoyles, and only while its walls stand.
            if (level == 3 && loc == 984 && hero.Get_Inventory(Slot::VorzWallUp) == "*" &&
                hero.Get_Inventory(Slot::VorzRightGargDead) == "?")
                Hit_Gargoyle(RightGargStrength, Slot::VorzRightGargDead, Weapon::Sword, 46, row,
                             column, x, y);
            break;
        case 47:
            if (level == 3 && loc == 980 && hero.Get_Inventory(Slot::VorzWallUp) == "*" &&
                hero.Get_Inventory(Slot::VorzLeftGargDead) == "?")
                Hit_Gargoyle(LeftGargStrength, Slot::VorzLeftGargDead, Weapon::Sword, 47, row,
                             column, x, y);
            break;
        case 58:
            // Codes 58 and 70 can be struck only while the villain has one of the names listed.
            if (foe == "KERBEROS" || foe == "ABADDON") Strike_Foe(row, column);
            break;
        case 70:
            if (foe == "HAIRY" || foe == "SCARY") Strike_Foe(row, column);
            break;
        case 72:
            if (level == 3) {
                Set_Caption("Your weapons are useless against me!", true, Palette_Color(12));
                Pause(game_.P, 2000);
            }
            break;
        default:
            Set_Caption("Attack Failed!", true, Palette_Color(12));
            break;
    }
}

// strength is a reference to one gargoyle's stored counter, so damage adds up over calls. A
// gargoyle with 3000 strength falls to one hammer blow (3000 - 3500 = -500). The sword needs 61
// blows: 60 blows leave it at 0, which still stands, and the 61st takes it to -50.
void Kest_Camera::Hit_Gargoyle(std::int16_t& strength, int flag, Weapon weapon, std::int16_t code,
                               std::int16_t row, std::int16_t column, std::int16_t x,
                               std::int16_t y) {
    Kest_Player& hero = *game_.Player;
    const bool sword = weapon == Weapon::Sword;
    // The stone takes a sword's blow as a scratch and the hammer's as a real blow.
    const int loss = sword ? 50 : 3500;
    if (sword) {
        Set_Caption("Your sword is deflected and has little effect on the solid stone!", true,
                    Palette_Color(12));
        Pause(game_.P, 2000);
    }
    // Clamping at -32768 keeps the int16 cast from wrapping a large loss back to a positive
    // strength.
    strength = static_cast<std::int16_t>(std::max(strength - loss, -32768));
    Draw_Icon(x, y, 49);
    game_.Sound->Bam();
    Draw_Icon(x, y, code);
    // The gargoyle survives any blow that leaves strength at zero or above.
    if (strength >= 0) return;
    Set_Caption(sword ? "The evil gargoyle has been destroyed!"
                      : "The evil gargoyle has been shattered to pieces!",
                true, Palette_Color(12));
    game_.Sound->KillSound();
    // Strength is reset and the slot set to "*". The attack checks require "?", so later blows
    // skip this gargoyle.
    strength = 0;
    hero.Set_Inventory(flag, "*");
    Appear(x, y, 6);
    Set_Location(row, column, 6, 0);
    // Both gargoyles gone: the wall behind Vorzakh shows itself false.
    if (hero.Get_Inventory(Slot::VorzLeftGargDead) == "*" &&
        hero.Get_Inventory(Slot::VorzRightGargDead) == "*")
        game_.Pow_ToIcon(96, 72, 7, 46, 34, 0);
}

void Kest_Camera::Hammer_Attack(const std::string& /*direction*/, std::int16_t row,
                                std::int16_t column, std::int16_t x, std::int16_t y) {
    HammerMode = false;
    Kest_Player& hero = *game_.Player;
    const int c = Get_Location(row, column, 0);
    const std::int16_t loc = Cell_Number(row, column);
    const bool level3 = hero.Level() == 3;
    if (level3 && loc == 984 && c == 46) {
        if (hero.Get_Inventory(Slot::VorzWallUp) == "*" &&
            hero.Get_Inventory(Slot::VorzRightGargDead) == "?")
            Hit_Gargoyle(RightGargStrength, Slot::VorzRightGargDead, Weapon::Hammer, 46, row,
                         column, x, y);
    } else if (level3 && loc == 980 && c == 47) {
        if (hero.Get_Inventory(Slot::VorzWallUp) == "*" &&
            hero.Get_Inventory(Slot::VorzLeftGargDead) == "?")
            Hit_Gargoyle(LeftGargStrength, Slot::VorzLeftGargDead, Weapon::Hammer, 47, row, column,
                         x, y);
    } else if (level3 && loc == 429 && c == 28) {
        // Unlike the sword, the hammer breaks the block when the forcefield is down.
        if (Get_Location(5, 7, 0) == 13) {
            Set_Caption("Attacking that now would be useless with the forcefield up.", true,
                        kDefault);
            return;
        }
        Draw_Icon(x, y, 49);
        game_.Sound->Bam();
        Draw_Icon(x, y, 16);
        Set_Location(row, column, 16, 0);
        Fill_Lava();
    } else {
        Set_Caption("Nothing happens.", true, Palette_Color(12));
    }
}

void Kest_Camera::Fill_Lava() {
    Kest_Player& hero = *game_.Player;
    // Scans the view window from bottom-right to top-left. Cells with codes 6, 26, 19, 12 or 14
    // become lava (16) on screen and in the map.
    for (int j = kViewRows - 1; j >= 0; --j) {
        for (int i = kViewColumns - 1; i >= 0; --i) {
            const auto row = static_cast<std::int16_t>(hero.WY + j);
            const auto column = static_cast<std::int16_t>(hero.WX + i);
            switch (Get_Location(row, column, 0)) {
                case 6:
                case 26:
                case 19:
                case 12:
                case 14:
                    Draw_Icon(static_cast<std::int16_t>(16 * i), static_cast<std::int16_t>(12 * j),
                              16);
                    Set_Location(row, column, 16, 0);
                    break;
                default:
                    break;
            }
        }
    }
    // The hero is now standing in lava, so its picture and Under are set to match. The next lava
    // animation then redraws it.
    Draw_Icon(hero.SX, hero.SY, 32);
    hero.Icon = 32;
    hero.Under = 16;
    game_.Azaroth_InLava(96, 36);
    Set_Caption("The evil Azaorth is claimed by the flames...", true, Palette_Color(13));
    game_.Sound->LowHigh();
    Pause(game_.P, 2000);
    // Three flashes between icons 49 and 72, 100 ms apart.
    for (int n = 0; n < 3; ++n) {
        Draw_Icon(96, 36, 49);
        game_.Sound->Bam();
        Draw_Icon(96, 36, 72);
        Pause(game_.P, 100);
    }
    Appear(96, 36, 16);
    // These map writes at column 7 are fixed cells of the chamber, applied whatever the view
    // showed.
    Set_Location(4, 7, 16, 0);
    Appear(96, 120, 2);
    Set_Location(11, 7, 2, 0);
    Set_Location(32, 7, 43, 0);
    hero.Set_Inventory(Slot::AzarothDead, "*");
    // Azaroth is dead: he is no longer awake, and his panel goes with him. Any other foe
    // only leaves the screen.
    Kest_Villain& foe = *game_.Villain;
    if (foe.Name() == "AZAROTH")
        foe.Put_To_Rest();
    else
        foe.Set_OnScreen(false);
}

void Kest_Camera::Sword_Gargoyle() {
    Set_Caption("Something's happening!", true, Palette_Color(14));
    struct Change {
        std::int16_t x, y, row, column, code;
    };
    // The passage opens from row 53 up to row 51 in column 46. The last cell gets code 15 and the
    // other two get floor (2).
    static constexpr Change kPassage[] = {
        {96, 96, 53, 46, 2}, {96, 84, 52, 46, 2}, {96, 72, 51, 46, 15}};
    for (int k = 0; k < 3; ++k) {
        const Change& c = kPassage[k];
        Draw_Icon(c.x, c.y, 49);
        game_.Sound->HighSound();
        Draw_Icon(c.x, c.y, c.code);
        Set_Location(c.row, c.column, c.code, 0);
        // The pause comes only between steps, not after the last one.
        if (k < 2) Pause(game_.P, 25);
    }
}

}  // namespace vz
