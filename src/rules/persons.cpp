// The people of the dungeon the hero walks into.
#include <algorithm>

#include "characters/kest_character.h"
#include "characters/kest_oracle.h"
#include "platform/platform.h"
#include "player/kest_player.h"
#include "player/quest_slots.h"
#include "rules/kest_game.h"
#include "scenes/kest_introextro.h"
#include "shell/mod_main.h"
#include "sound/kest_sound.h"
#include "world/kest_camera.h"

namespace vz {

// Only the listed cells of levels 1 to 3 do anything; any other bump just redraws the hero.
void Kest_Game::Sort_Person(std::int16_t loc) {
    Kest_Player& hero = *Player;
    Kest_Camera& cam = *Camera;
    // The bump erased the hero.
    cam.Draw_Hero();
    switch (hero.Level()) {
        case 1:
            if (loc == 5948) Meet_Oracle();
            if (loc == 3946) Actor->Start_Dialog("Nostradamus");
            break;
        case 2: {
            struct Place {
                std::int16_t loc;
                const char* name;
            };
            static constexpr Place kAdepts[] = {{319, "Circeus"},
                                                {306, "Gandolfus"},
                                                {3699, "Merlanus"},
                                                {8314, "Oberantus"},
                                                {8327, "Eraztus"}};
            // The cell numbers are all different, so at most one adept's dialog starts for a given
            // bump.
            for (const Place& a : kAdepts)
                if (loc == a.loc) Actor->Start_Dialog(a.name);
            if (loc == 6104) Meet_Healer();
            break;
        }
        case 3:
            // Touching this figure flashes icon 49 and deals 500 damage.
            if (loc == 4827) {
                // The deadly figure strikes whoever touches it.
                cam.Draw_Icon(hero.SX, hero.SY, 49);
                Sound->Bam();
                cam.Draw_Hero();
                hero.Take_Damage(500);
            } else if (loc == 4833) {
                // The hint depends on whether the mine collapse has happened yet, which
                // Check_Under records in the MineCollapsed slot.
                cam.Set_Caption(hero.Get_Inventory(Slot::MineCollapsed) == "?"
                                    ? "Notradamus can still aide you in defeating Vorzakh,\r\n"
                                      "seek his chamber, before confronting the Demon."
                                    : "Now that you have weakened him,\r\ngo forth and slay the "
                                      "demon Vorzakh.",
                                true, 0);
            }
            break;
        default:
            break;
    }
}

// Holding the Box of Hope starts the ending and returns before the oracle panel is opened.
void Kest_Game::Meet_Oracle() {
    Kest_Player& hero = *Player;
    Kest_Camera& cam = *Camera;
    if (hero.Get_Inventory(Slot::BoxOfHope) == "*") {
        cam.Set_Caption("You have the Sacred Box of Hope!\r\nI will contact the King, immediately!",
                        true, 0);
        Sound->Announce();
        Sound->KillSound();
        Pause(P, 2000);
        Intro->Extroduction_Start();
        return;
    }
    Form& frm = P.main;
    frm.Fra("fraMessage").set_visible(false);
    frm.Fra("fraQuestion").set_visible(false);
    frm.Fra("fraOracle").set_visible(true);
    frm.Lbl("lblDialog")
        .set_caption(
            "Welcome.\r\nI am the Oracle of Hope.  On what\r\nsubject would you like me to "
            "speak?");
    // A visit left in the middle of a story finds the subject box ready again.
    TextBox& subject = frm.Txt("txtSubject");
    subject.set_text("");
    subject.set_visible(true);
    frm.Lbl("lblSubject").set_visible(true);
    frm.SetFocus(subject);
    // AtOracle is set only after the panel, label and subject box are ready and focused.
    Oracle->AtOracle = true;
}

void Kest_Game::Meet_Healer() {
    Kest_Player& hero = *Player;
    Kest_Camera& cam = *Camera;
    // He heals the hurt, but not the whole (nothing to do) nor the nearly dead (beyond him).
    const bool hurt =
        hero.Str > 0 && hero.Str != hero.MaxStr && static_cast<double>(hero.MaxStr) / hero.Str < 10;
    if (hurt) {
        cam.Set_Caption("You appear to be hurt, let me help you.", true, 0);
        const std::int32_t r = Random_Between(50, 250, P.rnd);
        // With Str 20, MaxStr 100 and r = 100, the sum is 20 + 100 + 25 = 145, which is then
        // capped to 100.
        const std::int32_t str = Round_Half_Even(hero.Str + r + hero.MaxStr * 0.25);
        hero.Str = static_cast<std::int16_t>(std::min<std::int32_t>(str, hero.MaxStr));
        cam.Update(true);
        return;
    }
    const char* hint = "Seek the tomb of Lilith, I sense that it is... nearby.";
    // The hints are checked in priority order, and the first one that applies wins: a stone 35 to
    // 39 still in the mines, then Wisdom, the Sword and the Scroll; with none of these, the hint
    // points to Lilith's tomb.
    bool stone_left = false;
    for (std::int16_t stone = 35; stone <= 39; ++stone)
        stone_left = stone_left || Actor->Stone_InMines(stone);
    if (stone_left)
        hint = "Seek the room here, that appears to fall, but has three torches.";
    else if (hero.Get_Inventory(Slot::WisdomDone) == "?")
        hint = "The Adept of Wisdom is protected by walls, but sometimes one can move walls.";
    else if (hero.Get_Inventory(Slot::Sword) == "?")
        hint = "Seek the Sword of Hope.";
    else if (hero.Get_Inventory(Slot::Scroll) == "?")
        hint = "Seek the Scroll of Hope, Wisdom has its own rewards.";
    cam.Set_Caption(hint, true, 0);
}

// Flashes icon 49, plays a sound unless quiet is nonzero, then draws the new icon. It also stores
// the code in the board, so the screen and the cell agree.
void Kest_Game::Pow_ToIcon(std::int16_t x, std::int16_t y, std::int16_t row, std::int16_t column,
                           std::int16_t code, std::int16_t quiet) {
    Kest_Camera& cam = *Camera;
    cam.Draw_Icon(x, y, 49);
    if (quiet == 0) Sound->HighSound();
    cam.Draw_Icon(x, y, code);
    cam.Set_Location(row, column, code, 0);
}

}  // namespace vz
