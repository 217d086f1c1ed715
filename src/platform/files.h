#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace vz {

// The game's files, addressed as the game names them: Windows-1252 text with "\" between
// folders, either relative to the program folder or starting with application() (the
// program folder followed by "\"). Names match existing files without regard to case, and a
// write to a name that exists in another case reuses that file. A name that would leave the
// program folder ("..", a "/" inside a name) is refused. Nothing here throws: failures come
// back as false or nullopt.
class FileSystem {
  public:
    struct Entry {
        std::string name;  // as the game spells it (Windows-1252)
        std::int64_t modified_epoch_ms = 0;
        std::uint64_t size = 0;
    };

    FileSystem(std::string program_folder, const GameClock& clock);

    // The program folder as a game path, ending in "\".
    const std::string& application() const { return application_; }
    const std::string& program_folder() const { return root_; }

    bool FileExists(const std::string& path) const;
    bool FolderExists(const std::string& path) const;
    bool CreateFolder(const std::string& path);
    bool Delete(const std::string& path);
    // Moves a file to another name in the program folder, replacing a file of that name.
    bool Rename(const std::string& from, const std::string& to);
    // Gives an existing file a second name (replacing a file of that name) without copying
    // it where the disk allows, else as a copy.
    bool Link(const std::string& from, const std::string& to);
    // The files (not folders) of a folder, in name order.
    std::vector<Entry> List(const std::string& folder) const;
    // A plain file's bytes; nothing for a pipe, a device or a folder, even behind a link.
    std::optional<std::vector<std::uint8_t>> Read(const std::string& path) const;
    // At most the first `max_bytes` of a file: enough to look at a header, or to tell that a
    // file is larger than it may be without reading it whole.
    std::optional<std::vector<std::uint8_t>> ReadStart(const std::string& path,
                                                       std::size_t max_bytes) const;
    std::optional<std::uint64_t> Size(const std::string& path) const;
    // Writes the whole file; its date becomes the game clock's date.
    bool Write(const std::string& path, std::span<const std::uint8_t> data);
    // The file on disk that a game path names (existing, or where it would be created).
    std::optional<std::string> NativePath(const std::string& path) const;
    // Lets one folder of the program folder live elsewhere on disk: a replay keeps its saves
    // in a copy, so the player's own are never touched.
    void Redirect(const std::string& folder_name, const std::string& native_dir) {
        redirect_name_ = folder_name;
        redirect_dir_ = native_dir;
    }
    bool redirected() const { return !redirect_name_.empty(); }
    // Tests stand in for a full disk, a folder that cannot be written or a process killed in
    // the middle of a save: every change to the disk asks this first, with the step ("write"
    // a file's temporary, "place" it under its name, "rename", "link", "delete", "remove" a
    // failed temporary; while `Durable`, "sync" a file's bytes or a folder's entries to the
    // disk) and the file or folder on disk. A non-zero errno refuses the step; nothing of it
    // happens and it fails as the system would have failed it.
    std::function<int(const char* step, const std::string& native)> before_change;
    // Tests and the fuzz targets stand in for what files hold: a read asks this first, and
    // bytes it answers are read as the file's, without touching the disk (whether the file
    // exists, its date and its listing still come from the disk).
    std::function<std::optional<std::vector<std::uint8_t>>(const std::string& path)> stand_in;

    // While one lives, a write, rename or link counts as done only once it is on the disk
    // (the file's bytes before it takes its name, and the folder's entry after): the saved
    // games must survive a power cut as well as a crash. Other writes do not wait for the disk.
    // While held, no other copy of the game changes or reads the saves of `folder` (a game
    // path): an advisory lock on the folder itself, waited for at most `wait_ms`. A folder
    // that cannot be locked (a file system without locks) counts as held. Not held, it sets
    // `last_error`.
    class FolderLock {
      public:
        FolderLock(FileSystem& files, const std::string& folder, int wait_ms = 1500);
        ~FolderLock();
        FolderLock(const FolderLock&) = delete;
        FolderLock& operator=(const FolderLock&) = delete;
        bool held() const { return held_; }

      private:
        int fd_ = -1;
        bool held_ = true;
    };

    class Durable {
      public:
        explicit Durable(FileSystem& files) : files_(files), was_(files.durable_) {
            files.durable_ = true;
        }
        ~Durable() { files_.durable_ = was_; }
        Durable(const Durable&) = delete;
        Durable& operator=(const Durable&) = delete;

      private:
        FileSystem& files_;
        bool was_;
    };

    // False: a `Durable` step goes through the same checks and order but does not wait for the
    // disk; for test runs that save hundreds of times and never pull the plug.
    bool wait_for_disk = true;

    // Why the last write, rename or delete failed, as the system says it ("" after success).
    const std::string& last_error() const { return last_error_; }
    // Creates a folder on disk with the folders above it (those it makes, 0700: they hold a
    // player's own files); true when it exists afterwards.
    static bool MakeNativeFolders(const std::string& native_dir);

  private:
    bool FileToName(const std::string& from, const std::string& to, std::optional<std::string>& src,
                    std::optional<std::string>& dst);
    // Asks `before_change`; false (with `last_error` set) when the step is refused.
    bool Allowed(const char* step, const std::string& native);
    // While durable: the file's bytes, or the entries of the folder holding `native`, onto
    // the disk; false (with `last_error` set) when the disk refuses them.
    bool SyncFile(std::FILE* f, const std::string& native);
    bool SyncFolderOf(const std::string& native);
    std::optional<std::vector<std::string>> Split(const std::string& path) const;

    std::string root_;
    std::string application_;
    bool durable_ = false;
    std::string redirect_name_;
    std::string redirect_dir_;
    std::string last_error_;
    const GameClock& clock_;
};

// The player's data folder for the game, from the values of XDG_DATA_HOME and HOME:
// $XDG_DATA_HOME/vorzakh, or ~/.local/share/vorzakh when XDG_DATA_HOME is unset, empty or not
// absolute. Empty when neither can be known.
std::string UserDataFolder(const char* xdg_data_home, const char* home);

}  // namespace vz
