// The save/load dialog: the list of saved games with the chosen one's name, date and
// picture, and the buttons that load, save, delete and return to the game. Every control of
// it answers the keyboard, so the player can always get back to the game.
#include <algorithm>
#include <string_view>

#include "platform/crc32.h"
#include "player/kest_player.h"
#include "rules/kest_game.h"
#include "rules/saves.h"
#include "shell/frm_main.h"
#include "shell/kest_folders.h"
#include "shell/mod_main.h"
#include "world/board_store.h"
#include "world/kest_camera.h"

namespace vz {
namespace {

constexpr std::int16_t kBackspace = 8, kTab = 9, kEnter = 13, kEsc = 27;

// The dialog's controls in the order Tab walks them.
constexpr const char* kDialogControls[] = {"lsbGameSaves",      "txtLoadSaveFileName",
                                           "cmdLoad",           "cmdSave",
                                           "cmdLoadSaveDelete", "cmdCancelLoadSave"};

// A character that starts or edits a name: letters (the accented ones of Windows-1252 too),
// digits and Backspace.
bool Name_Key(std::int16_t ascii) {
    if (ascii == kBackspace) return true;
    if ((ascii >= '0' && ascii <= '9') || (ascii >= 'A' && ascii <= 'Z') ||
        (ascii >= 'a' && ascii <= 'z'))
        return true;
    constexpr std::string_view kOtherLetters = "\x8A\x8C\x8E\x9A\x9C\x9E\x9F";
    return (ascii >= 0xC0 && ascii <= 0xFF && ascii != 0xD7 && ascii != 0xF7) ||
           (ascii > 0 && ascii < 0x100 &&
            kOtherLetters.find(static_cast<char>(ascii)) != std::string_view::npos);
}

}  // namespace

void FrmMain::Wire_SaveLoad() {
    Form& frm = p_.main;
    ListBox& list = frm.Lsb("lsbGameSaves");
    list.Click = [this] { lsbGameSaves_Click(); };
    list.DblClick = [this] { cmdLoad_Click(); };
    list.KeyPress = [this](std::int16_t& k) { lsbGameSaves_KeyPress(k); };
    TextBox& box = frm.Txt("txtLoadSaveFileName");
    box.set_max_length(static_cast<int>(kMaxSaveName));
    box.KeyPress = [this](std::int16_t& k) { txtLoadSaveFileName_KeyPress(k); };
    frm.Cmd("cmdLoad").Click = [this] { cmdLoad_Click(); };
    frm.Cmd("cmdSave").Click = [this] { cmdSave_Click(); };
    frm.Cmd("cmdLoadSaveDelete").Click = [this] { cmdLoadSaveDelete_Click(); };
    frm.Cmd("cmdCancelLoadSave").Click = [this] { cmdCancelLoadSave_Click(); };
    for (const char* name : kDialogControls)
        frm.Get(name).KeyDown = [this, name](std::int16_t& k, std::int16_t s) {
            SaveLoad_KeyDown(name, k, s);
        };
}

void FrmMain::SaveLoad_KeyDown(const char* control, std::int16_t& KeyCode, std::int16_t Shift) {
    if (!Game) return;
    const std::string name = control;
    if (KeyCode == kEsc) {
        KeyCode = 0;
        cmdCancelLoadSave_Click();
    } else if (KeyCode == kEnter && name == "lsbGameSaves") {
        KeyCode = 0;
        Load_Chosen(true);
    } else if (KeyCode == kTab) {
        KeyCode = 0;
        // The next control that can take the focus, backwards with Shift.
        constexpr int n = static_cast<int>(std::size(kDialogControls));
        int at = 0;
        while (at < n && name != kDialogControls[at]) ++at;
        for (int step = 1; step < n; ++step) {
            const int next = ((Shift & 1) ? at - step + n : at + step) % n;
            if (p_.main.SetFocus(p_.main.Get(kDialogControls[next]))) break;
        }
    }
}

Control& FrmMain::SaveLoad_Control() {
    Form& frm = p_.main;
    for (const char* name : kDialogControls)
        if (frm.focus() == &frm.Get(name)) return *frm.focus();
    // As the dialog opens: the list, or the name box when there is nothing to choose.
    ListBox& list = frm.Lsb("lsbGameSaves");
    if (list.ListCount() > 0) return list;
    return frm.Txt("txtLoadSaveFileName");
}

void FrmMain::Fill_SavedGames_List() {
    if (!Game) return;
    Form& frm = p_.main;
    ListBox& list = frm.Lsb("lsbGameSaves");
    const TextBox& box = frm.Txt("txtLoadSaveFileName");
    SavedGames.clear();
    list.Clear();
    SavedGames = Load_SavedGames(p_.files, Game->Folders->Saves());
    int match = -1;
    const std::string typed = UCase(box.text());
    for (std::size_t i = 0; i < SavedGames.size(); ++i) {
        list.AddItem(SavedGames[i].Data1);
        list.SetItemData(static_cast<int>(i), static_cast<std::int32_t>(i + 1));
        if (match < 0 && !typed.empty() && UCase(SavedGames[i].Data1) == typed)
            match = static_cast<int>(i);
    }
    Show_SavedGame(nullptr);
    if (match >= 0) {
        list.set_top_index(match - list.visible_lines() / 2);
        list.set_list_index(match);  // shows it
    }
    // An empty list has nothing to choose: the name box takes the keys.
    if (list.ListCount() > 0)
        frm.SetFocus(list);
    else
        frm.SetFocus(frm.Txt("txtLoadSaveFileName"));
}

void FrmMain::Show_SavedGame(const SavedGame* rec) {
    Form& frm = p_.main;
    PictureBox& pic = frm.Pic("picSavedGame");
    pic.surface().Fill(pic.back_color());
    if (!rec) {
        frm.Lbl("lblFileName").set_caption("");
        frm.Lbl("lblFileDate").set_caption("");
        pic.Refresh();
        return;
    }
    const std::string file = rec->Data2.substr(2);
    frm.Lbl("lblFileName").set_caption(rec->Data1);
    frm.Lbl("lblFileDate").set_caption(rec->Data3);
    TextBox& box = frm.Txt("txtLoadSaveFileName");
    box.set_text(rec->Data1);
    box.set_sel_start(static_cast<int>(rec->Data1.size()));
    box.set_tag(file);
    const std::string picture = Game->Folders->Saves() + "$GP_" + SavedGame_Part(file) + ".BMP";
    Surface shown;
    // A file far larger than a picture is not read whole for a look at it.
    if (const auto bytes = p_.files.ReadStart(picture, 1 << 20); bytes && shown.LoadBmp(*bytes))
        pic.surface().CopyFrom(shown, 0, 0, shown.width(), shown.height(), 0, 0);
    pic.Refresh();
}

void FrmMain::lsbGameSaves_Click() {
    if (!Game) return;
    const ListBox& list = p_.main.Lsb("lsbGameSaves");
    const int line = list.list_index();
    if (line < 0) return;
    const std::int32_t pos = list.ItemData(line);
    if (pos < 1 || pos > static_cast<std::int32_t>(SavedGames.size())) return;
    const SavedGame& rec = SavedGames[static_cast<std::size_t>(pos - 1)];
    // A save deleted behind the dialog's back: nothing of the save shown before may stay,
    // or Enter would load that one for the line chosen now.
    if (!p_.files.FileExists(Game->Folders->Saves() + rec.Data2.substr(2))) {
        Forget_Chosen();
        return;
    }
    Show_SavedGame(&rec);
}

void FrmMain::Forget_Chosen() {
    TextBox& box = p_.main.Txt("txtLoadSaveFileName");
    box.set_text("");
    box.set_tag("");
    Show_SavedGame(nullptr);
}

bool FrmMain::Listed_Name() const {
    const TextBox& box = p_.main.Txt("txtLoadSaveFileName");
    const std::string shown = Save_Shown_Name(SavedGame_Part(box.tag()));
    return !shown.empty() && box.text() == shown;
}

// Letters, digits and Backspace typed in the list are meant for the name box: after F3 the
// list has the keys, and a new name typed there must not go nowhere while Enter loads the
// chosen save. The box takes the focus and the character, as if it had been clicked.
void FrmMain::lsbGameSaves_KeyPress(std::int16_t& KeyAscii) {
    if (!Game || !Name_Key(KeyAscii)) return;
    Form& frm = p_.main;
    TextBox& box = frm.Txt("txtLoadSaveFileName");
    if (!frm.SetFocus(box)) return;
    std::int16_t typed = KeyAscii;
    KeyAscii = 0;
    if (box.KeyPress) box.KeyPress(typed);
    if (typed != 0) box.EditChar(typed);
}

void FrmMain::txtLoadSaveFileName_KeyPress(std::int16_t& KeyAscii) {
    if (KeyAscii == kEnter) {
        KeyAscii = 0;
        cmdSave_Click();
    } else if (KeyAscii == kEsc) {
        KeyAscii = 0;  // the key-down already went back to the game
    }
}

void FrmMain::cmdLoad_Click() {
    Load_Chosen(false);
}

void FrmMain::Load_Chosen(bool ask) {
    if (!Game) return;
    Form& frm = p_.main;
    std::string name = frm.Txt("txtLoadSaveFileName").text();
    if (name.empty()) return;
    const auto exists = [&](const std::string& n) {
        return !n.empty() &&
               p_.files.FileExists(Game->Folders->Saves() + BoardStore::StateFileName(n));
    };
    const bool listed = Listed_Name();
    // A name chosen in the list is that save or none. A typed name counts only when that
    // save is there: as typed, or as a save would have cleaned it (" my game" was saved as
    // "my game").
    if (!listed && !exists(name)) name = Clean_FileName(name);
    if (!exists(name)) {
        if (listed) Forget_Chosen();  // its files went while the dialog was open
        p_.loop.MessageBox("Click on the saved game you wish to load.", "", BoxButtons::Ok,
                           BoxIcon::None);
        return;
    }
    // Enter in the list is easily meant for something else: a game in play is given up for
    // a save only after the question F2 asks.
    if (ask && !Game->GameOver && !Game->Player->Dead()) {
        Control* was = frm.focus();
        if (!Confirm("Are you sure you want to reload the last saved game?", "Confirm Reload")) {
            if (was) frm.SetFocus(*was);
            return;
        }
    }
    if (!Game->Load(name)) return;  // it said why; the dialog stays
    frm.Fra("fraLoadSaveGame").set_visible(false);
    Game->Camera->Update(true);
    Show_Strength();
    frm.SetFocus(frm.Pic("picInterface"));
}

void FrmMain::cmdSave_Click() {
    if (!Game) return;
    Form& frm = p_.main;
    TextBox& box = frm.Txt("txtLoadSaveFileName");
    if (box.text().empty()) return;
    Button& save = frm.Cmd("cmdSave");
    save.set_enabled(false);
    const bool saved = Game->Save(box.text(), Listed_Name());
    save.set_enabled(true);
    if (saved) {
        frm.Fra("fraLoadSaveGame").set_visible(false);
        Game->Camera->Set_Caption("Saved.", true, 0);
        frm.SetFocus(frm.Pic("picInterface"));
    } else {
        frm.SetFocus(box);
    }
}

void FrmMain::cmdLoadSaveDelete_Click() {
    if (!Game) return;
    Form& frm = p_.main;
    ListBox& list = frm.Lsb("lsbGameSaves");
    const int line = list.list_index();
    if (line < 0 || list.List(line).empty() || frm.Txt("txtLoadSaveFileName").text().empty())
        return;
    // The save to delete is the chosen line's, whatever was typed since.
    const std::int32_t pos = list.ItemData(line);
    if (pos < 1 || pos > static_cast<std::int32_t>(SavedGames.size())) return;
    const std::string part =
        SavedGame_Part(SavedGames[static_cast<std::size_t>(pos - 1)].Data2.substr(2));
    const std::string shown = list.List(line);
    if (!Confirm("Are you sure you want to delete the saved game: " + shown + "?",
                 "Confirm Delete Game"))
        return;
    const bool deleted = Game->Delete(part);
    const std::string why = p_.files.last_error();
    TextBox& box = frm.Txt("txtLoadSaveFileName");
    box.set_text("");
    box.set_tag("");
    // What is in the folder now, not what was, whether the delete went through or not.
    Fill_SavedGames_List();
    if (!deleted)
        p_.loop.MessageBox("The saved game \"" + shown + "\" could not be deleted: " +
                               (why.empty() ? "one of its files would not go" : why) + ".",
                           "Delete Failed", BoxButtons::Ok, BoxIcon::Exclamation);
}

void FrmMain::cmdCancelLoadSave_Click() {
    p_.main.Fra("fraLoadSaveGame").set_visible(false);
    p_.main.SetFocus(p_.main.Pic("picInterface"));
}

void FrmMain::Dump_Saves(Json& out) const {
    Json::Array files;
    const std::string folder = Game->Folders->Saves();
    for (const auto& e : p_.files.List(folder)) {
        Json f;
        f["name"] = e.name;
        f["size"] = static_cast<std::int64_t>(e.size);
        const auto bytes = p_.files.Read(folder + e.name);
        f["crc32"] = bytes ? Crc32Hex(bytes->data(), bytes->size()) : "";
        f["time"] = e.modified_epoch_ms;
        files.push_back(std::move(f));
    }
    out["saves"]["files"] = std::move(files);
    Json::Array records;
    for (const auto& r : SavedGames) {
        Json j;
        j["name"] = r.Data1;
        j["file"] = r.Data2;
        j["date"] = r.Data3;
        records.push_back(std::move(j));
    }
    out["saves"]["records"] = std::move(records);
}

}  // namespace vz
