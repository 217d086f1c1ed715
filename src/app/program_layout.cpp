/*
 * Picks the program and save folders: a Resources folder beside the executable wins, then one at
 * the relative data path, else the executable's folder.
 */
#include "app/program_layout.h"

#include <filesystem>

namespace vz {

ProgramLayout FindProgramLayout(const std::string& exe_dir, const std::string& data_from_bin,
                                const std::string& user_data_folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory(fs::path(exe_dir) / "Resources", ec)) return {exe_dir, ""};
    const fs::path data = (fs::path(exe_dir) / data_from_bin).lexically_normal();
    if (data_from_bin.empty() || !fs::is_directory(data / "Resources", ec)) return {exe_dir, ""};
    std::string folder = data.string();
    // Drops the trailing slash that lexically_normal leaves after a path ending in "..", but keeps
    // a lone "/".
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // An empty user data folder gives empty saves, which means the program folder's own GameSave.
    return {folder, user_data_folder.empty() ? "" : user_data_folder + "/GameSave"};
}

}  // namespace vz
