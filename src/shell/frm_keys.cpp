// The keyboard: the play view's command dispatcher, the Oracle's keyword box, the answer
// box, and the map click. The dispatcher keeps no state: every mode is read from the flags
// of the object that owns it.
#include <algorithm>

#include "characters/kest_character.h"
#include "characters/kest_oracle.h"
#include "characters/kest_texts.h"
#include "combat/kest_villain.h"
#include "player/kest_player.h"
#include "player/quest_slots.h"
#include "rules/kest_game.h"
#include "scenes/kest_introextro.h"
#include "shell/frm_main.h"
#include "shell/mod_main.h"
#include "sound/kest_sound.h"
#include "sound/wrel_audio.h"
#include "world/kest_camera.h"

namespace vz {
namespace {

constexpr std::int16_t kEnter = 13, kEsc = 27, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
constexpr std::int16_t kF1 = 112, kF2 = 113, kF3 = 114, kF4 = 115, kF5 = 116, kF6 = 117;
constexpr Rgb kRed = RGB(192, 0, 0);
constexpr const char* kNoLoadSaveNow = "You cannot load or save now!";

}  // namespace

void FrmMain::Close_Program() {
    p_.loop.RequestQuit();
}

bool FrmMain::Confirm(const std::string& prompt, const std::string& title) {
    return p_.loop.MessageBox(prompt, title, BoxButtons::YesNo, BoxIcon::Question) ==
           BoxAnswer::Yes;
}

void FrmMain::picInterface_KeyDown(std::int16_t& KeyCode, std::int16_t /*Shift*/) {
    if (!Game) return;
    Form& frm = p_.main;
    Kest_Game& g = *Game;
    Kest_Camera& cam = *g.Camera;
    Kest_Player& hero = *g.Player;
    const std::int16_t key = KeyCode;
    const bool notice = frm.Lbl("lblContinue").visible();
    frm.Lbl("lblContinue").set_visible(false);

    if (g.Intro->ClassMode() != "DEFAULT") {
        Scene_Key(KeyCode);
        return;
    }

    // Play: the rules in order; a `return` is a rule that stops the handling of the key.
    if (frm.Tmr("tmrPause").enabled()) {
        KeyCode = 0;
        return;
    }
    if (key == kF1 && hero.Dead()) {
        frm.Fra("fraLoadSave").set_visible(false);
        cam.Set_Caption("Restarting...", true, 0);
        // No foe of the old game may follow the hero into the new one.
        g.Villain->Put_To_Rest();
        End_Moment();
        g.Reset_Puzzles();
        New_Game(true);
        g.Load_Icons2Map(1);
        g.Audio->Play_Stop();
        hero.Reset();
        g.GameOver = false;
        cam.ReFresh();
        cam.Update(true);
    }
    if (key == kF2 && hero.Dead() && !g.Last_Loaded.empty()) {
        g.Load(g.Last_Loaded);
        cam.Set_Caption(" ", true, kRed);
        return;
    }
    if (key == kF6 && hero.Dead()) {
        g.Load_Quick();
        cam.Set_Caption(" ", true, kRed);
        return;
    }
    // Each input mode holds the keys alone. While the Oracle, a person or a question speaks,
    // the keys that open a mode of their own (the dialog, the map, a command waiting for its
    // direction) are not taken as such; opening the dialog drops a command that was waiting
    // for its direction (a button choice ends by any key that is not a button).
    const bool talking = g.Oracle->AtOracle || g.Actor->DialogOpen() || g.Actor->More() ||
                         frm.Tmr("tmrBlink").enabled() || frm.Fra("fraQuestion").visible();
    const bool dialog = frm.Fra("fraLoadSaveGame").visible();
    auto disarm = [&cam] {
        cam.AttackMode = false;
        cam.HammerMode = false;
        cam.ProjectileMode = false;
        cam.ExamineMode = false;
    };
    if ((key == kF3 || key == kF4) && talking) {
        Refuse_LoadSave();
        // The refused key is no page's key: the page still waits for one.
        if (notice) Show_Continue();
        return;
    }
    if (key == kF3) {
        if (g.Villain->OnScreen() && !hero.Dead()) {
            cam.Set_Caption("You cannot load or save during battle!", true, kRed);
            return;
        }
        disarm();
        frm.Fra("fraLoadSaveGame").set_visible(true);
        Fill_SavedGames_List();
    }
    if (key == kF4) {
        disarm();
        // Shown first, so the filled list can take the focus.
        frm.Fra("fraLoadSaveGame").set_visible(true);
        Fill_SavedGames_List();
    }
    // Esc closes the dialog first, also after death, before anything asks to quit.
    if (key == kEsc && frm.Fra("fraLoadSaveGame").visible()) {
        cmdCancelLoadSave_Click();
        return;
    }
    if (key == kEsc && g.GameOver) {
        if (Confirm("Do you want to quit the game?", "Confirm Quit")) Close_Program();
        return;
    }
    if (g.GameOver || hero.Dead()) return;

    PictureBox& map = frm.Pic("picMap");
    const bool armed = cam.AttackMode || cam.HammerMode || cam.ProjectileMode || cam.ExamineMode;
    if (key == 'M' && !talking && !dialog && !armed && !cam.ButtonMode) {
        if (g.Villain->OnScreen()) {
            cam.Set_Caption("You cannot view the map in battle!", true, kRed);
        } else if ((hero.Get_MapCode() & hero.Get_MapLevel()) == hero.Get_MapLevel()) {
            if (!map.visible()) {
                g.DrawMap();
                map.set_visible(true);
                return;
            }
            g.HideMap();
        }
    }
    if (map.visible() && key == kEsc) {
        g.HideMap();
        return;
    }
    if (map.visible()) g.HideMap();

    if (cam.ButtonMode) {
        if (key == 'Y' || key == 'B' || key == 'R') {
            cam.Button_Press(key);
        } else {
            cam.ButtonMode = false;
            cam.ReFresh();
            frm.Lbl("lblInterface").set_caption("");
        }
        return;
    }
    const bool can_arm = !talking && !dialog;
    if (key == 'A' && hero.Get_Inventory(Slot::Sword) == "*" && can_arm) {
        cam.Set_Caption("Attack with Sword: Direction ?", true, 0);
        disarm();
        cam.AttackMode = true;
        return;
    }
    if (key == 'V') hero.Drink_Vial();
    if (key == 'H' && hero.Get_Inventory(Slot::HammerOfHope) == "*" && can_arm) {
        cam.Set_Caption("Use Hammer: Direction ?", true, 0);
        disarm();
        cam.HammerMode = true;
        return;
    }
    if (key == 'W' && can_arm) {
        cam.Set_Caption("Wave Wand: Direction ?", true, 0);
        disarm();
        cam.ProjectileMode = true;
        return;
    }
    if (key == 'E' && can_arm) {
        cam.Set_Caption("Examine: Direction ?", true, 0);
        disarm();
        cam.ExamineMode = true;
        return;
    }
    if (key == 'R') {
        cam.Draw_Hero();
        if (hero.Get_Inventory(Slot::Scroll) == "*") {
            cam.Set_Caption("Read Scroll...", true, 0);
            // The tomb stands on level 2 only; the same view elsewhere holds no tomb.
            if (hero.WX == 66 && hero.WY == 12 && hero.Level() == 2 &&
                hero.Get_Inventory(Slot::LilithsTombOpen) == "?") {
                Pause(p_, 500);
                g.Open_Tomb();
            } else {
                Pause(p_, 750);
                cam.Set_Caption("Nothing happens.", true, 0);
            }
        }
    }
    if (g.Actor->DialogOpen()) return;
    if (g.Actor->More()) {
        g.Actor->Advance_Dialog();
        return;
    }
    if (g.Oracle->AtOracle) {
        g.Oracle->Continue();
        return;
    }
    if (cam.CleanUp) frm.Lbl("lblInterface").set_caption("");
    if (frm.Tmr("tmrBlink").enabled()) {
        if (key == kEnter) cam.Blink_Clear();
        return;
    }
    if (frm.Fra("fraLoadSaveGame").visible()) {
        if (key == kEsc) cmdCancelLoadSave_Click();
        return;
    }
    if (!Command_Key(key)) return;
    // A hero who died in his own step gives the foe no further turn.
    if (Game && g.Villain->OnScreen() && !hero.Dead()) g.Villain->TakeATurn();
}

// A key during the introduction or the ending. While a page runs (drawing, or waiting in a
// pause) every key is swallowed. Esc in the introduction is remembered and ends it once the
// page is over; in the ending it asks at once, so a No leaves the page to finish as it was.
void FrmMain::Scene_Key(std::int16_t& KeyCode) {
    Form& frm = p_.main;
    Kest_Game& g = *Game;
    Kest_IntroExtro& intro = *g.Intro;
    const std::int16_t key = KeyCode;
    if (intro.Busy() || frm.Tmr("tmrPause").enabled()) {
        KeyCode = 0;
        if (key != kEsc) return;
        if (intro.ClassMode() == "INTRO")
            intro.Ask_End();
        else if (Confirm("Do you want to quit the game?", "Confirm Quit"))
            Close_Program();
        return;
    }
    if (intro.ClassMode() == "INTRO") {
        if (key == kEsc || key == kF3) {
            intro.Introduction_End();
            if (key == kF3) {
                frm.Fra("fraLoadSaveGame").set_visible(true);
                Fill_SavedGames_List();
            }
        } else if (key == kF2) {
            if (g.Last_Saved().empty()) {
                p_.loop.MessageBox("There are no saved games to load.", "", BoxButtons::Ok,
                                   BoxIcon::None);
            } else if (Confirm("Are you sure you want to reload the last saved game?",
                               "Confirm Reload")) {
                intro.Introduction_End();
                g.Load(g.Last_Saved());
                g.Camera->Set_Caption(" ", true, kRed);
                g.Camera->Update(true);
                g.Camera->ReFresh();
            }
        } else {
            intro.Introduction_Next();
        }
    } else if (key == kEsc) {
        if (Confirm("Do you want to quit the game?", "Confirm Quit")) Close_Program();
    } else {
        intro.Extroduction_Next();
    }
    // An Esc that came during an introduction page: the page is over, so it counts now.
    if (intro.End_Asked()) {
        intro.Clear_End();
        if (intro.ClassMode() == "INTRO") intro.Introduction_End();
    }
    // The scene goes on (a box answered No): the notice comes back.
    if (intro.ClassMode() != "DEFAULT" && !p_.loop.quitting()) Show_Continue();
}

// The command keys of play; false when the key stops there (no foe's turn).
bool FrmMain::Command_Key(std::int16_t key) {
    Kest_Game& g = *Game;
    Kest_Camera& cam = *g.Camera;
    switch (key) {
        case kEsc:
            if (Confirm("Do you want to quit the game?", "Confirm Quit"))
                Close_Program();
            else
                p_.main.SetFocus(p_.main.Pic("picInterface"));
            return false;
        case kLeft:
            Go_West();
            break;
        case kUp:
            Go_North();
            break;
        case kRight:
            Go_East();
            break;
        case kDown:
            Go_South();
            break;
        case '5':
            if (p_.main.Pic("picMap").visible()) {
                g.HideMap();
                break;
            }
            // Without any test, also over a command waiting for its direction: the map only
            // shows, and the next key closes it and then goes to the command.
            g.DrawMap();
            g.ShowMap();
            return false;
        case kF2:
            if (g.Last_Saved().empty()) {
                p_.loop.MessageBox("There are no saved games to load.", "", BoxButtons::Ok,
                                   BoxIcon::None);
            } else if (Confirm("Are you sure you want to reload the last saved game?",
                               "Confirm Reload")) {
                g.Load(g.Last_Saved());
                cam.Set_Caption(" ", true, kRed);
            }
            break;
        case kF5:
            if (g.Villain->OnScreen())
                cam.Set_Caption("You cannot load or save during battle!", true, kRed);
            else
                g.Save_Quick();
            break;
        case kF6:
            g.Load_Quick();
            break;
        default:
            break;
    }
    return true;
}

// F3 or F4 while a question, the Oracle or a person holds the keys: one mode at a time, but
// the player is told why, on the message line where he can read it. A question and the
// Oracle take that line's place, and the prophecy speaks on it: then the side caption says it.
void FrmMain::Refuse_LoadSave() {
    Kest_Game& g = *Game;
    const bool person = g.Actor->DialogOpen() || g.Actor->More();
    if (p_.main.Fra("fraMessage").visible() && !person)
        g.Camera->Set_Caption(kNoLoadSaveNow, true, kRed);
    else
        g.Camera->Set_SideCaption(kNoLoadSaveNow, kRed);
}

// A key in the answer box or the Oracle's subject box: there the question or the Oracle holds
// the keys, so F3 and F4 are refused as in the view.
void FrmMain::ModeBox_KeyDown(std::int16_t& KeyCode) {
    if (!Game || (KeyCode != kF3 && KeyCode != kF4)) return;
    KeyCode = 0;
    Refuse_LoadSave();
}

void FrmMain::Leave_Oracle() {
    Form& frm = p_.main;
    Game->Oracle->AtOracle = false;
    frm.Fra("fraMessage").set_visible(true);
    Game->Camera->Set_Caption("Fair thee well.", true, 0);
    frm.Fra("fraOracle").set_visible(false);
    frm.SetFocus(frm.Pic("picInterface"));
}

void FrmMain::txtSubject_KeyPress(std::int16_t& KeyAscii) {
    if (!Game) return;
    TextBox& box = p_.main.Txt("txtSubject");
    if (KeyAscii == kEnter) {
        KeyAscii = 0;
        const std::string subject = Trim(box.text());
        if (subject.empty()) {
            Leave_Oracle();
        } else if (subject.size() > 2) {
            Game->Oracle->StartDialog(subject);
        } else {
            p_.main.Lbl("lblDialog").set_caption("I require more to mediate on.");
            box.set_text("");
        }
    } else if (KeyAscii == kEsc) {
        KeyAscii = 0;
        Leave_Oracle();
    }
}

void FrmMain::Close_Question() {
    Form& frm = p_.main;
    frm.Lbl("lblInterface").set_caption("");
    Game->Camera->Blink_Clear();
    frm.Txt("txtAnswer").set_text("");
    frm.SetFocus(frm.Pic("picInterface"));
}

void FrmMain::txtAnswer_KeyPress(std::int16_t& KeyAscii) {
    if (!Game) return;
    Kest_Game& g = *Game;
    Kest_Camera& cam = *g.Camera;
    if (KeyAscii == kEsc) {
        KeyAscii = 0;
        Close_Question();
        return;
    }
    if (KeyAscii != kEnter) return;
    KeyAscii = 0;
    // Which kind of question point: a tile-23 point blinks between icons 23 and 6.
    const bool deadly = cam.BlinkIcon() == 23 || cam.BlinkIcon() == 6;
    const Kest_Question* q = cam.Question.get();
    const std::string typed = UCase(p_.main.Txt("txtAnswer").text());
    if (q && typed == q->Answer) {
        const std::int16_t tile = deadly && Cell_Number(q->LX, q->LY) == 2896 ? 43 : 2;
        p_.main.Lbl("lblInterface").set_caption("");
        cam.Blink_Clear();
        g.Sound->Twirl();
        cam.Draw_Icon(q->SX, q->SY, tile);
        cam.Set_Location(q->LX, q->LY, tile, 0);
        p_.main.Txt("txtAnswer").set_text("");
        p_.main.SetFocus(p_.main.Pic("picInterface"));
        return;
    }
    Close_Question();
    if (!deadly) return;
    Kest_Player& hero = *g.Player;
    cam.Draw_Icon(hero.SX, hero.SY, 49);
    for (int i = 0; i < 3; ++i) g.Sound->Bam();
    cam.Draw_Icon(hero.SX, hero.SY, hero.Under);
    hero.Str = 0;
    hero.Set_Dead(true);
    Player_Killed();
}

void FrmMain::picMap_Click() {
    if (!Game) return;
    Game->HideMap();
    p_.main.SetFocus(p_.main.Pic("picInterface"));
}

// ----------------------------------------------------------------------------------------
// Timers, the notice and death

void FrmMain::tmrBlink_Timer() {
    if (Game) Game->Camera->Blink();
}

void FrmMain::tmrDemon_Timer() {
    if (Game) Game->Camera->Animate_Demon();
}

void FrmMain::tmrFire_Timer() {
    if (!Game) return;
    Kest_Camera& cam = *Game->Camera;
    switch (Game->Player->Level()) {
        case 1:
            // Level 1 burns only in the cut-scenes.
            if (Game->Intro->ClassMode() != "DEFAULT") cam.Animate_Fire();
            break;
        case 2:
            cam.Animate_Fire();
            break;
        case 3:
        case 4:
            cam.Animate_Lava();
            break;
        default:
            break;
    }
}

void FrmMain::tmrMapBlink_Timer() {
    if (Game) Game->MapBlink();
}

void FrmMain::Show_Continue() {
    p_.main.Lbl("lblContinue").set_visible(true);
}

void FrmMain::Player_Killed() {
    Kest_Game& g = *Game;
    Kest_Camera& cam = *g.Camera;
    Kest_Player& hero = *g.Player;
    cam.Update(true);
    cam.ReFresh();
    g.Audio->Play("DieSound", 0);
    cam.Set_Caption("You have been killed!", false, 0);
    cam.Draw_Icon(hero.SX, hero.SY, hero.Under);
    p_.main.Lbl("lblMessageLoadSave")
        .set_caption(g.Last_Loaded.empty()
                         ? "Press F1 to restart.\r\nPress F3 to load a saved game."
                         : "Press F1 to restart.\r\nPress F2 to reload the last loaded "
                           "game.\r\nPress F3 to load a saved game.");
    g.GameOver = true;
    p_.main.Fra("fraLoadSave").set_visible(true);
}

void FrmMain::End_Moment() {
    Form& frm = p_.main;
    Kest_Game& g = *Game;
    Kest_Camera& cam = *g.Camera;
    cam.ButtonMode = false;
    cam.AttackMode = false;
    cam.HammerMode = false;
    cam.ProjectileMode = false;
    cam.ExamineMode = false;
    // A pending question: its blink, its box and its record.
    if (frm.Tmr("tmrBlink").enabled() || frm.Fra("fraQuestion").visible()) cam.Blink_Clear();
    cam.Question.reset();
    frm.Txt("txtAnswer").set_text("");
    // The Oracle's box, without its farewell.
    g.Oracle->AtOracle = false;
    frm.Fra("fraOracle").set_visible(false);
    frm.Fra("fraMessage").set_visible(true);
    frm.Txt("txtSubject").set_text("");
    frm.Lbl("lblDialog").set_caption("");
    // A person's dialogue.
    g.Actor->Reset_Dialog();
    frm.Lbl("lblContinue").set_visible(false);
    if (frm.Pic("picMap").visible()) g.HideMap();
    frm.Fra("fraLoadSaveGame").set_visible(false);
    // The panel is drawn again from the new record; nothing of the old one may stay.
    PictureBox& inv = frm.Pic("picInventory");
    inv.surface().Fill(inv.back_color());
    inv.Refresh();
    if (Control* f = frm.focus(); f && f->name() != "picInterface")
        frm.SetFocus(frm.Pic("picInterface"));
}

}  // namespace vz
