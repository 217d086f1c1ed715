#pragma once
#include <string>

namespace vz {

// Where the game's data and the player's own files live on disk.
struct ProgramLayout {
    std::string program_folder;  // resources and map-colour files
    std::string saves_folder;    // empty: the program folder's own GameSave
};

// The program folder of an executable in `exe_dir`. A Resources folder beside the executable
// (the build tree, a copy unpacked anywhere) makes that folder the program folder, saves and
// all, as the game has always been. Otherwise it is an installed tree: the data sits at
// `data_from_bin` relative to the executable, where the player may not write, and saved
// games go to the player's data folder. With neither, the executable's folder (the resource
// check then says what is missing).
ProgramLayout FindProgramLayout(const std::string& exe_dir, const std::string& data_from_bin,
                                const std::string& user_data_folder);

}  // namespace vz
