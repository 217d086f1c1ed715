#pragma once
#include <string>

namespace vz {

class FileSystem;

// Where the game's files live, fixed when the game object is made: the program's folder,
// its resources and its saved games. Making it creates the save folder when missing; when
// the program's save folder cannot be made or written, the saves go to the user's own data
// folder instead (unless a replay has already put them elsewhere).
class Kest_Folders {
  public:
    explicit Kest_Folders(FileSystem& files);

    const std::string& Application() const { return application_; }
    const std::string& Resources() const { return resources_; }
    const std::string& Saves() const { return saves_; }
    // The folder on disk that took the saves' place, "" when the program's own is used.
    const std::string& Fallback() const { return fallback_; }

  private:
    std::string application_;
    std::string resources_;
    std::string saves_;
    std::string fallback_;
};

}  // namespace vz
