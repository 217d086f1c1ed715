#pragma once
#include <string>

namespace vz {

class FileSystem;

// Where the game's files live, fixed when the game object is made: the program's folder,
// its resources and its saved games. Making it creates the save folder when missing.
class Kest_Folders {
  public:
    explicit Kest_Folders(FileSystem& files);

    const std::string& Application() const { return application_; }
    const std::string& Resources() const { return resources_; }
    const std::string& Saves() const { return saves_; }

  private:
    std::string application_;
    std::string resources_;
    std::string saves_;
};

}  // namespace vz
