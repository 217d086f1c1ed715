/*
 * Holds seven boards of 9152 bytes in one fixed array. Get and Set map (row, column) to the byte
 * (row - 1) * 104 + column - 1 of a slot, after Inside checks all three numbers. ReadBoard copies
 * a level file into one slot. SaveState writes slots 1 to 4 back to back into one file named from
 * the save, and LoadState reads such a file through ApplyState.
 */
#include "world/board_store.h"

#include <algorithm>
#include <vector>

#include "rules/saves.h"

namespace vz {

bool BoardStore::Inside(int row, int column, int slot) {
    return row >= 1 && row <= kRows && column >= 1 && column <= kColumns && slot >= 0 &&
           slot < kSlots;
}

std::uint8_t BoardStore::Get(int row, int column, int slot) const {
    if (!Inside(row, column, slot)) return 0;
    // Row 2, column 1 reads byte 104 of the slot.
    return data_[static_cast<std::size_t>(slot)]
                [static_cast<std::size_t>((row - 1) * kColumns + column - 1)];
}

void BoardStore::Set(int row, int column, int slot, int code) {
    if (!Inside(row, column, slot)) return;
    // The code is cut to its low byte, so 300 is stored as 44.
    data_[static_cast<std::size_t>(slot)]
         [static_cast<std::size_t>((row - 1) * kColumns + column - 1)] =
             static_cast<std::uint8_t>(code);  // stored as a byte, as the files hold it
}

std::string BoardStore::StateFileName(const std::string& save_name) {
    return "$BS_" + Save_File_Part(save_name) + "_bStat.SAV";
}

bool BoardStore::ReadBoard(const FileSystem& files, const std::string& path, int slot) {
    if (slot < 0 || slot >= kSlots) return false;
    const auto bytes = files.Read(path);
    if (!bytes || bytes->size() < kBoardBytes) return false;
    std::copy_n(bytes->begin(), kBoardBytes, data_[static_cast<std::size_t>(slot)].begin());
    return true;
}

bool BoardStore::SaveState(FileSystem& files, const std::string& folder,
                           const std::string& save_name) const {
    std::vector<std::uint8_t> out;
    out.reserve(kStateBytes);
    // Slot 1 comes first, and four boards of 9152 bytes make the 36608-byte file.
    for (int slot = 1; slot <= 4; ++slot)
        out.insert(out.end(), data_[static_cast<std::size_t>(slot)].begin(),
                   data_[static_cast<std::size_t>(slot)].end());
    return files.Write(folder + StateFileName(save_name), out);
}

bool BoardStore::LoadState(const FileSystem& files, const std::string& folder,
                           const std::string& save_name) {
    const auto bytes = files.Read(folder + StateFileName(save_name));
    // A missing or unreadable file gives false and leaves every slot unchanged.
    return bytes && ApplyState(*bytes);
}

bool BoardStore::ApplyState(const std::vector<std::uint8_t>& bytes) {
    // A cut-off file would leave levels half old and half new: take all four or none.
    if (bytes.size() < kStateBytes) return false;
    // Slot k comes from offset (k - 1) * 9152, so slot 3 starts at 18304; bytes after 36608 are
    // ignored.
    for (int slot = 1; slot <= 4; ++slot)
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>((slot - 1) * kBoardBytes),
                    kBoardBytes, data_[static_cast<std::size_t>(slot)].begin());
    return true;
}

}  // namespace vz
