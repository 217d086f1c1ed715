// The introduction and the ending: their starts, their pages and their ends.
#include "scenes/kest_introextro.h"

#include "characters/kest_texts.h"
#include "platform/crc32.h"
#include "platform/platform.h"
#include "player/kest_player.h"
#include "rules/kest_game.h"
#include "shell/frm_main.h"
#include "shell/kest_folders.h"
#include "shell/mod_main.h"
#include "sound/kest_sound.h"
#include "sound/wrel_audio.h"
#include "world/kest_camera.h"

namespace vz {

// Only a reference to the game is kept, so the game must outlive this object.
Kest_IntroExtro::Kest_IntroExtro(Kest_Game& game) : game_(game) {}

// ----------------------------------------------------------------------------------------
// What every page shares

void Kest_IntroExtro::Say(const std::string& text) {
    // The text is kept so that Dump_State can report the page on screen.
    page_text_ = text;
    game_.Camera->Set_Caption(page_text_, true, 0);
}

// Goes through the main form when there is one; otherwise it shows the lblContinue label directly.
void Kest_IntroExtro::Show_Continue() {
    if (game_.Main)
        game_.Main->Show_Continue();
    else
        game_.P.main.Lbl("lblContinue").set_visible(true);
}

// Every wait of the scenes passes through Pause, so the skip_waits flag set by Ask_End cuts all of
// them short.
void Kest_IntroExtro::Wait(std::int32_t ms) {
    Pause(game_.P, ms);
}

void Kest_IntroExtro::Refresh_View() {
    game_.P.main.Pic("picInterface").Refresh();
}

// During normal play (mode "DEFAULT") an end request is ignored. In a scene it also stops
// tmrPause.
void Kest_IntroExtro::Ask_End() {
    if (class_mode_ == "DEFAULT") return;
    end_asked_ = true;
    // The wait in progress ends now, and so does every later one of this page.
    game_.P.skip_waits = true;
    game_.P.main.Tmr("tmrPause").set_enabled(false);
}

// Called at each start and at the end of the introduction, so an Esc in one scene cannot shorten
// the waits of the next.
void Kest_IntroExtro::Clear_End() {
    end_asked_ = false;
    game_.P.skip_waits = false;
}

// Replaces board "1" with the scene's file. A failure only warns, and the scene goes on.
void Kest_IntroExtro::Swap_Board(const std::string& file) {
    if (!game_.Camera->Replace_Board("1", game_.Folders->Resources() + file))
        game_.P.Warn("Resources\\" + file + ": missing or shorter than 9152 bytes");
}

// Shows the window at (1, 1), draws slot 1 at both sides (blocks 12 and 165), then slots 2 and 3
// between them, all opaquely.
void Kest_IntroExtro::Opening_Scene() {
    game_.Camera->Draw_Window(1, 1);
    Draw_Big(12, 88, 1, true);
    Draw_Big(165, 88, 1, true);
    Draw_Big(65, 78, 2, true);
    Draw_Big(112, 79, 3, true);
}

// Keeps what the scene overwrites: the bytes of board 1, the picIcons1 sheet, the hero's window
// position and the fire position. It must run before Load_SceneSheet and Swap_Board.
void Kest_IntroExtro::Keep_Level() {
    const std::uint8_t* board = game_.Camera->Boards().Slot(1);
    kept_board_.assign(board, board + BoardStore::kBoardBytes);
    game_.Camera->Sheet(1);  // read now: the scene's sheet takes its place
    kept_sheet_ = game_.P.main.Pic("picIcons1").surface();
    kept_wx_ = game_.Player->WX;
    kept_wy_ = game_.Player->WY;
    kept_fire_ = game_.Camera->FirePosition();
}

// The board is written back cell by cell through Set_Location, 104 bytes to a row. For example,
// row 2, column 1 reads byte 104. If nothing whole was kept, the board is left as it is.
void Kest_IntroExtro::Restore_Level() {
    Kest_Camera& cam = *game_.Camera;
    if (kept_board_.size() == BoardStore::kBoardBytes) {
        for (int r = 1; r <= BoardStore::kRows; ++r)
            for (int c = 1; c <= BoardStore::kColumns; ++c)
                cam.Set_Location(static_cast<std::int16_t>(r), static_cast<std::int16_t>(c),
                                 kept_board_[static_cast<std::size_t>((r - 1) * 104 + c - 1)], 1);
    }
    Surface& sheet = game_.P.main.Pic("picIcons1").surface();
    sheet.Resize(kept_sheet_.width(), kept_sheet_.height());
    sheet.CopyFrom(kept_sheet_, 0, 0, kept_sheet_.width(), kept_sheet_.height(), 0, 0);
    // The kept copies are dropped, so a second restore without a new keep does not rewrite the
    // board.
    kept_board_.clear();
    kept_sheet_ = Surface();
    game_.Player->WX = kept_wx_;
    game_.Player->WY = kept_wy_;
    cam.Set_FirePosition(kept_fire_);
}

// icons6.bmp replaces the level's sheet in picIcons1. The loader's error, when it gives one, is
// added to the warning in brackets.
void Kest_IntroExtro::Load_SceneSheet() {
    const auto bytes = game_.P.files.Read(game_.Folders->Resources() + "icons6.bmp");
    std::string error;
    if (!bytes || !game_.P.main.Pic("picIcons1").surface().LoadBmp(*bytes, &error))
        game_.P.Warn("Resources\\icons6.bmp: cannot be read" +
                     (error.empty() ? "" : " (" + error + ")"));
}

// The common part of both starts: the level kept, the scene's sheet, pictures and board.
void Kest_IntroExtro::Scene_Start() {
    Clear_End();
    // Keeping the level has to come first, because the next steps replace the sheet and board 1.
    Keep_Level();
    Load_SceneSheet();
    Load_BigPictures();
    // The sheet copies the pictures just loaded, so the build has to follow the load.
    Build_BigSheet();
    Swap_Board("IntBase.BRD");
}

// ----------------------------------------------------------------------------------------
// The introduction

void Kest_IntroExtro::Introduction_Start() {
    // While busy_ is true, Introduction_Next returns at once, so a key pressed during the opening
    // page does nothing.
    busy_ = true;
    Scene_Start();
    // The fire of the scene board burns while the story is told.
    game_.P.main.Tmr("tmrFire").set_enabled(true);
    // Step 1 means the first Introduction_Next shows page 1.
    intro_step_ = 1;
    class_mode_ = "INTRO";
    Opening_Scene();
    Say("At last! You have returned my child...\r\nWelcome, once again, to the Realm of "
        "Thornmere.\r\nI need your help, as my father did, many years ago.");
    busy_ = false;
    Show_Continue();
}

// The step moves on before the page is drawn. After page 22 the step is 23; the next call shows no
// page, raises the step to 24 and ends the introduction, so page 22 stays until one more continue.
void Kest_IntroExtro::Introduction_Next() {
    if (busy_ || class_mode_ != "INTRO") return;
    busy_ = true;
    const int p = intro_step_;
    intro_step_ = static_cast<std::int16_t>(p + 1);
    if (p >= 1 && p <= 22) Intro_Page(p);
    busy_ = false;
    // An Esc during the page: the dispatcher ends the scene now, without the notice.
    if (end_asked_) return;
    Show_Continue();
    if (intro_step_ >= 24) Introduction_End();
}

void Kest_IntroExtro::Intro_Page(int p) {
    Kest_Camera& cam = *game_.Camera;
    switch (p) {
        case 1:
            Say("In your previous visit to our lands you bravely\r\ntriumphed over the vile witch "
                "Lilith.");
            break;
        case 2:
            cam.Draw_Window(53, 1);
            Say("You resuced the Scroll of Axioms from the clutches of Evil and fire.");
            break;
        case 3:
            cam.Draw_Window(40, 1);
            Draw_Big(89, 78, 8, false);
            Say("Merely a few short years after your departure however,\r\nour resident, high "
                "sage, Nostradamus,\r\npredicted a very wicked and evil ascent...");
            break;
        case 4:
            Say("What he saw in the crystals,\r\nconvinced me that your services\r\nwere indeed, "
                "needed again.");
            break;
        case 5:
            cam.Draw_Window(14, 1);
            Say("After Lilith was dispatched some of her\r\nloyal followers, the scum of the "
                "earth, built her a huge tomb.");
            break;
        case 6:
            Say("In it, they placed her remains, to be \r\nguarded over by the dark forces of "
                "eternity.");
            break;
        case 7:
            Say("Word of this burial chamber, and the \r\nfabled riches, rumored within, spread "
                "throughout my kingdom.");
            break;
        case 8:
            Say("When my half brother, and long time nemesis, the Duke of Despair,\r\nheard tell "
                "of this fabulous tomb, he began searching\r\nfor its location.");
            break;
        case 9:
            Say("To our mutual misfortune, he finally found it...");
            Wait(500);
            // The background at blocks (88, 52) goes into slot 12 before slot 10 covers it, at
            // pixels (352, 216). Transformation later blits slot 12 back.
            Capture_Background(88, 52, 12);
            Blit_Big(352, 216, 10);
            if (!Quiet()) game_.Sound->KeySound();
            break;
        case 10:
            Say("And when he approached, and finally touched Lilith's skull, \r\nhe was "
                "penetrated by its intense evil and transformed...");
            break;
        case 11:
            Transformation();
            Say("into a devlish creature now known as Vorzakh.");
            break;
        case 12:
            Say("Using his newly found powers, he then created five more demons...");
            Five_Demons();
            break;
        case 13:
            Say("And then he created his personal guard. A creature he named Azaroth.");
            if (!Quiet()) game_.Sound->LowHigh();
            Draw_Big(88, 102, 6, true);
            break;
        case 14:
            Say("But the villianly of this demonic septet had only just begun...");
            break;
        case 15:
            cam.Draw_Window(27, 1);
            Say("During an ancient ritual, involving the Ruby key of Thornmere, \r\nVorzakh "
                "appeared high over the altar.");
            cam.Draw_Icon(96, 65, 55);
            Draw_Big(89, 54, 9, false);
            // The altar is kept with the high priest and icon 55 already drawn, so Altar_Drop
            // slides them down with it.
            Altar_ToMap();
            Wait(2500);
            Draw_Big(88, 13, 5, true);
            if (!Quiet()) game_.Sound->HighSound();
            Refresh_View();
            Wait(1500);
            Blit_Big(352, 52, 13);
            Refresh_View();
            Say("He raised his arms and the earth trembled\r\nwith his terrible powers of "
                "darkness...");
            game_.P.main.SetFocus(game_.P.main.Pic("picInterface"));
            if (!Quiet()) cam.Shake_Window(240);
            Say("The high priest, the Ruby key and the entire\r\naltar tumbled down into a vast "
                "abyss.");
            Altar_Drop();
            break;
        case 16:
            Opening_Scene();
            Say("His next cruel deed was something so \r\nterrible it has my entire kingdom in a "
                "shambles.");
            break;
        case 17:
            Say("Our civilization's greatest treasure is the Sacred Box of Thornmere.\r\nIt is "
                "not just an ordinary box...");
            break;
        case 18:
            cam.Draw_Window(66, 1);
            Say("It is kept in a highly guarded and very secret chamber \r\nfar below the castle "
                "and it contains all of \r\nthe Hope in our world.");
            Draw_Big(12, 100, 1, true);
            Draw_Big(165, 100, 1, true);
            break;
        case 19:
            Say("One night Vorzakh silently appeared in the chamber...");
            Draw_Big(88, 13, 5, true);
            if (!Quiet()) game_.Sound->HighSound();
            Refresh_View();
            break;
        case 20:
            Say("...and magically stole our sacred box right out from under the glass!");
            Box_Theft();
            break;
        case 21:
            Opening_Scene();
            Say("Without it, I fear, we are a lost people.\r\nThis is why I beseech you to aid us "
                "once again...");
            break;
        case 22:
            Say("...you must defeat Vorzakh and retrieve the\r\nSacred Box of Hope and return it "
                "to me.  Farewell.");
            break;
        default:
            break;
    }
}

// Only ends an introduction that is running. The level, the empty pictures and a black picMap come
// back, and the fire timer stops.
void Kest_IntroExtro::Introduction_End() {
    if (class_mode_ != "INTRO") return;
    Kest_Camera& cam = *game_.Camera;
    Kest_Player& hero = *game_.Player;
    Form& frm = game_.P.main;
    Restore_Level();
    Release_BigPictures();
    frm.Pic("picMap").surface().Fill(RGB(0, 0, 0));
    frm.Pic("picMap").Refresh();
    frm.Tmr("tmrFire").set_enabled(false);
    // A sound of the story must not run on into play.
    game_.Audio->Play_Stop();
    // Whatever was kept, play begins at window (14, 23), with questions, signs and traps reloaded
    // for the hero's level.
    hero.WX = 14;
    hero.WY = 23;
    cam.Draw_Window(hero.WX, hero.WY);
    cam.Draw_Hero();
    cam.Questions->Load(hero.Level());
    cam.Signs->Load();
    cam.Traps->Load(hero.Level());
    class_mode_ = "DEFAULT";
    Clear_End();
    frm.Lbl("lblContinue").set_visible(false);
    // Whichever way the story was left (its last page or Esc), play starts the same.
    cam.Update(true);
    cam.ReFresh();
}

// ----------------------------------------------------------------------------------------
// The ending

void Kest_IntroExtro::Extroduction_Start() {
    // Starts only from play, never on top of another scene.
    if (class_mode_ != "DEFAULT") return;
    busy_ = true;
    Kest_Camera& cam = *game_.Camera;
    Kest_Player& hero = *game_.Player;
    // Draws the hero's Under icon at his screen position before the scene takes the view.
    cam.Draw_Icon(hero.SX, hero.SY, hero.Under);
    Scene_Start();
    // The ritual stand and the Box are gone from the scene board.
    cam.Set_Location(7, 33, 6, 1);
    cam.Set_Location(8, 72, 6, 1);
    ending_step_ = 1;
    class_mode_ = "EXTRO";
    Opening_Scene();
    game_.P.main.Tmr("tmrFire").set_enabled(true);
    Say("Amazing my friend! You did it!");
    busy_ = false;
    Show_Continue();
}

// Unlike the introduction, this ends straight after page 11: the step becomes 12 in the same call.
void Kest_IntroExtro::Extroduction_Next() {
    if (busy_ || class_mode_ != "EXTRO") return;
    busy_ = true;
    const int p = ending_step_;
    ending_step_ = static_cast<std::int16_t>(p + 1);
    if (p >= 1 && p <= 11) Ending_Page(p);
    busy_ = false;
    if (!end_asked_) Show_Continue();
    // "Fare thee well." stays on screen; the game is over at once.
    if (ending_step_ >= 12) Extroduction_End();
}

void Kest_IntroExtro::Ending_Page(int p) {
    Kest_Camera& cam = *game_.Camera;
    Kest_Player& hero = *game_.Player;
    switch (p) {
        case 1:
            Say("You have cleansed my entire kingdom of the evil of Vorzakh,\r\nhis vile demons "
                "and his nefarious henchmen, once and for all.");
            break;
        case 2:
            // Pages 2 and 3 change the hero's strength and money for real, and Update(false) shows
            // the new values.
            hero.Str = hero.MaxStr;
            cam.Update(false);
            Say("You will be sent to our finest healer!");
            break;
        case 3:
            hero.Money = 9999;
            cam.Update(false);
            Say("And given 10 coffers of gold to line your pockets.");
            break;
        case 4:
            Say("You will be apprenticed to Nostradamus and will be the next in\r\nthe line of "
                "succession to become the royal high mage to us.");
            break;
        case 5:
            cam.Draw_Window(27, 1);
            Say("Even as we speak my learned builders are reconstucting the Sacred "
                "Altar,\r\nto cover, and forever hide, the deadly abyss created by "
                "Vorzakh,\r\nand to give my subjects a place of worship once more.");
            break;
        case 6:
            cam.Draw_Window(66, 1);
            Say("I am having the Sacred box you rescued from the clutches of evil,\r\nreplaced "
                "where it belongs.");
            break;
        case 7:
            Box_Return();
            Say("I know that you will aid our high sage, Nostradamus,\r\nin creating a powerful "
                "magic spell to protect it, now and forever.");
            break;
        case 8:
            Opening_Scene();
            Say("Thanks to you, my friend, my subjects and I, will be able to go on with "
                "our\r\nlives in peace and tranquillity.");
            break;
        case 9:
            Say("Our debt to you is great and we hope that you will stay with us\r\nfor many "
                "years to come, although, with your task done, you are\r\nfree to take the gold "
                "and persue your own ambitions.");
            break;
        case 10:
            Say("Whatever thy fate, I thank you again for\r\nproving to be a powerful and "
                "courageous young mage\r\nduring our darkest hour of need.");
            break;
        case 11:
            Say("Fare thee well.");
            break;
        default:
            break;
    }
}

// Only ends a running ending. Unlike Introduction_End, no window is drawn, and GameOver is set.
void Kest_IntroExtro::Extroduction_End() {
    if (class_mode_ != "EXTRO") return;
    Form& frm = game_.P.main;
    // The view keeps the last scene; the level and its sheet are back underneath it.
    Restore_Level();
    Release_BigPictures();
    frm.Pic("picMap").surface().Fill(RGB(0, 0, 0));
    frm.Pic("picMap").Refresh();
    frm.Tmr("tmrFire").set_enabled(false);
    frm.Lbl("lblContinue").set_visible(false);
    game_.GameOver = true;
    class_mode_ = "DEFAULT";
    // An Esc during the last page is still the dispatcher's to answer.
    game_.P.skip_waits = false;
    // Nothing else on screen says what is left to do.
    game_.Camera->Set_SideCaption("Press F3 to load a game\r\nor Esc to quit.", 0);
}

// ----------------------------------------------------------------------------------------

void Kest_IntroExtro::Dump_State(Json& out) const {
    Json& s = out["intro"];
    s["ClassMode"] = class_mode_;
    s["IntroStep"] = intro_step_;
    s["EndingStep"] = ending_step_;
    s["PageText"] = page_text_;
    s["Busy"] = busy_;
    s["EndAsked"] = end_asked_;
    s["BigPictures"] = Crc32Hex(big_.data(), sizeof big_);
}

}  // namespace vz
