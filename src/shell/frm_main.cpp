/*
 * Wires the main and help windows to FrmMain's handlers and runs the window's life: load, first
 * activation, resize and unload. Form_Load checks the screen, creates the Kest_Game and registers
 * its sounds. The first Form_Activate calls New_Game, which places the hero at the start and
 * either draws the view or starts the introduction. Warp puts the hero on any cell, working out
 * the view origin and screen position from the row and column. Handlers that find no Game do
 * nothing, and Form_Unload stops the timers before it releases the game.
 */
#include "shell/frm_main.h"

#include "characters/kest_character.h"
#include "characters/kest_oracle.h"
#include "characters/kest_texts.h"
#include "player/kest_player.h"
#include "rules/kest_game.h"
#include "scenes/kest_introextro.h"
#include "shell/kest_folders.h"
#include "shell/main_form.h"
#include "shell/mod_main.h"
#include "sound/sound_table.h"
#include "sound/wrel_audio.h"
#include "world/kest_camera.h"

namespace vz {

// Both windows are designed first, then each event is hooked to a lambda holding this, so every
// callback calls into this FrmMain.
FrmMain::FrmMain(Platform& platform) : p_(platform) {
    Design_frmMain(p_.main);
    Design_frmHelp(p_.help);
    Form& frm = p_.main;
    frm.Load = [this] { Form_Load(); };
    frm.Activate = [this] { Form_Activate(); };
    frm.Resize = [this] { Form_Resize(); };
    frm.Unload = [this] { Form_Unload(); };
    frm.Get("Label1").Click = [this] { Label1_Click(); };
    frm.Tmr("tmrPause").Tick = [this] { tmrPause_Timer(p_); };
    frm.Tmr("tmrBlink").Tick = [this] { tmrBlink_Timer(); };
    frm.Tmr("tmrDemon").Tick = [this] { tmrDemon_Timer(); };
    frm.Tmr("tmrFire").Tick = [this] { tmrFire_Timer(); };
    frm.Tmr("tmrMapBlink").Tick = [this] { tmrMapBlink_Timer(); };
    frm.Get("picInterface").KeyDown = [this](std::int16_t& k, std::int16_t s) {
        picInterface_KeyDown(k, s);
    };
    frm.Get("txtSubject").KeyPress = [this](std::int16_t& k) { txtSubject_KeyPress(k); };
    frm.Get("txtAnswer").KeyPress = [this](std::int16_t& k) { txtAnswer_KeyPress(k); };
    // Both boxes share one KeyDown handler, so F3 and F4 are refused in whichever of them has the
    // keys.
    for (const char* box : {"txtSubject", "txtAnswer"})
        frm.Get(box).KeyDown = [this](std::int16_t& k, std::int16_t) { ModeBox_KeyDown(k); };
    frm.Get("picMap").Click = [this] { picMap_Click(); };
    p_.help.Get("cmdClose").Click = [this] { cmdClose_Click(); };
    // Its one button has the keys, as a dialog's would: Enter and Space press it, Esc too.
    p_.help.Get("cmdClose").KeyDown = [this](std::int16_t& KeyCode, std::int16_t) {
        if (KeyCode == 27) cmdClose_Click();
    };
    Wire_SaveLoad();
    // The pictures the window carries with it: the hand pointer and the wand's three bolts.
    auto load = [this](ImageBox& img, const std::string& file) {
        // A missing file or a bitmap that fails to load leaves the image as designed; on success
        // the box is resized to the picture, with pixels turned into twips.
        if (auto bytes = p_.files.Read("Resources\\Window\\" + file)) {
            if (img.picture().LoadBmp(*bytes))
                img.Move(img.left(), img.top(), img.picture().width() * kTwipsPerPixel,
                         img.picture().height() * kTwipsPerPixel);
        }
    };
    load(frm.Img("imgHandCursor"), "hand.bmp");
    // Files bolt1.bmp to bolt3.bmp go into imgIcoProjectile(0) to (2).
    for (int i = 0; i < 3; ++i)
        load(frm.Img("imgIcoProjectile(" + std::to_string(i) + ")"),
             "bolt" + std::to_string(i + 1) + ".bmp");
}

FrmMain::~FrmMain() = default;

void FrmMain::Form_Load() {
    // On a screen that is too small, quit is requested and Game is never created, so every handler
    // that tests Game returns at once.
    if (!Check_Resolution(p_.screen)) {
        p_.loop.MessageBox(
            "This game requires a screen resolution of 1280x1024 pixels (or higher).",
            "Screen Resolution", BoxButtons::Ok, BoxIcon::None);
        p_.loop.RequestQuit();
        return;
    }
    GameStarted = false;
    p_.main.set_caption("Vorzakh's Ascent v1.0");
    SavedGames.clear();
    // The game must exist before the sounds are added, since Audio and Folders belong to it; each
    // table file is taken from the Resources folder under its key.
    Game = std::make_unique<Kest_Game>(p_, this, lifecycle_trace);
    for (const auto& s : kSoundTable) Game->Audio->Add(Game->Folders->Resources() + s.file, s.key);
    Form& frm = p_.main;
    frm.Lbl("lblMessage").set_fore_color(RGB(0, 128, 255));
    frm.Lbl("lblSideMessage").set_caption("");
    frm.set_back_color(RGB(0, 0, 0));
    for (const char* name : {"picInventory", "picMap"}) {
        frm.Pic(name).set_border(false);
        frm.Pic(name).set_back_color(RGB(0, 0, 0));
    }
    frm.Fra("fraLoadSave").set_back_color(RGB(0, 0, 0));
    frm.Fra("fraLoadSaveGame").set_visible(false);
    frm.Fra("fraLoadSaveGame").set_back_color(RGB(0, 0, 0));
    frm.Pic("picSavedGame").set_back_color(RGB(0, 0, 0));
    frm.Lbl("lblContinue").set_caption("Press any key\r\nto continue");
    frm.Lbl("Label1").set_mouse_pointer(MousePointer::Hand);
}

void FrmMain::Form_Activate() {
    // GameStarted is false from Form_Load until the end of New_Game, so only the first activation
    // starts a game.
    if (!GameStarted && Game) New_Game(false);
    // Coming back to the window (from the help window or another program) leaves the keys
    // where the player was typing: an Enter meant for the answer box must not close the
    // question unanswered.
    p_.main.SetFocus(Mode_Control());
}

// The order decides the focus: the load/save dialog first, then the answer box only while a
// question blinks (BlinkIcon not 0) and the box is shown, then the Oracle's subject box, else the
// play view.
Control& FrmMain::Mode_Control() {
    Form& frm = p_.main;
    if (frm.Fra("fraLoadSaveGame").visible()) return SaveLoad_Control();
    TextBox& answer = frm.Txt("txtAnswer");
    if (Game && Game->Camera->BlinkIcon() != 0 && answer.Shown()) return answer;
    TextBox& subject = frm.Txt("txtSubject");
    if (subject.Shown()) return subject;
    return frm.Pic("picInterface");
}

// bNoIntro is true for the F1 restart after death; the start place is view origin 14,23, row 29,
// column 20, screen 96,72, which matches Warp's formulas (16 * (20 - 14) = 96, 12 * (29 - 23) =
// 72).
void FrmMain::New_Game(bool bNoIntro) {
    Randomize(p_);
    // No meeting of the old game runs on into the new one.
    Game->Actor->Reset_Dialog();
    Kest_Player& hero = *Game->Player;
    // The hero of a new game is alive, even while the record of the old one is not yet reset.
    hero.Set_Dead(false);
    hero.WX = 14;
    hero.WY = 23;
    hero.SX = 96;
    hero.SY = 72;
    hero.LX = 29;
    hero.LY = 20;
    hero.Set_Level(1);
    hero.Icon = 29;
    hero.Under = 2;
    Game->Oracle->Load();
    Kest_Camera& cam = *Game->Camera;
    cam.Load();
    // The introduction is skipped by a "/nointro" argument, by the caller or by the NoIntro flag;
    // only then are the view, hero, questions, signs and traps set up here.
    const bool no_intro =
        p_.CommandLine().find("/nointro") != std::string::npos || bNoIntro || NoIntro;
    if (no_intro) {
        cam.Draw_Window(hero.WX, hero.WY);
        cam.Draw_Hero();
        cam.Questions->Load(hero.Level());
        cam.Signs->Load();
        cam.Traps->Load(hero.Level());
    } else {
        Game->Intro->Introduction_Start();
    }
    Show_Strength();
    GameStarted = true;
}

// Levels 1 to 4, rows 1 to 88 and columns 1 to 104; anything outside, or no game, leaves
// everything as it is.
void FrmMain::Warp(int level, int row, int column) {
    if (!Game || level < 1 || level > 4 || row < 1 || row > 88 || column < 1 || column > 104)
        return;
    Kest_Player& hero = *Game->Player;
    Kest_Camera& cam = *Game->Camera;
    hero.Set_Level(static_cast<std::int16_t>(level));
    hero.LX = static_cast<std::int16_t>(row);
    hero.LY = static_cast<std::int16_t>(column);
    // The view origin snaps to blocks of 13 columns by 11 rows: column 30 gives WX 27 and SX 48;
    // row 25 gives WY 23 and SY 24.
    hero.WX = static_cast<std::int16_t>((column - 1) / 13 * 13 + 1);
    hero.WY = static_cast<std::int16_t>((row - 1) / 11 * 11 + 1);
    hero.SX = static_cast<std::int16_t>(16 * (column - hero.WX));
    hero.SY = static_cast<std::int16_t>(12 * (row - hero.WY));
    // Under is read from the level's map before the picture is chosen from it; an unknown tile
    // gives the plain picture 29.
    hero.Under = cam.Get_Location(hero.LX, hero.LY, 0);
    // The picture he would have walking onto that cell.
    switch (hero.Under) {
        case 6:
        case 8:
        case 26:
        case 43:
        case 44:
        case 64:
            hero.Icon = 59;
            break;
        case 15:
            hero.Icon = 30;
            break;
        case 16:
        case 27:
            hero.Icon = 32;
            break;
        case 17:
            // Tile 17 gives picture 31, except on level 4, where it gives 59.
            hero.Icon = level == 4 ? 59 : 31;
            break;
        default:
            hero.Icon = 29;
            break;
    }
    cam.Questions->Load(hero.Level());
    cam.Traps->Load(hero.Level());
    Game->Load_Icons2Map(hero.Level());
    cam.Draw_Window(hero.WX, hero.WY);
    cam.Draw_Hero();
}

// Called after each step, since a move can change Str.
void FrmMain::Show_Strength() {
    p_.main.Lbl("lblStr").set_caption(std::to_string(Game->Player->Str));
}

void FrmMain::Go_West() {
    Game->Move_West();
    Show_Strength();
}

void FrmMain::Go_East() {
    Game->Move_East();
    Show_Strength();
}

void FrmMain::Go_North() {
    Game->Move_North();
    Show_Strength();
}

void FrmMain::Go_South() {
    Game->Move_South();
    Show_Strength();
}

void FrmMain::Form_Resize() {
    Form& frm = p_.main;
    PictureBox& view = frm.Pic("picInterface");
    PictureBox& map = frm.Pic("picMap");
    view.set_border(false);
    map.set_border(false);
    map.set_left(map.width() / 2 + view.left() / 2);
    for (const char* name : {"picIcons1", "picIcons2", "picIcons3", "picIcons4", "picBigIcons"}) {
        // The icon sheets are moved far outside the window so they are never seen.
        frm.Pic(name).set_top(-8000);
        frm.Pic(name).set_left(-8000);
    }
    const PictureBox& saved = frm.Pic("picSavedGame");
    PictureBox& buffer = frm.Pic("picSaveBuffer");
    // The save buffer takes the preview's size.
    buffer.Move(buffer.left(), buffer.top(), saved.width(), saved.height());
}

void FrmMain::Form_Unload() {
    // The help window is hidden and the timers stopped before the saved list and then the game are
    // released.
    p_.help.set_visible(false);
    // Nothing may tick into a game that is gone.
    for (Timer* t : p_.main.timers()) t->set_enabled(false);
    // Released last to first, as the list shows them.
    while (!SavedGames.empty()) SavedGames.pop_back();
    Game.reset();
}

void FrmMain::Label1_Click() {
    // The help window is modeless: showing it again only brings it back to the front.
    p_.help.Show();
    p_.help.SetFocus(p_.help.Get("cmdClose"));
}

void FrmMain::cmdClose_Click() {
    p_.help.set_visible(false);
}

void FrmMain::Dump_State(Json& out) const {
    // GameStarted is always written; the game's state and the saves only when a game exists.
    out.At("game.GameStarted") = GameStarted;
    if (Game) {
        Game->Dump_State(out);
        Dump_Saves(out);
    }
}

}  // namespace vz
