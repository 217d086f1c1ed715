// The people of the dungeon the hero walks into.
#include "characters/kest_oracle.h"
#include "platform/platform.h"
#include "player/kest_player.h"
#include "rules/kest_game.h"
#include "scenes/kest_introextro.h"
#include "shell/mod_main.h"
#include "sound/kest_sound.h"
#include "world/kest_camera.h"

namespace vz {

void Kest_Game::Sort_Person(std::int16_t loc) {
    Kest_Player& hero = *Player;
    Kest_Camera& cam = *Camera;
    cam.Draw_Icon(hero.SX, hero.SY, hero.Icon);
    if (hero.Level() == 1 && loc == 5948) {
        if (hero.Get_Inventory(3) == "*") {
            cam.Set_Caption(
                "You have the Sacred Box of Hope!\r\nI will contact the King, immediately!", true,
                0);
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
        Oracle->AtOracle = true;
    }
}

void Kest_Game::Pow_ToIcon(std::int16_t x, std::int16_t y, std::int16_t row, std::int16_t column,
                           std::int16_t code, std::int16_t quiet) {
    Kest_Camera& cam = *Camera;
    cam.Draw_Icon(x, y, 49);
    if (quiet == 0) Sound->HighSound();
    cam.Draw_Icon(x, y, code);
    cam.Set_Location(row, column, code, 0);
}

}  // namespace vz
