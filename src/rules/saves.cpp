// Saved games: the four files of a save, written whole or not at all; loading after every
// file has been checked; the quick save; deleting; the list of saves in the folder.
#include "rules/saves.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <set>

#include "characters/kest_character.h"
#include "characters/kest_oracle.h"
#include "characters/kest_texts.h"
#include "combat/kest_villain.h"
#include "platform/platform.h"
#include "player/kest_player.h"
#include "rules/kest_game.h"
#include "shell/frm_main.h"
#include "shell/kest_folders.h"
#include "sound/wrel_audio.h"
#include "world/board_store.h"
#include "world/kest_camera.h"

namespace vz {
namespace {

constexpr Rgb kRed = RGB(192, 0, 0);
constexpr const char* kStatePrefix = "$BS_";
constexpr const char* kStateSuffix = "_bStat.SAV";

std::int16_t Get16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::int16_t>(b[at] | (b[at + 1] << 8));
}

bool Between(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

bool StartsWith(const std::string& s, const std::string& with) {
    return s.size() >= with.size() && s.compare(0, with.size(), with) == 0;
}

bool EndsWith(const std::string& s, const std::string& with) {
    return s.size() >= with.size() && s.compare(s.size() - with.size(), with.size(), with) == 0;
}

// The hero's position block: a view origin on whole screens, a place in the view on whole
// cells, and the board cell that the two make.
std::string Check_Position(const std::vector<std::uint8_t>& b) {
    const int wx = Get16(b, 0), wy = Get16(b, 2), lx = Get16(b, 4), ly = Get16(b, 6);
    const int sx = Get16(b, 8), sy = Get16(b, 10), level = Get16(b, 12), icon = Get16(b, 14);
    if (!Between(wx, 1, 92) || (wx - 1) % 13 != 0 || !Between(wy, 1, 78) || (wy - 1) % 11 != 0)
        return "the view is not on a whole screen";
    if (!Between(sx, 0, 192) || sx % 16 != 0 || !Between(sy, 0, 120) || sy % 12 != 0)
        return "the hero is not on a cell of the view";
    if (ly != wx + sx / 16 || lx != wy + sy / 12) return "the hero's cell does not match the view";
    if (!Between(level, 1, 4)) return "there is no level " + std::to_string(level);
    if (!Between(icon, 1, 80)) return "the hero has no picture";
    return "";
}

std::string Check_Record(const std::vector<std::uint8_t>& b) {
    const int max_str = Get16(b, 0), str = Get16(b, 2), money = Get16(b, 4), vials = Get16(b, 6);
    // The game never saves more strength than his most, nor more than 9,999 coins.
    if (!Between(max_str, 1, 9999) || !Between(str, 1, max_str))
        return "the hero's strength is impossible";
    if (!Between(money, 0, 9999) || vials < 0) return "the hero's coins or vials are impossible";
    for (std::size_t slot = 0; slot < 50; ++slot) {
        const int c = b[8 + slot];
        // Slot 28 holds the map's mask as a letter; slot 26 the filled gem holders as the
        // sum of their bits (1 to 30) until all five make "*".
        const bool ok = slot == 28   ? (c == '?' || Between(c, 64, 79))
                        : slot == 26 ? (Between(c, 1, 30) || Between(c, 32, 126))
                                     : Between(c, 32, 126);
        if (!ok) return "quest slot " + std::to_string(slot) + " is impossible";
    }
    return "";
}

// The four levels of a save: each cell a picture of the level sheets or a code one of the
// game's own level boards uses (`level_codes`), and the hero on a cell a step can end on.
// A rule only ever writes pictures of the sheet, so every play-made board passes.
std::string Check_Boards(const std::vector<std::uint8_t>& boards,
                         const std::vector<std::uint8_t>& position,
                         const std::array<bool, 256>& level_codes) {
    constexpr int kColumns = BoardStore::kColumns;
    for (std::size_t at = 0; at < boards.size(); ++at) {
        const int code = boards[at];
        if (Between(code, 1, 80) || level_codes[static_cast<std::size_t>(code)]) continue;
        const std::size_t cell = at % BoardStore::kBoardBytes;
        return "level " + std::to_string(at / BoardStore::kBoardBytes + 1) +
               " holds a code no level uses (" + std::to_string(code) + " at row " +
               std::to_string(cell / kColumns + 1) + ", column " +
               std::to_string(cell % kColumns + 1) + ")";
    }
    const int row = Get16(position, 4), column = Get16(position, 6), level = Get16(position, 12);
    const int under =
        boards[static_cast<std::size_t>(level - 1) * BoardStore::kBoardBytes +
               static_cast<std::size_t>(row - 1) * kColumns + static_cast<std::size_t>(column - 1)];
    if (!Kest_Camera::Can_Stand_On(under))
        return "the hero stands inside a wall or a thing (code " + std::to_string(under) + ")";
    return "";
}

// The four files of a save by the name part of their names, in the order they are written
// and renamed into place: the player record last, since its presence means "saved".
std::vector<std::string> Save_Files(const std::string& part) {
    return {"$GP_" + part + ".BMP", "$BS_" + part + "_bStat.SAV", "$GS_" + part + "_pData.SAV",
            "$GS_" + part + "_oPlr.SAV"};
}

constexpr const char* kSavesInUse =
    "another copy of the game is using the saved games; try again in a moment";

// One of the four files of a save, by its name's pattern.
bool Is_Save_File(const std::string& name) {
    for (const auto& [head, tail] : {std::pair<const char*, const char*>{"$GP_", ".BMP"},
                                     {"$BS_", "_bStat.SAV"},
                                     {"$GS_", "_pData.SAV"},
                                     {"$GS_", "_oPlr.SAV"}})
        if (name.size() > std::strlen(head) + std::strlen(tail) && StartsWith(name, head) &&
            EndsWith(name, tail))
            return true;
    return false;
}

}  // namespace

bool Is_Save_Temporary(const std::string& name) {
    std::string n = name;
    const bool written_cut_short = EndsWith(n, ".tmp~");  // the file system's own temporary
    if (written_cut_short) n.resize(n.size() - 5);
    int tildes = 0;  // "~": a save's temporary; "~~": an older save's second name
    while (tildes < 2 && StartsWith(n, kSaveTempPrefix)) n.erase(0, 1), ++tildes;
    return (written_cut_short || tildes > 0) && Is_Save_File(n);
}

namespace {

// Name parts of the saves whose last temporary, the player record's, is written.
std::set<std::string> Pending_In(const std::vector<FileSystem::Entry>& entries) {
    const std::string head = std::string(kSaveTempPrefix) + "$GS_", tail = "_oPlr.SAV";
    std::set<std::string> out;
    for (const auto& e : entries)
        if (e.name.size() > head.size() + tail.size() && StartsWith(e.name, head) &&
            EndsWith(e.name, tail))
            out.insert(e.name.substr(head.size(), e.name.size() - head.size() - tail.size()));
    return out;
}

}  // namespace

// ----------------------------------------------------------------------------------------
// Names and the list

std::string Clean_FileName(const std::string& name) {
    std::string out;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32 || c == 127) continue;
        if (std::string_view("/\\:?*<>\"").find(ch) != std::string_view::npos) continue;
        out += ch;
    }
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    out = out.substr(first, out.find_last_not_of(' ') - first + 1);
    if (out.size() > kMaxSaveName) out.resize(kMaxSaveName);
    // Cut blanks a shortened name may end with.
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string Save_File_Part(const std::string& name) {
    std::string n = name;
    std::replace(n.begin(), n.end(), ' ', '!');
    return n;
}

std::string Save_Shown_Name(const std::string& part) {
    std::string n = part;
    std::replace(n.begin(), n.end(), '!', ' ');
    return n;
}

std::string SavedGame_Part(const std::string& file) {
    const std::string prefix = kStatePrefix, suffix = kStateSuffix;
    if (file.size() <= prefix.size() + suffix.size() || !StartsWith(file, prefix) ||
        !EndsWith(file, suffix))
        return "";
    return file.substr(prefix.size(), file.size() - prefix.size() - suffix.size());
}

std::string Date_Text(std::int64_t epoch_ms) {
    const std::time_t t = static_cast<std::time_t>(epoch_ms / 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

namespace {

// Every whole save in `folder`, in the folder's order; one whose last rename is still to be
// done is not one yet.
std::vector<SavedGame> Scan_Saves(const FileSystem& files, const std::string& folder) {
    std::vector<SavedGame> out;
    const auto entries = files.List(folder);
    const auto pending = Pending_In(entries);
    for (const auto& e : entries) {
        const std::string part = SavedGame_Part(e.name);
        if (part.empty() || pending.count(part)) continue;
        out.push_back({Save_Shown_Name(part), "F|" + e.name, Date_Text(e.modified_epoch_ms),
                       e.modified_epoch_ms});
    }
    return out;
}

// The list's order: newest first; saves of the same date by name, then by file.
bool Listed_Before(const SavedGame& a, const SavedGame& b) {
    if (a.Time != b.Time) return a.Time > b.Time;
    if (a.Data1 != b.Data1) return a.Data1 < b.Data1;
    return a.Data2 < b.Data2;
}

}  // namespace

std::vector<SavedGame> Load_SavedGames(const FileSystem& files, const std::string& folder) {
    std::vector<SavedGame> out = Scan_Saves(files, folder);
    std::sort(out.begin(), out.end(), Listed_Before);
    return out;
}

std::string Newest_SavedGame(const FileSystem& files, const std::string& folder) {
    const std::vector<SavedGame> saves = Scan_Saves(files, folder);
    const auto newest = std::min_element(saves.begin(), saves.end(), Listed_Before);
    return newest == saves.end() ? "" : newest->Data1;
}

std::vector<std::string> Pending_Saves(const FileSystem& files, const std::string& folder) {
    const auto pending = Pending_In(files.List(folder));
    return {pending.begin(), pending.end()};
}

void Recover_Saves(FileSystem& files, const std::string& folder) {
    // Another copy of the game saving right now owns the temporaries there: leave them.
    const FileSystem::FolderLock lock(files, folder);
    if (!lock.held()) return;
    const FileSystem::Durable durable(files);
    for (const std::string& part : Pending_Saves(files, folder))
        for (const std::string& n : Save_Files(part))
            if (files.FileExists(folder + kSaveTempPrefix + n))
                files.Rename(folder + kSaveTempPrefix + n, folder + n);
    for (const auto& e : files.List(folder))
        if (Is_Save_Temporary(e.name)) files.Delete(folder + e.name);
}

// ----------------------------------------------------------------------------------------
// The game object's side

std::string Kest_Game::Save_Refusal() const {
    // Each of these would write a moment that cannot be played on from.
    if (Player->Dead()) return "You cannot save the game while you are dead.";
    if (GameOver) return "Your quest is over: there is nothing left to save.";
    if (Villain->OnScreen()) return "You cannot load or save during battle!";
    if (Actor->DialogOpen() || Actor->More())
        return "You cannot save the game while someone is speaking to you.";
    return "";
}

bool Kest_Game::Write_Save(const std::string& name, std::string& why) {
    // The hourglass, on screen before the first file (or the wait for the lock) and gone
    // however the save ends.
    struct Busy {
        Platform& p;
        explicit Busy(Platform& platform) : p(platform) {
            p.main.set_busy(true);
            p.loop.Present();
        }
        ~Busy() { p.main.set_busy(false); }
    } const busy(P);
    FileSystem& files = P.files;
    const std::string folder = Folders->Saves();
    const FileSystem::FolderLock lock(files, folder);
    if (!lock.held()) {
        why = kSavesInUse;
        return false;
    }
    const FileSystem::Durable durable(files);
    // The other objects write their files as folder + their name; a folder ending in the
    // temporary prefix makes them write the temporary files.
    const std::string temp = folder + kSaveTempPrefix;
    const std::string backup = folder + kSaveBackupPrefix;
    const std::vector<std::string> names = Save_Files(Save_File_Part(name));

    Kest_Player& hero = *Player;
    Camera->Draw_Window_Small(hero.WX, hero.WY, hero.Level());
    PictureBox& buffer = P.main.Pic("picSaveBuffer");
    const std::vector<std::uint8_t> picture = buffer.surface().SaveBmp();
    buffer.surface().Fill(RGB(0, 0, 0));

    auto remove_left = [&] {
        for (const auto& n : names) {
            if (files.FileExists(temp + n)) files.Delete(temp + n);
            if (files.FileExists(backup + n)) files.Delete(backup + n);
        }
    };
    auto fail = [&] {
        why = files.last_error().empty() ? "the files could not be written" : files.last_error();
        return false;
    };
    remove_left();
    // First every file under its temporary name, the player record last: once that one is
    // written the new save is whole, and a start-up after a crash finishes it.
    const bool written = files.Write(temp + names[0], picture) && Camera->Save_Boards(temp, name) &&
                         hero.Save(temp, name);
    if (!written) {
        fail();
        remove_left();
        return false;
    }
    // Then each into place, an older file of the name kept under a second name until the
    // new set is whole, so that a failure on the way can put the older save back.
    std::size_t placed = 0;
    bool renaming = false;  // a failed rename may have happened before its folder was synced
    for (; placed < names.size(); ++placed) {
        const std::string& n = names[placed];
        renaming = false;
        if (files.FileExists(folder + n) && !files.Link(folder + n, backup + n)) break;
        renaming = true;
        if (!files.Rename(temp + n, folder + n)) break;
    }
    if (placed < names.size()) {
        fail();
        for (std::size_t i = 0; i < placed + (renaming ? 1 : 0); ++i) {
            const std::string& n = names[i];
            if (files.FileExists(backup + n))
                files.Rename(backup + n, folder + n);
            else
                files.Delete(folder + n);
        }
        remove_left();
        return false;
    }
    remove_left();
    return true;
}

bool Kest_Game::Save(const std::string& name, bool listed) {
    if (moving_) return false;
    const std::string refusal = Save_Refusal();
    if (!refusal.empty()) {
        P.loop.MessageBox(refusal, "Cannot Save", BoxButtons::Ok, BoxIcon::Exclamation);
        return false;
    }
    const std::string clean = listed ? name : Clean_FileName(name);
    if (clean.empty()) {
        P.loop.MessageBox("Type a name for the saved game first.", "Cannot Save", BoxButtons::Ok,
                          BoxIcon::Exclamation);
        return false;
    }
    moving_ = true;
    bool saved = false;
    if (!P.files.FileExists(Folders->Saves() + Kest_Player::File_Name(clean, "_oPlr.SAV")) ||
        P.loop.MessageBox("A saved game with that name exists already, overwrite it?",
                          "Confirm Save Over", BoxButtons::YesNo,
                          BoxIcon::Question) == BoxAnswer::Yes) {
        std::string why;
        saved = Write_Save(clean, why);
        if (!saved)
            P.loop.MessageBox("The game could not be saved: " + why + ".", "Save Failed",
                              BoxButtons::Ok, BoxIcon::Exclamation);
    }
    moving_ = false;
    return saved;
}

void Kest_Game::Save_Quick() {
    if (moving_) return;
    const std::string refusal = Save_Refusal();
    if (!refusal.empty()) {
        P.loop.MessageBox(refusal, "Cannot Save", BoxButtons::Ok, BoxIcon::Exclamation);
        return;
    }
    moving_ = true;
    Camera->Set_Caption("Saving Game...", true, 0);
    std::string why;
    if (Write_Save(kQuickSave, why)) {
        Camera->Set_Caption("Saved.", true, 0);
    } else {
        P.loop.MessageBox("The game could not be saved: " + why + ".", "Save Failed",
                          BoxButtons::Ok, BoxIcon::Exclamation);
        Camera->Set_Caption("The game was not saved!", true, kRed);
    }
    moving_ = false;
}

Kest_Game::SaveProblem Kest_Game::Read_Save(const std::string& name, SaveBytes& out) const {
    const std::string folder = Folders->Saves();
    // One byte more than each file may hold tells a file too large without reading it whole.
    auto record = P.files.ReadStart(folder + Kest_Player::File_Name(name, "_oPlr.SAV"),
                                    Kest_Player::kRecordBytes + 1);
    auto position = P.files.ReadStart(folder + Kest_Player::File_Name(name, "_pData.SAV"),
                                      Kest_Player::kPositionBytes + 1);
    auto boards =
        P.files.ReadStart(folder + BoardStore::StateFileName(name), BoardStore::kStateBytes + 1);
    if (!record || !position || !boards) return SaveProblem::Missing();
    if (P.files.FileExists(folder + kSaveTempPrefix + Kest_Player::File_Name(name, "_oPlr.SAV")))
        return "it is still being written";
    if (record->size() != Kest_Player::kRecordBytes) return "the player file has the wrong size";
    if (position->size() != Kest_Player::kPositionBytes)
        return "the position file has the wrong size";
    if (boards->size() != BoardStore::kStateBytes) return "the board file has the wrong size";
    if (std::string why = Check_Record(*record); !why.empty()) return why;
    if (std::string why = Check_Position(*position); !why.empty()) return why;
    if (std::string why = Check_Boards(*boards, *position, Level_Codes()); !why.empty()) return why;
    out = {std::move(*record), std::move(*position), std::move(*boards)};
    return {};
}

std::array<bool, 256> Kest_Game::Level_Codes() const {
    std::array<bool, 256> used{};
    for (int level = 1; level <= 4; ++level) {
        const auto board =
            P.files.ReadStart(Folders->Resources() + "Cata" + std::to_string(level) + ".brd",
                              BoardStore::kBoardBytes);
        if (board)
            for (const std::uint8_t code : *board) used[code] = true;
    }
    return used;
}

Kest_Game::SaveProblem Kest_Game::Check_Save(const std::string& name) const {
    SaveBytes unused;
    return Read_Save(name, unused);
}

bool Kest_Game::Load(const std::string& name) {
    const FileSystem::FolderLock lock(P.files, Folders->Saves());
    if (!lock.held()) {
        P.loop.MessageBox("The game could not be loaded: " + std::string(kSavesInUse) + ".",
                          "Load Failed", BoxButtons::Ok, BoxIcon::Exclamation);
        return false;
    }
    // Each file is read once: what was checked is what is applied, whatever happens to the
    // files meanwhile.
    SaveBytes save;
    if (const SaveProblem problem = Read_Save(name, save)) {
        P.loop.MessageBox(problem.missing
                              ? "Unable to locate the files to load."
                              : "The saved game \"" + name +
                                    "\" is damaged and cannot be loaded: " + problem.why + ".",
                          "", BoxButtons::Ok, BoxIcon::None);
        return false;
    }
    // The foe leaves before the boards change under it.
    Villain->Put_To_Rest();
    Audio->Play_Stop();
    if (Main) Main->End_Moment();
    Kest_Player& hero = *Player;
    Camera->Load_Boards(save.boards);
    hero.Load(save.record, save.position);
    Last_Loaded = name;
    Camera->Traps->Load(hero.Level());
    Camera->Questions->Load(hero.Level());
    Camera->Set_Caption("", true, 0);
    Camera->Update(true);
    Camera->Draw_Window(hero.WX, hero.WY);
    Camera->ReFresh();
    Camera->Draw_Hero();
    hero.Under = Camera->Get_Location(hero.LX, hero.LY, 0);
    P.main.Fra("fraLoadSave").set_visible(false);
    Load_Icons2Map(hero.Level());
    GameOver = false;
    return true;
}

void Kest_Game::Load_Quick() {
    if (P.files.FileExists(Folders->Saves() + Kest_Player::File_Name(kQuickSave, "_oPlr.SAV")))
        Load(kQuickSave);
    else
        Camera->Set_Caption("No Quick Save available.", true, 0);
}

bool Kest_Game::Delete(const std::string& name) {
    const std::string folder = Folders->Saves();
    const FileSystem::FolderLock lock(P.files, folder);
    if (!lock.held()) return false;  // another copy is at work on the saves: nothing goes
    // The board state first: without it the save is no longer listed, whatever happens next.
    // A file that stays stops the rest, so a save still listed is still whole. Its picture
    // goes too: nothing shows a picture without its save.
    for (const std::string& file :
         {BoardStore::StateFileName(name), Kest_Player::File_Name(name, "_pData.SAV"),
          Kest_Player::File_Name(name, "_oPlr.SAV"), "$GP_" + Save_File_Part(name) + ".BMP"})
        if (P.files.FileExists(folder + file) && !P.files.Delete(folder + file) &&
            P.files.FileExists(folder + file))
            return false;
    return true;
}

std::string Kest_Game::Last_Saved() const {
    return Newest_SavedGame(P.files, Folders->Saves());
}

}  // namespace vz
