#include "shell/kest_folders.h"

#include <cstdlib>

#include "platform/files.h"
#include "shell/mod_main.h"

namespace vz {
namespace {

// Whether a file can be made in the folder: the one test that tells for sure.
bool Writable(FileSystem& files, const std::string& folder) {
    const std::string probe = folder + "~probe.tmp";
    if (!files.Write(probe, {})) return false;
    files.Delete(probe);
    return true;
}

}  // namespace

Kest_Folders::Kest_Folders(FileSystem& files)
    : application_(Fix_Folder(files.application())),
      resources_(application_ + "Resources\\"),
      saves_(application_ + "GameSave\\") {
    if (!files.FolderExists(application_ + "GameSave"))
        files.CreateFolder(application_ + "GameSave");
    // A replay's own folder always wins.
    if (files.redirected() || Writable(files, saves_)) return;
    const std::string home = UserDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (home.empty()) return;
    const std::string dir = home + "/GameSave";
    if (!FileSystem::MakeNativeFolders(dir)) return;
    files.Redirect("GameSave", dir);
    fallback_ = dir;
}

}  // namespace vz
