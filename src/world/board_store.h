#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/files.h"

namespace vz {

// The seven board slots of the game: slots 1 to 4 hold the four levels, 0, 5 and 6 are
// scratch space. A row is 104 bytes west to east, rows run north to south: exactly the
// layout of a board file. Access outside the store reads 0 and writes nothing, whatever
// the arguments, so a wrong coordinate can never touch other memory.
class BoardStore {
  public:
    static constexpr int kRows = 88;
    static constexpr int kColumns = 104;
    static constexpr int kSlots = 7;
    static constexpr std::size_t kBoardBytes = kRows * kColumns;  // 9152
    static constexpr std::size_t kStateBytes = 4 * kBoardBytes;   // 36608

    // `slot` is an actual slot, 0 to 6 (the caller resolves "0 = the hero's level").
    std::uint8_t Get(int row, int column, int slot) const;
    void Set(int row, int column, int slot, int code);

    // The board-state file of a save: "$BS_" + name with spaces as "!" + "_bStat.SAV".
    static std::string StateFileName(const std::string& save_name);

    // Reads the first 9152 bytes of a board file into a slot. A missing or short file
    // leaves the slot as it was and answers false.
    bool ReadBoard(const FileSystem& files, const std::string& path, int slot);
    // Slots 1 to 4 to and from a board-state file in `folder` (which ends in "\").
    bool SaveState(FileSystem& files, const std::string& folder,
                   const std::string& save_name) const;
    // The four levels from a board-state file's bytes: all four, or none when it is short.
    bool ApplyState(const std::vector<std::uint8_t>& bytes);
    bool LoadState(const FileSystem& files, const std::string& folder,
                   const std::string& save_name);

    const std::uint8_t* Slot(int slot) const {
        return data_[static_cast<std::size_t>(slot)].data();
    }
    void Clear() { data_ = {}; }

  private:
    static bool Inside(int row, int column, int slot);
    std::array<std::array<std::uint8_t, kBoardBytes>, kSlots> data_{};
};

}  // namespace vz
