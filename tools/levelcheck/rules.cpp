#include "rules.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

namespace vz::levelcheck {

// ---------------------------------------------------------------------------------------
// What the hero can enter. Floors (2, black 6, broken 15, place names 80), hazards he walks
// into (lava 16, Evil Magic or a level-4 doorway 17, pit 26, fire 27), the false wall 34,
// ladders 43 and 44, vials 51 and pads 64 are walkable on every level. The great abyss 8
// only on level 1 (elsewhere 8 is a panic button), chests 28 except on level 3 (where 28 is
// the hot block), and loose rock 40 on level 4 (the shovel digs it; elsewhere a bookshelf).
bool walkable(int level, int code) {
    switch (code) {
        case 2:
        case 6:
        case 15:
        case 16:
        case 17:
        case 26:
        case 27:
        case 34:
        case 43:
        case 44:
        case 51:
        case 64:
        case 80:
            return true;
        case 8:
            return level == 1;
        case 28:
            return level != 3;
        case 40:
            return level == 4;
        default:
            return false;
    }
}

namespace {

// A ladder must set the hero down on a cell that holds him: walkable, but not a pit (26)
// and not the great abyss (8).
bool canStandOn(int level, int code) {
    return walkable(level, code) && code != 26 && code != 8;
}

// The screen is 13 columns by 11 rows and scrolls by whole screens, so a cell's view origin
// is 1 + 13k across and 1 + 11k down, and its screen position 16 and 12 pixels a cell.
int viewX(int column) {
    return 1 + 13 * ((column - 1) / 13);
}
int viewY(int row) {
    return 1 + 11 * ((row - 1) / 11);
}
bool lastRowOfView(int row) {
    return row % 11 == 0;
}

std::string cellText(int row, int column) {
    return "(" + std::to_string(row) + "," + std::to_string(column) + ")";
}

// Gates (18) open only at the cells of the gate table; elsewhere 18 is a wall for ever.
// The level-3 cell (11,7) becomes a gate when the colour word is spelled, and (15,33) is
// the flame gate.
const std::map<int, std::vector<std::pair<int, int>>> kGateCells = {
    {1, {{35, 95}, {35, 101}, {45, 46}}},
    {2, {{35, 72}, {47, 64}, {78, 102}}},
    {3, {{16, 7}, {17, 13}, {19, 46}, {24, 46}, {35, 46}, {45, 46}, {15, 33}, {11, 7}}},
    {4, {}},
};

// Transport pads (64) on levels 1 and 2 send the hero only from these eight cells; a pad
// anywhere else takes 50 coins and goes nowhere.
const std::set<int> kPadCells = {122, 1767, 2074, 7153, 4037, 8161, 5998, 7408};

// Place-name floors (80) announce at their cell number on every level that holds 80 there,
// so each named cell may hold 80 only on the levels whose text it is.
struct PlaceName {
    int row, column;
    std::set<int> levels;
    const char* name;
};
const std::vector<PlaceName> kPlaceNames = {
    {11, 7, {2, 3}, "the Temple of Knowledge / the Chamber of Azaroth"},
    {11, 72, {2}, "the Tomb of Lilith"},
    {11, 98, {2}, "the Temple of Creativity"},
    {22, 33, {3}, "the Secret Vault of the Demons"},
    {44, 46, {1}, "the Secret Altar Room"},
    {44, 58, {2}, "the Temple of Wisdom"},
    {44, 98, {1}, "the Chamber of Nostradamus"},
    {66, 20, {1}, "the Great Oracle of Hope"},
    {87, 13, {2}, "the Temple of Intelligence"},
    {87, 92, {2}, "the Temple of Enlightenment"},
};

// Codes that must not appear on a level at all, except at the listed cells.
struct Forbidden {
    int level;
    int code;
    std::vector<std::pair<int, int>> except;
    const char* why;
};
const std::vector<Forbidden> kForbidden = {
    {1, 62, {}, "the only Gold Key is the one Nostradamus conjures at (39,97)"},
    {1, 43, {}, "a ladder up on level 1 leads nowhere"},
    {2, 8, {}, "it looks like a panic button but drops the hero into level 3"},
    {2, 62, {}, "62 is no item on level 2"},
    {2, 55, {}, "55 is no item on level 2"},
    {2, 63, {}, "63 is no item on level 2"},
    {2, 79, {}, "79 is no item on level 2"},
    {3, 28, {{5, 13}, {62, 96}}, "28 is the hot block on level 3, not a chest"},
    {3,
     8,
     {{2, 41}, {15, 29}, {15, 37}, {41, 98}, {45, 3}, {45, 15}, {45, 68}, {67, 102}},
     "8 is a panic button on level 3; only the catalogued ones have a purpose"},
    {4, 44, {}, "a ladder down on level 4 leads nowhere"},
    {4, 8, {}, "it looks like a panic button but drops the hero into level 3"},
};

// The six torches of the lighting sequence (level 1): the sequence rule does not test the
// level, so a torch on one of these cells on another level would change the sequence.
const std::vector<std::pair<int, int>> kSequenceTorches = {{48, 15}, {53, 15}, {52, 15},
                                                           {53, 25}, {52, 25}, {48, 25}};

// Puzzles that must not start solved: the cells and the pattern that solves them.
struct SolvedPattern {
    int level;
    std::vector<std::pair<std::pair<int, int>, int>> cells;
    const char* what;
};
const std::vector<SolvedPattern> kSolvedPatterns = {
    {2,
     {{{68, 96}, 46},
      {{69, 94}, 47},
      {{70, 96}, 46},
      {{71, 94}, 46},
      {{72, 96}, 46},
      {{73, 94}, 47},
      {{74, 96}, 47},
      {{75, 94}, 47},
      {{76, 96}, 46}},
     "the nine hammer-room gargoyles start in the pattern that builds the walkway"},
    {2,
     {{{38, 67}, 46},
      {{39, 67}, 46},
      {{40, 67}, 46},
      {{38, 77}, 47},
      {{39, 77}, 47},
      {{40, 77}, 47}},
     "the hall gargoyles start in the pattern that opens the vault"},
};

// Cells that become an up ladder during play, and so need a landing on the level above: a
// right answer at the question point 2896, Azaroth's death, the ladder-room torches.
struct LaterLadder {
    int level, row, column;
    const char* when;
};
const std::vector<LaterLadder> kLaterLadders = {
    {2, 28, 88, "a right answer at question point 2896"},
    {3, 32, 7, "Azaroth's death"},
    {2, 26, 98, "the ladder-room torch (30,101)"},
};

// Cells that turn into question points during play (an Adept's reward), so their records
// must be there although the board holds a wall.
const std::map<int, std::set<int>> kLaterQuestions = {{1, {8864, 8405, 1866}}};

// Edge cells that may hold a walkable code because the hero can never reach them: level 2
// (1,98) is the enclosed cell above Gandolfus, which his scene leaves black floor (6).
const std::set<std::pair<int, std::pair<int, int>>> kOpenEdgeCells = {{2, {1, 98}}};

// The demon sign needs no record: it sets a new flame sequence instead of showing text.
const std::set<std::pair<int, int>> kSignsWithoutRecord = {{2, 2946}};
constexpr const char* kSecretWord = "VENMEL";
constexpr int kSecretWordSign = 6860;  // level 2 (66,100), behind the Hammer

// Button sets that may stand without a record (they answer "These buttons don't appear to
// be working..."). None at present.
const std::set<std::pair<int, int>> kButtonsWithoutRecord = {};

// The button records of the named puzzles, with their exact scripts (red, blue, yellow).
struct NamedButtons {
    int level;
    int cell;
    std::array<Script, 3> scripts;
    const char* what;
    Need need;
};
const std::vector<NamedButtons> kNamedButtons = {
    {2,
     7295,
     {{{6, 0, 0, 0, 0, 0, 0}, {6, 0, 0, 0, 0, 0, 0}, {6, 0, 0, 0, 0, 0, 0}}},
     "three-press counter",
     Need::Required},
    {2,
     3500,
     {{{9, 2, 27, 58, 38, 67, 0}, {9, 2, 27, 70, 39, 67, 0}, {2, 0, 0, 0, 0, 0, 0}}},
     "turns the hall gargoyles L1 / L2",
     Need::Required},
    {2,
     3501,
     {{{9, 2, 27, 70, 39, 67, 0}, {9, 2, 27, 58, 38, 67, 0}, {1, 0, 0, 0, 0, 0, 0}}},
     "turns the hall gargoyles L2 / L1, bomb",
     Need::Required},
    {2,
     3507,
     {{{9, 2, 187, 70, 39, 77, 0}, {9, 2, 187, 82, 40, 77, 0}, {2, 0, 0, 0, 0, 0, 0}}},
     "turns the hall gargoyles R2 / R3",
     Need::Required},
    {2,
     3508,
     {{{9, 2, 187, 82, 40, 77, 0}, {9, 2, 187, 70, 39, 77, 0}, {7, 0, 0, 0, 0, 0, 0}}},
     "turns the hall gargoyles R3 / R2, acid",
     Need::Required},
    {2,
     4232,
     {{{9, 3, 38, 67, 40, 77, 1}, {9, 3, 39, 67, 39, 77, 2}, {9, 4, 0, 0, 0, 0, 0}}},
     "gargoyle checks and the vault",
     Need::Proposal},
    {3,
     4,
     {{{6, 86, 0, 0, 0, 0, 0}, {6, 69, 0, 0, 0, 0, 0}, {6, 78, 0, 0, 0, 0, 0}}},
     "colour letters V, E, N",
     Need::Proposal},
    {3,
     10,
     {{{6, 76, 0, 0, 0, 0, 0}, {6, 77, 0, 0, 0, 0, 0}, {6, 69, 0, 0, 0, 0, 0}}},
     "colour letters L (the final press), M, E",
     Need::Required},
    {3,
     7174,
     {{{2, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0}}},
     "demon-3 alarm (any press wakes demon 3)",
     Need::Required},
};

// Colour letters (action 6) may sit only on the two colour sets and the counter set: any
// other colour button would add letters to the word. Gargoyle turns (action 9, mode 2) work
// only at the four turning sets.
const std::set<std::pair<int, int>> kColourButtonSets = {{2, 7295}, {3, 4}, {3, 10}};
const std::set<int> kGargoyleTurnSets = {3500, 3501, 3507, 3508};

const char* kButtonNames[3] = {"red", "blue", "yellow"};

std::string scriptText(const Script& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) out += (i ? "|" : "") + std::to_string(s[i]);
    return out;
}

class Checker {
  public:
    explicit Checker(const ContentSet& set) : set_(set) {}

    std::vector<Problem> run() {
        for (const auto& file : set_.missingFiles)
            add(Kind::File, Need::Required, 0, 0, 0, file + " cannot be read");
        fixedCellsRule();
        placementRules();
        patternRules();
        ladderRules();
        questionRules();
        signRules();
        secretWordRules();
        buttonRules();
        borderRule();
        approachRule();
        mapColourRule();
        return std::move(problems_);
    }

  private:
    const Board* board(int slot) const {
        const auto& b = set_.boards[static_cast<std::size_t>(slot)];
        return b ? &*b : nullptr;
    }
    void add(Kind kind, Need need, int level, int row, int column, std::string what) {
        problems_.push_back({kind, need, level, row, column, std::move(what)});
    }

    // Each catalogued cell holds one of the codes its rule works with.
    void fixedCellsRule() {
        for (const auto& f : fixedCells()) {
            const Board* b = board(f.level);
            if (!b) continue;
            const int code = b->at(f.row, f.column);
            if (!allows(f.allowed, f.level, code))
                add(Kind::FixedCell, f.need, f.level, f.row, f.column,
                    std::string(f.what) + ": holds " + std::to_string(code) + ", needs " +
                        f.allowed);
        }
    }

    void placementRules() {
        for (int level = 1; level <= kLevels; ++level) {
            const Board* b = board(level);
            if (!b) continue;
            const auto& gates = kGateCells.at(level);
            for (int row = 1; row <= kRows; ++row)
                for (int column = 1; column <= kColumns; ++column) {
                    const int code = b->at(row, column);
                    const std::pair<int, int> here{row, column};
                    if (code == 18 && std::find(gates.begin(), gates.end(), here) == gates.end())
                        add(Kind::Placement, Need::Required, level, row, column,
                            "gate 18 outside the gate table stays a wall for ever");
                    if (code == 64 && level <= 2 && !kPadCells.count(cellNumber(row, column)))
                        add(Kind::Placement, Need::Required, level, row, column,
                            "pad 64 outside the eight pad cells takes 50 coins and goes nowhere");
                    for (const auto& f : kForbidden)
                        if (f.level == level && f.code == code &&
                            std::find(f.except.begin(), f.except.end(), here) == f.except.end())
                            add(Kind::Placement, Need::Required, level, row, column,
                                "code " + std::to_string(code) + " here: " + f.why);
                    // On level 3, demon flames act only in the flame room's view (27,12).
                    if (level == 3 && code >= 52 && code <= 54 &&
                        !(viewX(column) == 27 && viewY(row) == 12))
                        add(Kind::Placement, Need::Required, level, row, column,
                            "demon flame outside the flame room's view (27,12) would open "
                            "(15,33) of this level");
                }
            // Reading the Scroll in view (66,12) opens the tomb. The game tests the level as
            // well, so walkable cells there on another level are only a lost safeguard: one
            // piece of advice per level.
            if (level != 2) {
                int count = 0, firstRow = 0, firstColumn = 0;
                for (int row = 12; row <= 22; ++row)
                    for (int column = 66; column <= 78; ++column)
                        if (walkable(level, b->at(row, column)) && count++ == 0)
                            firstRow = row, firstColumn = column;
                if (count)
                    add(Kind::Placement, Need::Advice, level, firstRow, firstColumn,
                        std::to_string(count) +
                            " walkable cells in view (66,12), the tomb's view (the first here); "
                            "keep it out of reach off level 2");
            }
            for (const auto& p : kPlaceNames)
                if (b->at(p.row, p.column) == 80 && !p.levels.count(level))
                    add(Kind::Placement, Need::Required, level, p.row, p.column,
                        std::string("80 here announces ") + p.name +
                            ", which is not on this level");
            if (level != 1)
                for (const auto& [row, column] : kSequenceTorches) {
                    const int code = b->at(row, column);
                    if (code == 10 || code == 11)
                        add(Kind::Placement, Need::Required, level, row, column,
                            "torch on a cell of the level-1 lighting sequence changes the "
                            "sequence");
                }
        }
        // The sliding-block strips of level 2 (even columns 42-50, rows 36-64) move as a
        // whole: they may hold only floor, blocks and walls.
        if (const Board* b = board(2))
            for (int column = 42; column <= 50; column += 2)
                for (int row = 36; row <= 64; ++row) {
                    const int code = b->at(row, column);
                    if (code != 1 && code != 2 && code != 3 && code != 6)
                        add(Kind::Placement, Need::Required, 2, row, column,
                            "sliding strip holds " + std::to_string(code) +
                                "; only floor 2/6, blocks 3 and walls 1 can slide");
                }
    }

    void patternRules() {
        for (const auto& p : kSolvedPatterns) {
            const Board* b = board(p.level);
            if (!b) continue;
            const bool solved = std::all_of(p.cells.begin(), p.cells.end(), [&](const auto& c) {
                return b->at(c.first.first, c.first.second) == c.second;
            });
            if (solved)
                add(Kind::Pattern, Need::Required, p.level, p.cells[0].first.first,
                    p.cells[0].first.second, p.what);
        }
    }

    // A ladder keeps the row and column: 44 leads from level n to level n+1, 43 from level 2
    // to level 1 and from levels 3 and 4 to level 2.
    static int ladderTarget(int level, int code) {
        if (code == 44) return level <= 3 ? level + 1 : 0;
        if (code == 43) return level == 1 ? 0 : level == 2 ? 1 : 2;
        return 0;
    }
    void checkLanding(int level, int row, int column, int code, const std::string& how) {
        const int target = ladderTarget(level, code);
        const Board* to = board(target);
        if (!target || !to) return;
        const int landing = to->at(row, column);
        if (!canStandOn(target, landing))
            add(Kind::Ladder, Need::Required, level, row, column,
                how + " leads to level " + std::to_string(target) + " " + cellText(row, column) +
                    ", which holds " + std::to_string(landing) +
                    " (not a cell the hero can stand on)");
    }
    void ladderRules() {
        for (int level = 1; level <= kLevels; ++level) {
            const Board* b = board(level);
            if (!b) continue;
            for (int row = 1; row <= kRows; ++row)
                for (int column = 1; column <= kColumns; ++column) {
                    const int code = b->at(row, column);
                    if (code == 43 || code == 44)
                        checkLanding(level, row, column, code,
                                     code == 44 ? "ladder down" : "ladder up");
                }
        }
        for (const auto& l : kLaterLadders) {
            const Board* b = board(l.level);
            if (b && b->at(l.row, l.column) != 43)
                checkLanding(l.level, l.row, l.column, 43,
                             std::string("the ladder up that ") + l.when + " puts here");
        }
    }

    static bool upperCaseAnswer(const std::string& answer) {
        return std::none_of(answer.begin(), answer.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return std::islower(u) || (u >= 0xe0 && u != 0xf7);
        });
    }
    // Every question point (4, and the deadly 23) has exactly one record in its level's
    // file, with an answer in capitals (the typed answer is upper-cased before comparing)
    // and without %, &, ' or ( (the answer box may take them for Esc).
    void questionRules() {
        for (int level = 1; level <= kLevels; ++level) {
            const Board* b = board(level);
            if (!b) continue;
            std::map<int, int> count;
            for (const auto& q : set_.questions[static_cast<std::size_t>(level)]) {
                ++count[q.cell];
                if (q.cell < 1 || q.cell > kCells) {
                    add(Kind::Question, Need::Required, level, 0, 0,
                        "question record for cell " + std::to_string(q.cell) +
                            ", which is not on the board");
                    continue;
                }
                const int row = rowOf(q.cell), column = columnOf(q.cell);
                if (q.answer.empty())
                    add(Kind::Question, Need::Required, level, row, column,
                        "question record without an answer");
                else if (!upperCaseAnswer(q.answer))
                    add(Kind::Question, Need::Required, level, row, column,
                        "answer \"" + q.answer + "\" is not in capitals and can never match");
                if (q.answer.find_first_of("%&'(") != std::string::npos)
                    add(Kind::Question, Need::Required, level, row, column,
                        "answer \"" + q.answer +
                            "\" holds %, &, ' or (, which the answer box "
                            "may take for Esc");
                const int code = b->at(row, column);
                const auto later = kLaterQuestions.find(level);
                const bool becomesQuestion =
                    later != kLaterQuestions.end() && later->second.count(q.cell);
                if (code != 4 && code != 23 && !becomesQuestion)
                    add(Kind::Question, Need::Required, level, row, column,
                        "question record for a cell holding " + std::to_string(code) +
                            ", not a question point");
            }
            std::set<int> expected;
            for (int cell = 1; cell <= kCells; ++cell) {
                const int code = b->codes[static_cast<std::size_t>(cell - 1)];
                if (code == 4 || code == 23) expected.insert(cell);
            }
            if (auto later = kLaterQuestions.find(level); later != kLaterQuestions.end())
                expected.insert(later->second.begin(), later->second.end());
            for (int cell : expected) {
                const int n = count.count(cell) ? count[cell] : 0;
                const int code = b->codes[static_cast<std::size_t>(cell - 1)];
                const std::string what = code == 4 || code == 23
                                             ? "question point"
                                             : "door that an Adept turns into a question point";
                if (n != 1)
                    add(Kind::Question, Need::Required, level, rowOf(cell), columnOf(cell),
                        n == 0 ? what + " without a record in " + questionsPath(level)
                               : std::to_string(n) + " records in " + questionsPath(level) +
                                     " (one is read)");
            }
        }
    }

    // Spelling Azaroth's name shuts the hero in with him, and only the Hammer breaks out; so
    // the name may be taught only by the sign behind the Hammer, which the Hammer hides from
    // the wand until it is taken.
    void secretWordRules() {
        auto holds = [](std::string text) {
            for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return text.find(kSecretWord) != std::string::npos;
        };
        if (holds(set_.oracleText))
            add(Kind::SoftLock, Need::Required, 0, 0, 0,
                std::string("the Oracle's stories tell Azaroth's name ") + kSecretWord +
                    ", which only the sign behind the Hammer may teach");
        for (const auto& [cell, text] : set_.signTexts)
            if (cell != kSecretWordSign && holds(text))
                add(Kind::SoftLock, Need::Required, 0, rowOf(cell), columnOf(cell),
                    std::string("this sign tells Azaroth's name ") + kSecretWord +
                        ", which only the sign behind the Hammer may teach");
        if (!set_.signTexts.empty() &&
            !(set_.signTexts.count(kSecretWordSign) && holds(set_.signTexts.at(kSecretWordSign))))
            add(Kind::SoftLock, Need::Required, 2, rowOf(kSecretWordSign),
                columnOf(kSecretWordSign),
                std::string("the sign behind the Hammer does not teach ") + kSecretWord +
                    ": Azaroth can never be reached");
    }

    // Every sign (67) has one record in the sign file; signs are found by cell number
    // alone, so a sign cell number may be used on one level only.
    void signRules() {
        std::map<int, int> count;
        for (int cell : set_.signs) ++count[cell];
        std::map<int, std::vector<int>> levelsOfCell;
        for (int level = 1; level <= kLevels; ++level) {
            const Board* b = board(level);
            if (!b) continue;
            for (int cell = 1; cell <= kCells; ++cell)
                if (b->codes[static_cast<std::size_t>(cell - 1)] == 67)
                    levelsOfCell[cell].push_back(level);
        }
        for (const auto& [cell, levels] : levelsOfCell) {
            const int row = rowOf(cell), column = columnOf(cell);
            for (int level : levels) {
                if (kSignsWithoutRecord.count({level, cell})) continue;
                const int n = count.count(cell) ? count[cell] : 0;
                if (n != 1)
                    add(Kind::Sign, Need::Required, level, row, column,
                        n == 0
                            ? "sign without a record in " + signsPath()
                            : std::to_string(n) + " records in " + signsPath() + " (one is read)");
            }
            if (levels.size() > 1) {
                std::string list;
                for (int level : levels) list += (list.empty() ? "" : ", ") + std::to_string(level);
                add(Kind::Sign, Need::Required, levels[0], row, column,
                    "sign cell " + std::to_string(cell) + " is used on levels " + list +
                        ", which all read the same record");
            }
        }
        for (const auto& [cell, n] : count) {
            (void)n;
            if (cell < 1 || cell > kCells || !levelsOfCell.count(cell))
                add(Kind::Sign, Need::Required, 0, 0, 0,
                    "sign record for cell " + std::to_string(cell) + ", where no level has a sign");
        }
    }

    // Checks one script: the action is known, every cell it names lies on the board, and
    // every screen position (stored as SX + 11, SY + 10) is the target cell's position in
    // the view of the set's stand cell, the view the hero is in when he presses it.
    void checkScript(int level, int setCell, int button, const Script& s) {
        const int row = rowOf(setCell), column = columnOf(setCell);
        const int wx = viewX(column), wy = viewY(row + 1);
        const std::string where =
            std::string(kButtonNames[button]) + " button (" + scriptText(s) + ")";
        auto problem = [&](Kind kind, const std::string& what) {
            add(kind, Need::Required, level, row, column, where + ": " + what);
        };
        auto cellInBoard = [&](int r, int c, bool zeroMeansNone) {
            if (zeroMeansNone && (r == 0 || c == 0)) return;
            if (r < 1 || r > kRows || c < 1 || c > kColumns)
                problem(Kind::Buttons, "names the cell " + cellText(r, c) + " off the board");
        };
        auto screenAt = [&](int x, int y, int r, int c) {
            if (r < 1 || r > kRows || c < 1 || c > kColumns) return;
            const int wantX = 16 * (c - wx) + 11, wantY = 12 * (r - wy) + 10;
            if (x != wantX || y != wantY)
                problem(Kind::ViewOrigin, "draws " + cellText(r, c) + " at " + std::to_string(x) +
                                              "," + std::to_string(y) + " but in the view (" +
                                              std::to_string(wx) + "," + std::to_string(wy) +
                                              ") it lies at " + std::to_string(wantX) + "," +
                                              std::to_string(wantY));
        };
        const int a = s[0];
        switch (a) {
            case 0:
            case 1:
            case 2:
            case 7:
                break;
            case 3:  // silent change: row, column, code
                cellInBoard(s[1], s[2], true);
                break;
            case 4:  // toggle wall: x, y, row, column
            case 5:  // move hero: x, y, row, column, icon
            case 8:  // place icon: x, y, row, column, code
                cellInBoard(s[3], s[4], false);
                screenAt(s[1], s[2], s[3], s[4]);
                break;
            case 6:
                if (!kColourButtonSets.count({level, setCell}))
                    problem(Kind::Buttons,
                            "a colour letter outside the two colour sets and the counter set "
                            "adds letters to the colour word");
                break;
            case 9:
                switch (s[1]) {
                    case 0:
                    case 255:
                    case 4:
                        break;
                    case 1:  // flash-change: row, column, x, y, code
                        cellInBoard(s[2], s[3], false);
                        screenAt(s[4], s[5], s[2], s[3]);
                        break;
                    case 2:  // turn gargoyle: x, y, row, column
                        if (!kGargoyleTurnSets.count(setCell))
                            problem(Kind::Buttons,
                                    "gargoyle turns work only at the sets 3500, "
                                    "3501, 3507 and 3508");
                        cellInBoard(s[4], s[5], false);
                        screenAt(s[2], s[3], s[4], s[5]);
                        break;
                    case 3:  // check gargoyles: row 1, column 1, row 2, column 2, mode
                        cellInBoard(s[2], s[3], false);
                        cellInBoard(s[4], s[5], false);
                        break;
                    default:
                        problem(Kind::Buttons,
                                "unknown mode " + std::to_string(s[1]) + " of action 9");
                }
                break;
            default:
                problem(Kind::Buttons, "unknown action " + std::to_string(a));
        }
    }

    void buttonRules() {
        for (int level = 1; level <= kLevels; ++level) {
            const Board* b = board(level);
            if (!b) continue;
            const auto& records = set_.buttons[static_cast<std::size_t>(level)];
            std::map<int, const Buttons*> first;
            for (const auto& r : records) {
                if (r.cell > kCells) {
                    add(Kind::Buttons, Need::Required, level, 0, 0,
                        "button record for cell " + std::to_string(r.cell) +
                            ", which is not on the board");
                    continue;
                }
                const int row = rowOf(r.cell), column = columnOf(r.cell);
                if (first.count(r.cell)) {
                    add(Kind::Buttons, Need::Required, level, row, column,
                        "a second record in " + buttonsPath(level) + " is never read");
                    continue;
                }
                first[r.cell] = &r;
                if (b->at(row, column) != 7)
                    add(Kind::Buttons, Need::Required, level, row, column,
                        "button record for a cell holding " + std::to_string(b->at(row, column)) +
                            ", not a button set (7)");
                for (int button = 0; button < 3; ++button)
                    checkScript(level, r.cell, button, r.scripts[static_cast<std::size_t>(button)]);
            }
            for (int cell = 1; cell <= kCells; ++cell)
                if (b->codes[static_cast<std::size_t>(cell - 1)] == 7 && !first.count(cell) &&
                    !kButtonsWithoutRecord.count({level, cell}))
                    add(Kind::Buttons, Need::Required, level, rowOf(cell), columnOf(cell),
                        "button set without a record in " + buttonsPath(level));
            for (const auto& n : kNamedButtons) {
                if (n.level != level) continue;
                const auto it = first.find(n.cell);
                if (it == first.end()) continue;  // reported above when the board has the set
                for (std::size_t button = 0; button < 3; ++button)
                    if (it->second->scripts[button] != n.scripts[button])
                        add(Kind::Buttons, n.need, level, rowOf(n.cell), columnOf(n.cell),
                            std::string(n.what) + ": the " + kButtonNames[button] + " button is " +
                                scriptText(it->second->scripts[button]) + ", the puzzle needs " +
                                scriptText(n.scripts[button]));
            }
        }
    }

    // The outer rows and columns of every level are solid: the hero must never reach them.
    void borderRule() {
        for (int level = 1; level <= kLevels; ++level) {
            const Board* b = board(level);
            if (!b) continue;
            for (int row = 1; row <= kRows; ++row)
                for (int column = 1; column <= kColumns; ++column) {
                    if (row != 1 && row != kRows && column != 1 && column != kColumns) continue;
                    const int code = b->at(row, column);
                    if (walkable(level, code) && !kOpenEdgeCells.count({level, {row, column}}))
                        add(Kind::Border, Need::Required, level, row, column,
                            "walkable code " + std::to_string(code) + " on the edge of the level");
                }
        }
    }

    // Persons (13), button sets (7) and, on level 3, panic buttons (8) react only when the
    // hero walks north into them: the cell south of each must be walkable and in the same
    // view, so the object never sits on the last row of a view.
    void approachRule() {
        for (int level = 1; level <= kLevels; ++level) {
            const Board* b = board(level);
            if (!b) continue;
            for (int row = 1; row <= kRows; ++row)
                for (int column = 1; column <= kColumns; ++column) {
                    const int code = b->at(row, column);
                    if (code != 13 && code != 7 && !(code == 8 && level == 3)) continue;
                    // Force-field middles are 13 too; they are not approached.
                    if (code == 13 && column > 1 && column < kColumns &&
                        b->at(row, column - 1) == 12 && b->at(row, column + 1) == 14)
                        continue;
                    const std::string what = code == 13  ? "person"
                                             : code == 7 ? "button set"
                                                         : "panic button";
                    if (row == kRows || lastRowOfView(row))
                        add(Kind::Approach, Need::Required, level, row, column,
                            what +
                                " on the last row of a view: its stand cell lies in the next view");
                    else if (!walkable(level, b->at(row + 1, column)))
                        add(Kind::Approach, Need::Required, level, row, column,
                            what + " whose stand cell " + cellText(row + 1, column) + " holds " +
                                std::to_string(b->at(row + 1, column)) + ", not walkable");
                }
        }
    }

    // The level map colours each cell by its code: every code on a level needs a colour.
    void mapColourRule() {
        for (int level = 1; level <= kLevels; ++level) {
            const Board* b = board(level);
            const auto& colours = set_.mapColours[static_cast<std::size_t>(level)];
            if (!b || !colours) continue;
            std::map<int, int> firstCell;
            for (int cell = kCells; cell >= 1; --cell)
                firstCell[b->codes[static_cast<std::size_t>(cell - 1)]] = cell;
            for (const auto& [code, cell] : firstCell)
                if (!colours->count(code))
                    add(Kind::MapColour, Need::Required, level, rowOf(cell), columnOf(cell),
                        "code " + std::to_string(code) + " (first here) has no line in " +
                            mapColoursPath(level));
        }
    }

    const ContentSet& set_;
    std::vector<Problem> problems_;
};

}  // namespace

const char* kindName(Kind kind) {
    static const char* names[kKindCount] = {
        "file",    "fixed cell",  "placement", "pattern",  "ladder",     "question",  "sign",
        "buttons", "view origin", "border",    "approach", "map colour", "soft lock", "region"};
    return names[static_cast<int>(kind)];
}

bool allows(const char* allowed, int level, int code) {
    const char* p = allowed;
    while (*p) {
        const char* end = std::strchr(p, '|');
        const std::string alt(p, end ? static_cast<std::size_t>(end - p) : std::strlen(p));
        if (alt == "floor"  ? walkable(level, code)
            : alt == "wall" ? !walkable(level, code)
            : alt[0] == '!' ? code != std::atoi(alt.c_str() + 1)
                            : code == std::atoi(alt.c_str()))
            return true;
        if (!end) break;
        p = end + 1;
    }
    return false;
}

std::string describe(const Problem& p) {
    std::string out;
    if (p.level == kSceneBoard)
        out = "scene board";
    else if (p.level > 0)
        out = "level " + std::to_string(p.level);
    if (p.row > 0) {
        out += " " + cellText(p.row, p.column) + " cell " +
               std::to_string(cellNumber(p.row, p.column));
    }
    out += (out.empty() ? "" : ": ") + std::string("[") + kindName(p.kind) +
           (p.need == Need::Proposal ? ", proposed place"
            : p.need == Need::Advice ? ", advice"
                                     : "") +
           "] " + p.what;
    return out;
}

std::vector<Problem> checkContent(const ContentSet& set) {
    return Checker(set).run();
}

}  // namespace vz::levelcheck
