/*
 * Holds one read of a resource file made of fixed-size records. The constructor reads every byte
 * at once, and Readable is meant to run before Record is used. Text, Duplicate and Skip turn
 * damage into warnings through Report, whose flag for each kind of damage lets only the first
 * warning of that kind through.
 */
#include "characters/record_file.h"

#include "platform/platform.h"
#include "rules/kest_game.h"
#include "shell/kest_folders.h"

namespace vz {

RecordFile::RecordFile(Kest_Game& game, const std::string& file, std::size_t record_bytes)
    : game_(game), name_("Resources\\" + file), record_bytes_(record_bytes) {
    bytes_ = game.P.files.Read(game.Folders->Resources() + file);
}

bool RecordFile::Readable(const char* what) {
    if (bytes_) {
        // Records() divides down, so a short last record is never handed out; e.g. 100 bytes of
        // 41-byte records give 2 records and a tail of 18.
        const std::size_t tail = bytes_->size() % record_bytes_;
        if (tail != 0)
            Report(cut_off_, "ends in a cut-off record (" + std::to_string(tail) + " of " +
                                 std::to_string(record_bytes_) + " bytes), ignored");
        return true;
    }
    Report(missing_, std::string("cannot be read, no ") + what + " loaded");
    return false;
}

std::string RecordFile::Text(const std::uint8_t* field, std::size_t record) {
    std::size_t n = field[0];
    if (n > kTextMax) {
        Report(too_long_,
               "record " + std::to_string(record + 1) + " has a text length above 40, read as 40");
        n = kTextMax;
    }
    return std::string(reinterpret_cast<const char*>(field + 1), n);
}

void RecordFile::Duplicate(std::size_t record, std::int16_t cell) {
    Report(duplicate_, "record " + std::to_string(record + 1) + " repeats cell " +
                           std::to_string(cell) + ", ignored (the first is kept)");
}

void RecordFile::Skip(std::size_t record, const std::string& why) {
    Report(skipped_, "record " + std::to_string(record + 1) + ": " + why + ", skipped");
}

void RecordFile::Report(bool& done, const std::string& text) {
    if (done) return;
    done = true;
    game_.P.Warn(name_ + ": " + text);
}

}  // namespace vz
