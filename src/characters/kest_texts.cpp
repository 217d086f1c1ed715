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

// A cell's view origin: the screen of 13 columns by 11 rows that holds it.
int View_Of(int index, int screen) {
    return 1 + screen * ((index - 1) / screen);
}

bool On_Board(int row, int column) {
    return row >= 1 && row <= 88 && column >= 1 && column <= 104;
}

// What makes one button script unusable at the set on `cell`, or "". The limits are the
// content checker's: every cell a script changes lies on the board, and every screen position
// (kept as SX + 11, SY + 10) is that cell's place in the view the hero stands in to press the
// button, one row south of the set. A hero moved by a script must stay inside that view.
// Unknown actions do nothing when pressed, so they pass.
std::string Script_Problem(int cell, const std::uint8_t* list) {
    int s[7];
    for (int n = 0; n < 7; ++n) s[n] = list[n + 1];
    const int wx = View_Of((cell - 1) % 104 + 1, 13), wy = View_Of((cell - 1) / 104 + 2, 11);
    auto cell_at = [](int row, int column) {
        return On_Board(row, column) ? ""
                                     : "names the cell (" + std::to_string(row) + "," +
                                           std::to_string(column) + ") off the board";
    };
    auto drawn_at = [&](int x, int y, int row, int column) -> std::string {
        if (const std::string off = cell_at(row, column); !off.empty()) return off;
        if (x != 16 * (column - wx) + 11 || y != 12 * (row - wy) + 10)
            return "draws (" + std::to_string(row) + "," + std::to_string(column) + ") at " +
                   std::to_string(x) + "," + std::to_string(y) + ", off its place in the view";
        return "";
    };
    switch (s[0]) {
        case 3:
            return s[1] == 0 || s[2] == 0 ? "" : cell_at(s[1], s[2]);
        case 4:
        case 8:
            return drawn_at(s[1], s[2], s[3], s[4]);
        case 5: {
            if (std::string bad = drawn_at(s[1], s[2], s[3], s[4]); !bad.empty()) return bad;
            if (s[3] < wy || s[3] > wy + 10 || s[4] < wx || s[4] > wx + 12)
                return "moves the hero out of the view";
            return "";
        }
        case 9:
            switch (s[1]) {
                case 1:
                    return drawn_at(s[4], s[5], s[2], s[3]);
                case 2:
                    return drawn_at(s[2], s[3], s[4], s[5]);
                case 3:
                    if (std::string bad = cell_at(s[2], s[3]); !bad.empty()) return bad;
                    return cell_at(s[4], s[5]);
                default:
                    return "";
            }
        default:
            return "";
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
        std::string bad =
            cell > 9152 ? "is for cell " + std::to_string(cell) + ", off the board" : "";
        static const char* const kButton[] = {"red", "blue", "yellow"};
        for (int list = 0; list < 3 && bad.empty(); ++list)
            if (std::string why = Script_Problem(cell, r + 2 + 8 * list); !why.empty())
                bad = "the " + std::string(kButton[list]) + " button " + why;
        if (!bad.empty()) {
            in.Skip(i, bad);
            continue;
        }
        traps1_.push_back({cell, Script(r + 2), Script(r + 10), Script(r + 18)});
    }
}

const Kest_Trap* Kest_Traps::Locate(std::int16_t iTrapLocation) const {
    for (const auto& trap : traps1_)
        if (trap.Location == iTrapLocation) return &trap;
    return nullptr;
}

}  // namespace vz
