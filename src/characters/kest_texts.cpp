#include "characters/kest_texts.h"

#include <optional>

#include "platform/platform.h"
#include "rules/kest_game.h"
#include "shell/kest_folders.h"

namespace vz {
namespace {

constexpr std::size_t kTextMax = 40;
constexpr std::size_t kFieldBytes = 1 + kTextMax;
constexpr std::size_t kSignBytes = 2 + 4 * kFieldBytes;           // 166
constexpr std::size_t kQuestionBytes = kSignBytes + kFieldBytes;  // 207
constexpr std::size_t kTrapBytes = 2 + 3 * 8;                     // 26

// One load of a record file. The files come from outside the program, so nothing in them is
// trusted: only whole records are handed out, and each kind of damage is reported once per
// load, naming the file, however often it occurs.
class RecordFile {
  public:
    RecordFile(Kest_Game& game, const std::string& file, std::size_t record_bytes)
        : game_(game), name_("Resources\\" + file), record_bytes_(record_bytes) {
        bytes_ = game.P.files.Read(game.Folders->Resources() + file);
    }

    // False (and reported) when the file cannot be read at all.
    bool Readable(const char* what) {
        if (bytes_) {
            const std::size_t tail = bytes_->size() % record_bytes_;
            if (tail != 0)
                Report(cut_off_, "ends in a cut-off record (" + std::to_string(tail) + " of " +
                                     std::to_string(record_bytes_) + " bytes), ignored");
            return true;
        }
        Report(missing_, std::string("cannot be read, no ") + what + " loaded");
        return false;
    }

    std::size_t Records() const { return bytes_ ? bytes_->size() / record_bytes_ : 0; }
    const std::uint8_t* Record(std::size_t index) const {
        return bytes_->data() + index * record_bytes_;
    }

    static std::int16_t Int16(const std::uint8_t* at) {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
    }

    // A length byte and 40 characters; a length past the field is read as the whole field.
    std::string Text(const std::uint8_t* field, std::size_t record) {
        std::size_t n = field[0];
        if (n > kTextMax) {
            Report(too_long_, "record " + std::to_string(record + 1) +
                                  " has a text length above 40, read as 40");
            n = kTextMax;
        }
        return std::string(reinterpret_cast<const char*>(field + 1), n);
    }

    void Duplicate(std::size_t record, std::int16_t cell) {
        Report(duplicate_, "record " + std::to_string(record + 1) + " repeats cell " +
                               std::to_string(cell) + ", ignored (the first is kept)");
    }

  private:
    void Report(bool& done, const std::string& text) {
        if (done) return;
        done = true;
        game_.P.Warn(name_ + ": " + text);
    }

    Kest_Game& game_;
    std::string name_;
    std::size_t record_bytes_;
    std::optional<std::vector<std::uint8_t>> bytes_;
    bool missing_ = false;
    bool cut_off_ = false;
    bool too_long_ = false;
    bool duplicate_ = false;
};

// Questions and signs share their layout; a sign simply has no answer field.
void Load_Lines(Kest_Game& game, const std::string& file, bool with_answer, const char* key,
                const char* what, std::map<std::string, Kest_Question>& items) {
    items.clear();
    RecordFile in(game, file, with_answer ? kQuestionBytes : kSignBytes);
    if (!in.Readable(what)) return;
    for (std::size_t i = 0; i < in.Records(); ++i) {
        const std::uint8_t* r = in.Record(i);
        Kest_Question q;
        q.Location = RecordFile::Int16(r);
        q.Line1 = in.Text(r + 2, i);
        q.Line2 = in.Text(r + 2 + kFieldBytes, i);
        q.Line3 = in.Text(r + 2 + 2 * kFieldBytes, i);
        q.Line4 = in.Text(r + 2 + 3 * kFieldBytes, i);
        if (with_answer) q.Answer = in.Text(r + 2 + 4 * kFieldBytes, i);
        if (!items.emplace(key + std::to_string(q.Location), std::move(q)).second)
            in.Duplicate(i, RecordFile::Int16(r));
    }
}

const Kest_Question* Find(const std::map<std::string, Kest_Question>& items, const char* key,
                          std::int16_t cell) {
    const auto it = items.find(key + std::to_string(cell));
    return it == items.end() ? nullptr : &it->second;
}

// Bytes 1 to 7 of an eight-byte list as "a|b|c|d|e|f|g"; byte 0 carries nothing.
std::string Script(const std::uint8_t* list) {
    std::string out;
    for (int n = 1; n <= 7; ++n) {
        if (n > 1) out += '|';
        out += std::to_string(list[n]);
    }
    return out;
}

}  // namespace

std::string Kest_Question::Text() const {
    return Line1 + "\r\n" + Line2 + "\r\n" + Line3 + "\r\n" + Line4 + "\r\n";
}

void Kest_Questions::Load(std::int16_t level) {
    Load_Lines(game_, "$QUES" + std::to_string(level) + ".DAT", true, "Q", "questions", items_);
}

const Kest_Question* Kest_Questions::Locate(std::int16_t iQuestionLocation) const {
    return Find(items_, "Q", iQuestionLocation);
}

void Kest_Signs::Load() {
    Load_Lines(game_, "$TellMe.DAT", false, "S", "signs", items_);
}

const Kest_Question* Kest_Signs::Locate(std::int16_t iSignLocation) const {
    return Find(items_, "S", iSignLocation);
}

void Kest_Traps::Load(std::int16_t level) {
    traps1_.clear();
    RecordFile in(game_, "$Traps" + std::to_string(level) + ".DAT", kTrapBytes);
    if (!in.Readable("traps")) return;
    for (std::size_t i = 0; i < in.Records(); ++i) {
        const std::uint8_t* r = in.Record(i);
        const std::int16_t cell = RecordFile::Int16(r);
        if (cell <= 0) continue;
        traps1_.push_back({cell, Script(r + 2), Script(r + 10), Script(r + 18)});
    }
}

const Kest_Trap* Kest_Traps::Locate(std::int16_t iTrapLocation) const {
    for (const auto& trap : traps1_)
        if (trap.Location == iTrapLocation) return &trap;
    return nullptr;
}

}  // namespace vz
