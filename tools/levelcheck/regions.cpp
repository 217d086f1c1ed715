/*
 * Proves that a quest can be played through on the level boards by repeated flood fills. From the
 * quest's start cell, each round floods every cell the hero can walk to with the current boards
 * and deeds. It then fires every event whose deeds allow it and whose triggers lie within that
 * reach, applying the event's board writes and deed. Prover holds the quest, the starting boards
 * and the jump table, and run drives the rounds until one fires nothing. Along the way, each
 * one-way landing and sealing event is checked for a way back to the start, and payments, guards,
 * consumed deeds, refuges, goals and risky routes yield problems and summary lines.
 */
#include "regions.h"

#include <algorithm>
#include <array>
#include <deque>
#include <map>

namespace vz::levelcheck {

namespace {

// Every cell of every level gets one node number; flood keeps one reached flag per node.
constexpr int kNodes = kLevels * kCells;

// Node numbers are zero-based and level-major: with cell numbers counting from 1, as the +1 in
// placeOf implies, cell 1 of level 1 is node 0 and cell 1 of level 2 is node kCells.
int node(int level, int row, int column) {
    return (level - 1) * kCells + cellNumber(row, column) - 1;
}
int node(const Place& p) {
    return node(p.level, p.row, p.column);
}
// Inverse of node: the quotient gives the level, and the remainder plus one gives the cell number
// that rowOf and columnOf turn back into a position.
Place placeOf(int n) {
    const int cell = n % kCells + 1;
    return {n / kCells + 1, rowOf(cell), columnOf(cell)};
}
bool onBoard(int row, int column) {
    return row >= 1 && row <= kRows && column >= 1 && column <= kColumns;
}
// True when both cells fall in the same 11-row by 13-column block; rows 1 to 11 form block 0 and
// rows 12 to 22 block 1, so (11,5) and (12,5) are in different views.
bool sameView(int r1, int c1, int r2, int c2) {
    return (r1 - 1) / 11 == (r2 - 1) / 11 && (c1 - 1) / 13 == (c2 - 1) / 13;
}

std::string placeText(const Place& p) {
    return "level " + std::to_string(p.level) + " (" + std::to_string(p.row) + "," +
           std::to_string(p.column) + ")";
}

// A ladder keeps the row and column: 44 leads from level n to n + 1, 43 from level 2 to
// level 1 and from levels 3 and 4 to level 2.
int ladderTarget(int level, int code) {
    // Zero means the cell leads nowhere: 44 on level 4 or above has no target.
    if (code == 44) return level <= 3 ? level + 1 : 0;
    // 43 does nothing on level 1, and on every level from 3 upwards it leads to level 2.
    if (code == 43) return level == 1 ? 0 : level == 2 ? 1 : 2;
    return 0;
}

// Row and column offsets of the four orthogonal neighbours; flood, Bump and Wand all walk these.
constexpr std::array<std::array<int, 2>, 4> kSteps = {{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};

// The boards as the deeds have left them.
struct World {
    // Both arrays are indexed by level number, so index 0 is unused and level 1 lives in
    // boards[1].
    std::array<Board, kLevels + 1> boards{};
    std::array<bool, kLevels + 1> present{};
    // A level without a board reads as code 1 in every cell.
    int at(const Place& p) const {
        return present[static_cast<std::size_t>(p.level)]
                   ? boards[static_cast<std::size_t>(p.level)].at(p.row, p.column)
                   : 1;
    }
    // Writes naming a level or cell outside the boards are dropped instead of indexing out of
    // range.
    void write(const Write& w) {
        if (w.at.level >= 1 && w.at.level <= kLevels && onBoard(w.at.row, w.at.column))
            boards[static_cast<std::size_t>(w.at.level)].set(w.at.row, w.at.column, w.code);
    }
};

struct Flooded {
    // One flag per node, set to 1 once the hero can stand there.
    std::vector<char> reached = std::vector<char>(kNodes, 0);
    std::vector<std::pair<int, int>> jumps;  // (the cell stepped onto, where he lands)
};

// Keeps the quest by reference, and jumpAt_ points into quest_.jumps, so the Quest must outlive
// the Prover; proof_ gathers problems and summary lines as run goes and is moved out at the end.
class Prover {
  public:
    // Copies only the boards the content set has and marks those levels present; run proves
    // nothing when any level is missing.
    Prover(const ContentSet& set, const Quest& quest) : quest_(quest) {
        for (int level = 1; level <= kLevels; ++level)
            if (const auto& b = set.boards[static_cast<std::size_t>(level)]) {
                start_.boards[static_cast<std::size_t>(level)] = *b;
                start_.present[static_cast<std::size_t>(level)] = true;
            }
        // Indexes the quest's jumps by the node they start from; two jumps from the same cell
        // leave only the later one in the map.
        for (const auto& j : quest_.jumps) jumpAt_[node(j.from)] = &j;
    }

    RegionProof run();

  private:
    // Quest callbacks, when set, replace the built-in rules; otherwise a cell is passable when
    // walkable allows its code and the code is not 26, 64 or 8.
    bool passable(const Place& p, int code, const Deeds& deeds) const {
        if (quest_.passable) return quest_.passable(p, code, deeds);
        return walkable(p.level, code) && code != 26 && code != 64 && code != 8;
    }
    // Whether a wand bolt travels through a cell holding this code; a Wand trigger stops looking
    // along a line at the first cell where this is false.
    bool boltPasses(int level, int code) const {
        if (quest_.boltPasses) return quest_.boltPasses(level, code);
        switch (code) {
            case 2:
            case 6:
            case 15:
            case 16:
            case 17:
            case 19:
            case 26:
                return true;
            case 8:  // the great abyss of level 1; elsewhere 8 is a panic button
                return level == 1;
            default:
                return false;
        }
    }

    // Where stepping onto p (holding code) puts the hero: p itself, a landing elsewhere, or
    // nowhere (-1) when he cannot step there.
    int stepOnto(const World& w, const Place& p, int code, const Deeds& deeds, bool& jumped) const {
        // Reset first so the caller's flag from an earlier step cannot leak into a plain step.
        jumped = false;
        // Ladders come first: the landing is the same row and column on the target level, and it
        // counts when it is passable or is itself a ladder, so stacked ladders chain. jumped is
        // set even when the landing is refused; flood reads it only for a non-negative result.
        if (const int target = ladderTarget(p.level, code);
            target && w.present[static_cast<std::size_t>(target)]) {
            const Place landing{target, p.row, p.column};
            const int there = w.at(landing);
            jumped = true;
            return passable(landing, there, deeds) || ladderTarget(target, there) ? node(landing)
                                                                                  : -1;
        }
        // A ladder code whose target is nowhere or has no board blocks the step.
        if (code == 43 || code == 44) return -1;
        // Falls match a code anywhere on their level, while jumps below match one exact cell and
        // its current code, so rewriting a jump cell's code stops the jump.
        for (const auto& f : quest_.falls)
            if (f.level == p.level && f.code == code) {
                jumped = true;
                return node(f.landing);
            }
        if (auto it = jumpAt_.find(node(p)); it != jumpAt_.end() && it->second->code == code) {
            jumped = true;
            return node(it->second->to);
        }
        return passable(p, code, deeds) ? node(p) : -1;
    }

    // Breadth-first search over nodes from the seeds. A node in stops is reached but not expanded:
    // the hero stands there for a forced event and cannot walk past it. Seeds are marked reached
    // without any passable check. Each ladder, fall or jump edge taken appends to jumps, so the
    // same landing can appear several times.
    Flooded flood(const World& w, const Deeds& deeds, const std::vector<int>& seeds,
                  const std::vector<char>& stops) const {
        Flooded f;
        std::deque<int> queue;
        // A seed listed twice is queued only once.
        for (int s : seeds)
            if (!f.reached[static_cast<std::size_t>(s)]) {
                f.reached[static_cast<std::size_t>(s)] = 1;
                queue.push_back(s);
            }
        while (!queue.empty()) {
            const int n = queue.front();
            queue.pop_front();
            if (stops[static_cast<std::size_t>(n)]) continue;
            const Place here = placeOf(n);
            for (const auto& [dr, dc] : kSteps) {
                const Place next{here.level, here.row + dr, here.column + dc};
                if (!onBoard(next.row, next.column)) continue;
                bool jumped = false;
                // Neighbours are judged by the code the board holds now, so events that rewrite
                // cells change later floods.
                const int to = stepOnto(w, next, w.at(next), deeds, jumped);
                if (to < 0) continue;
                if (jumped) f.jumps.emplace_back(node(next), to);
                if (!f.reached[static_cast<std::size_t>(to)]) {
                    f.reached[static_cast<std::size_t>(to)] = 1;
                    queue.push_back(to);
                }
            }
        }
        return f;
    }

    // The bounds test comes first so off-board neighbours of edge cells can be asked about without
    // computing a node for them.
    bool reached(const Flooded& f, int level, int row, int column) const {
        return onBoard(row, column) &&
               f.reached[static_cast<std::size_t>(node(level, row, column))];
    }

    // A trigger with codes fires only while its cell still holds one of them, so rewriting that
    // cell can switch an event off. Otherwise the Reach kind picks which reached cells count; an
    // unknown kind gives false.
    bool triggered(const Trigger& t, const World& w, const Flooded& f) const {
        const Place& p = t.at;
        if (!t.codes.empty() && std::find(t.codes.begin(), t.codes.end(), w.at(p)) == t.codes.end())
            return false;
        switch (t.how) {
            case Reach::Enter:
                return reached(f, p.level, p.row, p.column);
            // North counts the cell just south of the trigger (row + 1), the same cell standPlace
            // returns.
            case Reach::North:
                return reached(f, p.level, p.row + 1, p.column);
            case Reach::Bump:
                return std::any_of(kSteps.begin(), kSteps.end(), [&](const auto& s) {
                    return reached(f, p.level, p.row + s[0], p.column + s[1]);
                });
            // Looking out from the target in each direction inside its view, a reached cell at
            // distance 2 or more counts when every cell before it lets the bolt pass. E.g. target
            // (5,5), (5,6) and (5,7) passing bolts, (5,8) reached: true at k = 3. The reach test
            // precedes the bolt test, so the hero's own cell need not pass bolts.
            case Reach::Wand:
                for (const auto& [dr, dc] : kSteps)
                    for (int k = 1;; ++k) {
                        const int r = p.row + k * dr, c = p.column + k * dc;
                        if (!onBoard(r, c) || !sameView(r, c, p.row, p.column)) break;
                        if (k >= 2 && reached(f, p.level, r, c)) return true;
                        if (!boltPasses(p.level, w.at({p.level, r, c}))) break;
                    }
                return false;
            case Reach::InView: {
                // r0 and c0 are the top-left of the target's block: row 15, column 30 give r0 = 12
                // and c0 = 27. The loops are clipped at the board edge.
                const int r0 = 1 + 11 * ((p.row - 1) / 11), c0 = 1 + 13 * ((p.column - 1) / 13);
                for (int r = r0; r < r0 + 11 && r <= kRows; ++r)
                    for (int c = c0; c < c0 + 13 && c <= kColumns; ++c)
                        if (reached(f, p.level, r, c)) return true;
                return false;
            }
        }
        return false;
    }

    // Whether the deeds let an event happen; a deed already done is not done again by
    // another of its events.
    bool deedsAllow(const Event& e, const Deeds& deeds) const {
        // An unless deed blocks the event outright, and an event whose own deed is already held is
        // spent.
        if (!e.unless.empty() && deeds.count(e.unless)) return false;
        if (!e.deed.empty() && deeds.count(e.deed)) return false;
        for (const auto& n : e.needs)
            if (!deeds.count(n)) return false;
        // At least someOfCount of the someOf deeds must be held; with an empty list this passes
        // only when someOfCount is 0 or less.
        const auto some = std::count_if(e.someOf.begin(), e.someOf.end(),
                                        [&](const std::string& d) { return deeds.count(d) > 0; });
        return some >= e.someOfCount;
    }
    // Every trigger must hold at once; an event with no triggers counts as within reach.
    bool within(const Event& e, const World& w, const Flooded& f) const {
        return std::all_of(e.triggers.begin(), e.triggers.end(),
                           [&](const Trigger& t) { return triggered(t, w, f); });
    }
    // Where the hero stands when an event fires.
    static Place standPlace(const Event& e) {
        // Only the first trigger decides the stand cell; for North it is the cell south of it,
        // matching triggered.
        const Trigger& t = e.triggers.front();
        return t.how == Reach::North ? Place{t.at.level, t.at.row + 1, t.at.column} : t.at;
    }

    // Marks the first trigger cell of each forced event that has not fired yet but could fire now,
    // so flood halts there instead of letting the hero walk past.
    std::vector<char> stopsFor(const std::vector<char>& fired, const Deeds& deeds) const {
        std::vector<char> stops(kNodes, 0);
        for (std::size_t i = 0; i < quest_.events.size(); ++i) {
            const Event& e = quest_.events[i];
            if (e.forced && !fired[i] && deedsAllow(e, deeds))
                stops[static_cast<std::size_t>(node(e.triggers.front().at))] = 1;
        }
        return stops;
    }

    // From `from`, with these deeds and boards, can the hero get back to the start, doing
    // whatever he can do on the way (a fight, a key)?
    // `needed` lists what he did on the way, when he had to.
    bool getsBack(int from, Deeds deeds, World w, std::vector<char> fired,
                  std::vector<std::string>& needed) const {
        // Deeds, boards and fired flags are taken by value, so trying a way back never changes the
        // caller's state. The flood starts from `from` alone; sealing events add their stand cell
        // as further seeds, as in run.
        std::vector<int> seeds{from};
        const int home = node(quest_.start);
        // needed lists every event fired on the way, in firing order; getsBackNeeding trims it.
        needed.clear();
        // Each pass floods, succeeds as soon as the start node is reached, and otherwise fires
        // every event now possible. A pass firing nothing ends in failure, so there are at most
        // one more passes than events.
        for (;;) {
            const Flooded f = flood(w, deeds, seeds, stopsFor(fired, deeds));
            if (f.reached[static_cast<std::size_t>(home)]) return true;
            bool any = false;
            for (std::size_t i = 0; i < quest_.events.size(); ++i) {
                const Event& e = quest_.events[i];
                if (fired[i] || !deedsAllow(e, deeds) || !within(e, w, f)) continue;
                fired[i] = 1;
                any = true;
                needed.push_back(e.name);
                for (const auto& wr : e.writes) w.write(wr);
                if (!e.deed.empty()) deeds.insert(e.deed);
                if (e.seals) seeds.push_back(node(standPlace(e)));
            }
            if (!any) return false;
        }
    }

    // Like getsBack, but `needed` keeps only what the way back cannot do without: of the
    // deeds done on the way, each is left out in turn (no other deed standing in for it) and
    // stays out when he still gets back.
    bool getsBackNeeding(int from, const Deeds& deeds, const World& w,
                         const std::vector<char>& fired, std::vector<std::string>& needed) const {
        // This full run proves that some way back exists and lists the candidate events.
        if (!getsBack(from, deeds, w, fired, needed)) return false;
        // Every event not in needed is marked fired, which disables it, so no unneeded event can
        // stand in for one being left out.
        std::vector<char> only = fired;
        for (std::size_t i = 0; i < quest_.events.size(); ++i)
            if (std::find(needed.begin(), needed.end(), quest_.events[i].name) == needed.end())
                only[i] = 1;
        std::vector<std::string> kept, ignored;
        // Greedy in the order of needed: an event that can be dropped stays dropped for the later
        // trials. The result is a minimal set, not necessarily the smallest. Events sharing a name
        // are dropped together.
        for (const auto& name : needed) {
            std::vector<char> trial = only;
            for (std::size_t i = 0; i < quest_.events.size(); ++i)
                if (quest_.events[i].name == name) trial[i] = 1;
            if (getsBack(from, deeds, w, trial, ignored))
                only = trial;
            else
                kept.push_back(name);
        }
        needed = kept;
        return true;
    }

    // The quest replayed without one deed, up to the moment the hero first stands on
    // `landing` (a node) or sets off the event `target`: what he holds and how the boards
    // stand then. False when he never gets there without it.
    struct Moment {
        // A snapshot of replay state, enough to resume getsBack from that moment.
        Deeds deeds;
        World w;
        std::vector<char> fired;
    };
    // With neither a landing nor a target, it runs to the end and returns the last moment.
    bool reachWithout(const std::string& skip, int landing, int target, Moment& m,
                      bool skipRisky = false) const {
        // Replays from the start the way run does, except that events giving the skipped deed, and
        // risky events when skipRisky is set, never fire.
        World w = start_;
        Deeds deeds;
        std::vector<char> fired(quest_.events.size(), 0);
        std::vector<int> seeds{node(quest_.start)};
        for (;;) {
            const Flooded f = flood(w, deeds, seeds, stopsFor(fired, deeds));
            // The landing is tested right after each flood, before any event of that pass fires.
            if (landing >= 0 && f.reached[static_cast<std::size_t>(landing)]) {
                m = {deeds, w, fired};
                return true;
            }
            bool any = false;
            for (std::size_t i = 0; i < quest_.events.size(); ++i) {
                const Event& e = quest_.events[i];
                if (fired[i] || (!skip.empty() && e.deed == skip) || (skipRisky && e.risky) ||
                    !deedsAllow(e, deeds) || !within(e, w, f))
                    continue;
                fired[i] = 1;
                any = true;
                for (const auto& wr : e.writes) w.write(wr);
                if (!e.deed.empty()) deeds.insert(e.deed);
                if (e.seals) seeds.push_back(node(standPlace(e)));
                // The target ends the replay right after it fires, before later events of the same
                // pass.
                if (static_cast<int>(i) == target) {
                    m = {deeds, w, fired};
                    return true;
                }
            }
            // When nothing more fires, the state is still handed back, but success needs no
            // landing and no target. So reachWithout with -1 and -1 returns true and leaves the
            // final state in m.
            if (!any) {
                m = {deeds, w, fired};
                return landing < 0 && target < 0;
            }
        }
    }

    // The way back from `from` needed these deeds; what they ask for that the hero held
    // already (a tool) he may have left behind on the way there, if the way there does not
    // need it. Returns the first such tool without which he cannot get back, or "".
    std::string toolLeftBehind(int from, const std::vector<std::string>& needed, const Deeds& held,
                               int landing, int target) const {
        // The candidates are the needs of the way-back events that the hero already held before
        // starting back, taken in set order.
        std::set<std::string> tools;
        for (const auto& e : quest_.events)
            if (std::find(needed.begin(), needed.end(), e.name) != needed.end())
                for (const auto& n : e.needs)
                    if (held.count(n)) tools.insert(n);
        // Each tool is tested by replaying without the events giving it. If that replay still
        // reaches the landing or target, the way there did without the tool. If he then cannot get
        // back, the tool is returned. A replay that never gets there means the way there needs the
        // tool, so it is not reported.
        for (const auto& tool : tools) {
            Moment m;
            std::vector<std::string> ignored;
            if (reachWithout(tool, landing, target, m) &&
                !getsBack(from, m.deeds, m.w, m.fired, ignored))
                return tool;
        }
        return "";
    }

    // Sums the yield of sources within reach, reading each cell's current code. A bump source
    // counts when any neighbour is reached, any other when the cell itself is. A source with level
    // 0 matches every level. best picks each source's best or worst yield, and a cell matching
    // several sources adds each.
    int countSources(const std::vector<Source>& sources, const World& w, const Flooded& f,
                     bool best) const {
        int total = 0;
        for (int n = 0; n < kNodes; ++n) {
            const Place p = placeOf(n);
            // Levels without a starting board are skipped.
            if (!start_.present[static_cast<std::size_t>(p.level)]) continue;
            // Coins and vials count where the boards first held them or a deed put them.
            const int code = w.at(p);
            for (const auto& s : sources) {
                if ((s.level && s.level != p.level) || s.code != code) continue;
                const bool got = s.bump ? triggered({Reach::Bump, p}, w, f)
                                        : f.reached[static_cast<std::size_t>(n)] != 0;
                if (got) total += best ? s.best : s.worst;
            }
        }
        return total;
    }

    // Every problem this file raises is a required region problem tied to a place.
    void problem(const Place& at, std::string what) {
        proof_.problems.push_back(
            {Kind::Region, Need::Required, at.level, at.row, at.column, std::move(what)});
    }

    void explainUnreached(const World& w, const Deeds& deeds, const std::vector<char>& fired,
                          const std::vector<int>& seeds);

    const Quest& quest_;
    World start_;
    std::map<int, const Jump*> jumpAt_;
    RegionProof proof_;
};

// Joins with ", "; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& s : items) out += (out.empty() ? "" : ", ") + s;
    return out;
}

RegionProof Prover::run() {
    // Any level without a board ends the proof at once, with a single summary line and no
    // problems.
    for (int level = 1; level <= kLevels; ++level)
        if (!start_.present[static_cast<std::size_t>(level)]) {
            proof_.summary.push_back("region proof: level " + std::to_string(level) +
                                     " is missing, nothing to prove");
            return proof_;
        }
    World w = start_;
    Deeds deeds;
    std::vector<char> fired(quest_.events.size(), 0);
    // The round in which each event fired; the consumes check needs to tell this round's events
    // from older ones.
    std::vector<int> firedIn(quest_.events.size(), 0);
    std::vector<int> seeds{node(quest_.start)};
    // Landing nodes whose way back has already been proved.
    std::set<int> checkedLanding;
    // The previous round's reached flags, for counting new cells per level.
    std::vector<char> before(kNodes, 0);
    int coinsSpent = 0, vialsSpent = 0;
    // Smallest leftover after any payment, starting huge so the first payment sets it;
    // coinTightest and vialTightest name the event that left it.
    int coinSlack = 1 << 30, vialSlack = 1 << 30;
    std::string coinTightest, vialTightest;
    // Payments that could not be made; cleared every round, so after the loop it holds only the
    // last round's.
    std::vector<std::pair<Place, std::string>> shortOf;
    std::vector<char> refugeReached(quest_.refuges.size(), 0);
    std::vector<std::string> ways;  // the one-way links and seals, and what gets him back

    // Each round floods from the current seeds, checks what the flood opened, then fires every
    // possible event in table order; the first round that fires nothing ends the loop.
    for (int round = 1;; ++round) {
        const std::vector<char> stops = stopsFor(fired, deeds);
        const Flooded f = flood(w, deeds, seeds, stops);
        proof_.rounds = round;
        // A refuge counts once its after deed is held and its trigger is met in some round from
        // then on.
        for (std::size_t r = 0; r < quest_.refuges.size(); ++r)
            if (deeds.count(quest_.refuges[r].after) && triggered(quest_.refuges[r].at, w, f))
                refugeReached[r] = 1;
        // Worst-case coins and vials within this round's reach; payments are checked against these
        // minus what was spent already.
        const int coinsWorst = countSources(quest_.coins, w, f, false);
        const int vialsPlaced = countSources(quest_.vials, w, f, false);
        proof_.coinsWorst = coinsWorst;
        proof_.coinsBest = countSources(quest_.coins, w, f, true);
        proof_.vialsPlaced = vialsPlaced;

        // Each one-way link is proved the first time it is within reach: later the hero
        // only holds more deeds and finds more doors open.
        for (const auto& [from, to] : f.jumps) {
            // Each landing is checked once, whichever cell leads onto it.
            if (checkedLanding.count(to)) continue;
            checkedLanding.insert(to);
            ++proof_.oneWayLinks;
            std::vector<std::string> needed;
            // Judged with the deeds, boards and fired flags at the start of this round. Three
            // outcomes: no way back at all, a way back needing a tool the way here did without, or
            // a summary line listing the deeds the way back needs.
            if (!getsBackNeeding(to, deeds, w, fired, needed))
                problem(placeOf(from), "stepping here lands on " + placeText(placeOf(to)) +
                                           ", from where the hero cannot get back to the start "
                                           "with the deeds done by then");
            else if (const std::string tool = toolLeftBehind(to, needed, deeds, to, -1);
                     !tool.empty())
                problem(placeOf(from), "stepping here lands on " + placeText(placeOf(to)) +
                                           ", from where the hero cannot get back without " + tool +
                                           ", which the way here does not need");
            else if (!needed.empty())
                ways.push_back("  one way: " + placeText(placeOf(from)) + " lands on " +
                               placeText(placeOf(to)) + "; back after " + joined(needed));
        }

        // New cells per level against the previous flood; node n lies on level n / kCells + 1.
        std::array<int, kLevels + 1> fresh{};
        for (int n = 0; n < kNodes; ++n)
            if (f.reached[static_cast<std::size_t>(n)] && !before[static_cast<std::size_t>(n)])
                ++fresh[static_cast<std::size_t>(n / kCells + 1)];
        before = f.reached;

        std::vector<std::string> done;
        shortOf.clear();
        // Events fire in table order, each seeing the writes and deeds of those before it, yet all
        // are judged against this round's flood f.
        for (std::size_t i = 0; i < quest_.events.size(); ++i) {
            const Event& e = quest_.events[i];
            if (fired[i] || !deedsAllow(e, deeds) || !within(e, w, f)) continue;
            const Place at = e.triggers.front().at;
            // With 50 coins at worst within reach and 30 paid, an event asking 25 is short, since
            // 25 > 20, and does not fire this round.
            if (e.coins > coinsWorst - coinsSpent) {
                shortOf.emplace_back(
                    at, e.name + " asks " + std::to_string(e.coins) +
                            " coins; the chests and veins within reach hold at worst " +
                            std::to_string(coinsWorst) + ", " + std::to_string(coinsSpent) +
                            " of them paid already");
                continue;
            }
            // Vials follow the same rule against the vials within reach.
            if (e.vials > vialsPlaced - vialsSpent) {
                shortOf.emplace_back(at, e.name + " takes " + std::to_string(e.vials) +
                                             " vials; the vials within reach number " +
                                             std::to_string(vialsPlaced) + ", " +
                                             std::to_string(vialsSpent) + " of them drunk already");
                continue;
            }
            // What it takes away must no longer be wanted by a deed still to do, or one done
            // only in this round (the hero may come here first).
            for (const auto& gone : e.consumes)
                for (std::size_t j = 0; j < quest_.events.size(); ++j)
                    if (j != i && (!fired[j] || firedIn[j] == round) &&
                        std::find(quest_.events[j].needs.begin(), quest_.events[j].needs.end(),
                                  gone) != quest_.events[j].needs.end())
                        problem(at, e.name + " takes " + gone + " while " + quest_.events[j].name +
                                        " still needs it");
            // A guard must open something: the flood is rerun with and without its writes and
            // deed, and the cells it writes itself do not count as gained.
            if (e.guard) {
                World opened = w;
                for (const auto& wr : e.writes) opened.write(wr);
                Deeds more = deeds;
                if (!e.deed.empty()) more.insert(e.deed);
                // now is recomputed instead of reusing f, since events earlier in this round may
                // already have changed w and deeds.
                const Flooded now = flood(w, deeds, seeds, stops);
                const Flooded after = flood(opened, more, seeds, stops);
                std::set<int> written;
                for (const auto& wr : e.writes) written.insert(node(wr.at));
                int gained = 0;
                for (int n = 0; n < kNodes; ++n)
                    if (after.reached[static_cast<std::size_t>(n)] &&
                        !now.reached[static_cast<std::size_t>(n)] && !written.count(n))
                        ++gained;
                // A door may lead to nothing but an item: then the item comes within reach.
                for (std::size_t j = 0; j < quest_.events.size() && gained == 0; ++j)
                    if (j != i && !fired[j] && within(quest_.events[j], opened, after) &&
                        !within(quest_.events[j], w, now))
                        ++gained;
                if (gained == 0)
                    problem(at, e.name +
                                    " opens nothing new: what lies behind it is within reach "
                                    "without it");
            }
            // Firing marks the event, records its round and applies its writes and deed to the
            // running state.
            fired[i] = 1;
            firedIn[i] = round;
            for (const auto& wr : e.writes) w.write(wr);
            if (!e.deed.empty()) deeds.insert(e.deed);
            if (e.coins) {
                // Worst-case leftover after this payment: 50 at worst, 10 paid and 30 asked leave
                // a slack of 10; the smallest slack is checked against the margin after the loop.
                const int slack = coinsWorst - coinsSpent - e.coins;
                if (slack < coinSlack) coinSlack = slack, coinTightest = e.name;
                coinsSpent += e.coins;
            }
            if (e.vials) {
                const int slack = vialsPlaced - vialsSpent - e.vials;
                if (slack < vialSlack) vialSlack = slack, vialTightest = e.name;
                vialsSpent += e.vials;
            }
            // A sealing event shuts the hero in at its stand cell, which becomes a flood seed. The
            // way out is proved like a one-way landing, with the event itself as the replay target
            // of toolLeftBehind.
            if (e.seals) {
                ++proof_.seals;
                const int stand = node(standPlace(e));
                seeds.push_back(stand);
                std::vector<std::string> needed;
                if (!getsBackNeeding(stand, deeds, w, fired, needed))
                    problem(at, e.name +
                                    " shuts the hero in, and he cannot get back to the start with "
                                    "the deeds done by then");
                else if (const std::string tool =
                             toolLeftBehind(stand, needed, deeds, -1, static_cast<int>(i));
                         !tool.empty())
                    problem(at, e.name + " shuts the hero in; he cannot get out without " + tool +
                                    ", which the way here does not need");
                else if (!needed.empty())
                    ways.push_back("  sealed: " + e.name + "; out after " + joined(needed));
            }
            done.push_back(e.name);
            proof_.order.push_back(e.name);
        }

        std::string cells;
        for (int level = 1; level <= kLevels; ++level)
            if (fresh[static_cast<std::size_t>(level)])
                cells += " L" + std::to_string(level) + " " +
                         std::to_string(fresh[static_cast<std::size_t>(level)]);
        proof_.summary.push_back("  round " + std::to_string(round) + ":" +
                                 (cells.empty() ? " no new cells" : cells) +
                                 (done.empty() ? "" : "; done: " + joined(done)));
        // Nothing fired means no write, deed, seed or stop changed, so another flood could not
        // grow.
        if (done.empty()) break;
    }

    // Only the last round's shortages remain, those of events that were never paid for.
    for (const auto& [at, what] : shortOf) problem(at, what);
    // A refuge is a problem only if its after deed was done and it never came within reach
    // afterwards.
    for (std::size_t r = 0; r < quest_.refuges.size(); ++r)
        if (!refugeReached[r] && deeds.count(quest_.refuges[r].after))
            problem(
                quest_.refuges[r].at.at,
                quest_.refuges[r].what + " is never within reach after " + quest_.refuges[r].after);
    proof_.coinsNeeded = coinsSpent;
    proof_.vialsNeeded = vialsSpent;
    // Each missing goal is reported at the start cell, then explainUnreached looks for the cause.
    bool allGoals = true;
    for (const auto& g : quest_.goals)
        if (!deeds.count(g)) {
            allGoals = false;
            problem(quest_.start, "the quest never reaches " + g);
        }
    if (!allGoals) explainUnreached(w, deeds, fired, seeds);
    // Nothing the hero can die of by a wrong guess (a deadly question) may be the only way.
    std::vector<std::string> risky;
    // With every goal reached and some risky event fired, the whole quest is replayed without
    // risky events; any goal that replay misses was reached only through them.
    for (std::size_t i = 0; i < quest_.events.size(); ++i)
        if (fired[i] && quest_.events[i].risky) risky.push_back(quest_.events[i].name);
    if (allGoals && !risky.empty()) {
        Moment safe;
        reachWithout("", -1, -1, safe, true);
        for (const auto& g : quest_.goals)
            if (!safe.deeds.count(g))
                problem(quest_.start, "the quest reaches " + g + " only by " + joined(risky) +
                                          ", where a wrong answer kills");
    }
    // coinsSpent excludes the case with no payment, where coinSlack still holds its huge start
    // value.
    if (coinsSpent && coinSlack < quest_.coinMargin)
        problem(quest_.start, "coins: at " + coinTightest + " the worst case keeps only " +
                                  std::to_string(coinSlack) +
                                  " coins over the payment, less than " + "the margin of " +
                                  std::to_string(quest_.coinMargin));
    if (vialsSpent && vialSlack < quest_.vialMargin)
        problem(quest_.start, "vials: at " + vialTightest + " only " + std::to_string(vialSlack) +
                                  " placed vials are left over, less than the margin of " +
                                  std::to_string(quest_.vialMargin));

    // These header lines go in front of the round lines already in the summary.
    std::vector<std::string> head = {
        "region proof: " + std::to_string(proof_.rounds) + " rounds from the start " +
            placeText(quest_.start) + ", " + std::to_string(proof_.order.size()) + " deeds done" +
            (allGoals ? ", every goal reached (" + joined(quest_.goals) + ")" : ", GOALS MISSED"),
    };
    for (const auto& note : quest_.notes) head.push_back("  note: " + note);
    if (coinsSpent)
        head.push_back("  coins: the route pays " + std::to_string(coinsSpent) +
                       "; the chests and veins on it hold " + std::to_string(proof_.coinsWorst) +
                       " at worst (" + std::to_string(proof_.coinsBest) +
                       " at best); the tightest payment, " + coinTightest + ", leaves " +
                       std::to_string(coinSlack) +
                       " at worst (margin asked: " + std::to_string(quest_.coinMargin) + ")");
    if (vialsSpent)
        head.push_back("  vials: the fights take " + std::to_string(vialsSpent) + "; " +
                       std::to_string(proof_.vialsPlaced) +
                       " placed vials are within reach; the tightest fight, " + vialTightest +
                       ", leaves " + std::to_string(vialSlack) +
                       " (margin asked: " + std::to_string(quest_.vialMargin) + ")");
    head.push_back("  one-way links proved: " + std::to_string(proof_.oneWayLinks) +
                   " landings and " + std::to_string(proof_.seals) +
                   " sealing deeds, each with a way back to the start");
    head.insert(head.end(), ways.begin(), ways.end());
    head.push_back("  the rounds (new cells per level, then what the hero can do by then):");
    proof_.summary.insert(proof_.summary.begin(), head.begin(), head.end());
    // proveRegions builds a fresh Prover for each call, so moving proof_ out leaves nothing behind
    // to reuse.
    return std::move(proof_);
}

// Says why a goal stays out of reach: a door whose key lies behind it, or a deed whose place
// the flood never came near.
void Prover::explainUnreached(const World& w, const Deeds& deeds, const std::vector<char>& fired,
                              const std::vector<int>& seeds) {
    // Recomputes the flood of the final state, so the checks below see exactly where the rounds
    // stopped.
    const std::vector<char> stops = stopsFor(fired, deeds);
    const Flooded f = flood(w, deeds, seeds, stops);
    // The first step of the quest (in the table's order) that waits for no deed and yet
    // never comes within reach: what is walled off, cut off by a one-way passage or left
    // only behind a deadly question. The steps after it wait for it.
    for (std::size_t i = 0; i < quest_.events.size(); ++i) {
        const Event& e = quest_.events[i];
        // Only the first such event is reported, pointing at its first unmet trigger, or at its
        // first trigger when each one holds alone.
        if (fired[i] || e.deed.empty() || !deedsAllow(e, deeds) || within(e, w, f)) continue;
        const Trigger* away = &e.triggers.front();
        for (const auto& t : e.triggers)
            if (!triggered(t, w, f)) {
                away = &t;
                break;
            }
        problem(away->at, "the first step that cannot be reached: " + e.name + " (giving " +
                              e.deed + "); no walkable way from the new-game cell " +
                              placeText(quest_.start) + " comes within reach of " +
                              placeText(away->at) + " with every deed done before it");
        break;
    }
    // Second pass: door events with writes, not yet fired and not barred by unless, within reach
    // but lacking some needs.
    for (std::size_t i = 0; i < quest_.events.size(); ++i) {
        const Event& e = quest_.events[i];
        if (fired[i] || e.writes.empty() || (!e.unless.empty() && deeds.count(e.unless))) continue;
        std::vector<std::string> missing;
        for (const auto& n : e.needs)
            if (!deeds.count(n)) missing.push_back(n);
        if (missing.empty() || !within(e, w, f)) continue;
        // Open the door as if the key were held, and look for the key behind it.
        World opened = w;
        for (const auto& wr : e.writes) opened.write(wr);
        Deeds more = deeds;
        more.insert(missing.begin(), missing.end());
        // Floods as if the door were open and its missing needs held.
        const Flooded behind = flood(opened, more, seeds, stops);
        for (const auto& key : missing)
            for (std::size_t j = 0; j < quest_.events.size(); ++j) {
                const Event& k = quest_.events[j];
                if (fired[j] || k.deed != key) continue;
                // A key is blamed when its event comes within reach only behind the opened door.
                if (within(k, opened, behind) && !within(k, w, f))
                    problem(k.triggers.front().at,
                            key + " lies behind " + e.name + ", the door it opens");
            }
    }
    // Third pass: events within reach whose deed is not yet held but whose needs are incomplete.
    // Only missing needs are listed, not unmet someOf counts.
    for (std::size_t i = 0; i < quest_.events.size(); ++i) {
        const Event& e = quest_.events[i];
        if (fired[i] || e.deed.empty() || deeds.count(e.deed)) continue;
        if (!within(e, w, f)) continue;
        std::vector<std::string> missing;
        for (const auto& n : e.needs)
            if (!deeds.count(n)) missing.push_back(n);
        if (!missing.empty())
            problem(e.triggers.front().at,
                    e.name + " is within reach but waits for " + joined(missing));
    }
}

}  // namespace

// Builds a Prover for this content set and quest and runs it once; the Prover holds its reference
// to quest only for the length of this call.
RegionProof proveRegions(const ContentSet& set, const Quest& quest) {
    return Prover(set, quest).run();
}

}  // namespace vz::levelcheck
