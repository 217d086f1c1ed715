#include "characters/kest_texts.h"

#include "characters/record_file.h"

namespace vz {
namespace {

constexpr std::size_t kFieldBytes = RecordFile::kFieldBytes;
constexpr std::size_t kSignBytes = 2 + 4 * kFieldBytes;           // 166
constexpr std::size_t kQuestionBytes = kSignBytes + kFieldBytes;  // 207
constexpr std::size_t kTrapBytes = 2 + 3 * 8;                     // 26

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
