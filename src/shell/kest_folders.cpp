#include "shell/kest_folders.h"

#include "platform/files.h"
#include "shell/mod_main.h"

namespace vz {

Kest_Folders::Kest_Folders(FileSystem& files)
    : application_(Fix_Folder(files.application())),
      resources_(application_ + "Resources\\"),
      saves_(application_ + "GameSave\\") {
    // A folder that cannot be made shows up later, when a save fails and says so.
    if (!files.FolderExists(application_ + "GameSave"))
        files.CreateFolder(application_ + "GameSave");
}

}  // namespace vz
