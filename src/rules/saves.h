#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vz {

class FileSystem;

// One saved game as the save/load dialog lists it.
struct SavedGame {
    std::string Data1;      // the name shown: the file's name part with "!" as spaces
    std::string Data2;      // "F|" + the board-state file's name
    std::string Data3;      // that file's date, as text
    std::int64_t Time = 0;  // the same date in ms since 1970, for the order
};

// The longest name a save may have.
constexpr std::size_t kMaxSaveName = 40;
// The save F5 writes and F6 loads.
constexpr const char* kQuickSave = "QuickSave";
// Files being written start with this, never with "$", so no list ever shows half a save.
constexpr const char* kSaveTempPrefix = "~";
// While a save replaces an older one of its name, the older files keep a second name that
// starts with this, until the new set is whole.
constexpr const char* kSaveBackupPrefix = "~~";

// The name without the characters a file name cannot hold ("/", "\", ":", "?", "*", "<",
// ">", the double quote) and without control characters, trimmed of blanks at either end
// and cut to `kMaxSaveName` characters.
std::string Clean_FileName(const std::string& name);
// The name as it appears in file names: every space as "!"; and back, the name a file's name
// part stands for.
std::string Save_File_Part(const std::string& name);
std::string Save_Shown_Name(const std::string& part);
// The save's name part of a board-state file's name: the text between "$BS_" and
// "_bStat.SAV" ("" for a file that is not one).
std::string SavedGame_Part(const std::string& file);

// Every saved game in `folder` (a game path ending in "\"), newest first; saves of the same
// date by name. Always a fresh list.
std::vector<SavedGame> Load_SavedGames(const FileSystem& files, const std::string& folder);
// The name of the newest saved game, "" when there is none.
std::string Newest_SavedGame(const FileSystem& files, const std::string& folder);
// A file date as the dialog shows it: "YYYY-MM-DD HH:MM:SS", local time.
std::string Date_Text(std::int64_t epoch_ms);
// A name only an interrupted save leaves: a save file's name after "~" or "~~", or any of
// these or a save file's name followed by the file system's ".tmp~". A player's own file that
// merely starts with "~" or ends in ".tmp~" is none of these.
bool Is_Save_Temporary(const std::string& name);
// Puts right what an interrupted save left in `folder`. A save whose four temporaries were
// all written (the player record's is written last) is finished: the temporaries still there
// are renamed into place. Every other save temporary (`Is_Save_Temporary`) is removed: an
// older save of the name is then as it was.
void Recover_Saves(FileSystem& files, const std::string& folder);
// The save names whose whole set of temporaries waits in `folder` to be renamed into place
// (a save interrupted after its last write, not yet finished).
std::vector<std::string> Pending_Saves(const FileSystem& files, const std::string& folder);

}  // namespace vz
