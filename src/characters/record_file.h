#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vz {

class Kest_Game;

// One load of a record file of the resources folder. The files come from outside the
// program, so nothing in them is trusted: only whole records are handed out, and each kind of
// damage is reported once per load, naming the file, however often it occurs.
class RecordFile {
  public:
    static constexpr std::size_t kTextMax = 40;
    static constexpr std::size_t kFieldBytes = 1 + kTextMax;  // a length byte and the text

    RecordFile(Kest_Game& game, const std::string& file, std::size_t record_bytes);

    // False (and reported) when the file cannot be read at all.
    bool Readable(const char* what);
    std::size_t Records() const { return bytes_ ? bytes_->size() / record_bytes_ : 0; }
    const std::uint8_t* Record(std::size_t index) const {
        return bytes_->data() + index * record_bytes_;
    }
    static std::int16_t Int16(const std::uint8_t* at) {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
    }
    // A length byte and 40 characters; a length past the field is read as the whole field.
    std::string Text(const std::uint8_t* field, std::size_t record);
    void Duplicate(std::size_t record, std::int16_t cell);
    // A record that cannot be used as it stands: left out, and the first such reported.
    void Skip(std::size_t record, const std::string& why);

  private:
    void Report(bool& done, const std::string& text);

    Kest_Game& game_;
    std::string name_;
    std::size_t record_bytes_;
    std::optional<std::vector<std::uint8_t>> bytes_;
    bool missing_ = false;
    bool cut_off_ = false;
    bool too_long_ = false;
    bool duplicate_ = false;
    bool skipped_ = false;
};

}  // namespace vz
