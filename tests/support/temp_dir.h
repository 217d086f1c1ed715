/*
 * Gives each test a newly made folder under the system temporary folder, lets it write files and
 * list names there, and deletes the whole tree when the object is destroyed.
 */
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vz::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
  public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vz-test-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer and creates the folder, so each instance gets
        // a name of its own.
        path_ = ::mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

    void WriteFile(const std::string& rel, const std::string& bytes) const {
        const auto full = std::filesystem::path(path_) / rel;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << bytes;
    }
    std::vector<std::string> Names(const std::string& rel = "") const {
        std::vector<std::string> out;
        for (const auto& e :
             std::filesystem::directory_iterator(std::filesystem::path(path_) / rel))
            out.push_back(e.path().filename().string());
        // Directory iteration order is unspecified; sorting makes the list comparable in tests.
        std::sort(out.begin(), out.end());
        return out;
    }

  private:
    std::string path_;
};

}  // namespace vz::test
