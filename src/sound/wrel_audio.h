#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace vz {

class Platform;

// The registry of named wave files and the three ways of playing one: once (with an
// optional wait), looped, or not at all.
class Wrel_Audio {
  public:
    explicit Wrel_Audio(Platform& platform) : p_(platform) {}

    // Registers a file under a key (keys ignore case). A key registered twice keeps its
    // first file; the second registration is refused and reported.
    bool Add(const std::string& sWAVFileSpec, const std::string& sSoundKey);
    // Plays once without waiting for the end, then waits: lWaitMilliseconds, or the fixed
    // wait some sounds carry whatever the caller asks.
    void Play(const std::string& sSoundKey, std::int32_t lWaitMilliseconds);
    void Play_Loop(const std::string& sSoundKey);
    void Play_Stop();

    // The fixed wait of a key, or -1 when the caller's wait holds.
    static std::int32_t Fixed_Wait(const std::string& sSoundKey);
    // The file a key plays, or nullptr when it is not registered.
    const std::string* Path(const std::string& sSoundKey) const;
    const std::string& Current_File() const { return current_; }
    std::size_t size() const { return registry_.size(); }

  private:
    Platform& p_;
    std::map<std::string, std::string> registry_;  // upper-cased key -> file
    std::string current_;
};

}  // namespace vz
