// The region proof: a flood over the walkable cells of the four levels, joined by ladders,
// falls and mine doors, where gates, doors and summoned cells open as the deeds that open
// them are done. It repeats "flood, do every deed now within reach, open what they open"
// until nothing changes, and proves from that: the quest's goals are reached; every door
// opens cells that were out of reach before it; no key lies behind the door it opens; no
// one-way link or sealing event strands the hero; and the coins and vials on the way cover
// what the route spends, even with the worst value of every chest and vein.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "rules.h"

namespace vz::levelcheck {

struct Place {
    int level = 0, row = 0, column = 0;
};
struct Write {
    Place at;
    int code = 0;
};

// How the hero sets a deed going: standing on the cell, walking into it from any side,
// walking north into it (persons, button sets), lighting it with a bolt of the wand from two
// or more cells away in the same view, or being anywhere in its view (reading the Scroll).
enum class Reach { Enter, Bump, North, Wand, InView };
struct Trigger {
    Trigger(Reach how_, Place at_, std::vector<int> codes_ = {})
        : how(how_), at(at_), codes(std::move(codes_)) {}
    Reach how;
    Place at;
    std::vector<int> codes;  // what the cell must hold then (the key, the gate); empty: anything
};

using Deeds = std::set<std::string>;

struct Event {
    std::string name;               // as the summary and the problems call it
    std::string deed;               // what it gives; empty for none
    std::vector<Trigger> triggers;  // all must be within reach
    std::vector<std::string> needs;
    std::vector<std::string> someOf;  // at least someOfCount of these too
    int someOfCount = 0;
    std::string unless;  // a deed that stops it for good (the foe is dead already)
    std::vector<Write> writes;
    int coins = 0;                      // paid when it happens
    int vials = 0;                      // drunk in the fight it stands for
    std::vector<std::string> consumes;  // deeds it takes away (the gem holders take the stones)
    bool forced = false;  // an Enter trigger: the hero cannot walk on past the cell until it fires
    bool seals = false;   // it shuts the hero in where he stands: he must be able to get out
    bool guard = false;   // a door: it must open cells that were out of reach before
    bool risky = false;   // a wrong guess kills (a deadly question): never the only way
};

// Stepping onto `from` while it holds `code` puts the hero on `to` (mine doors).
struct Jump {
    Place from;
    int code = 0;
    Place to;
};
// Stepping onto any `code` of `level` drops the hero onto `landing` (the great abyss).
struct Fall {
    int level = 0, code = 0;
    Place landing;
};
// Where coins or vials lie: `code` on `level` (0: every level), taken by walking onto it or,
// with `bump`, by walking into it. Each is worth worst..best.
struct Source {
    int level = 0, code = 0;
    bool bump = false;
    int worst = 0, best = 0;
    const char* name = "";
};

// A place the hero must be able to come back to once a deed is done (a stolen stone's shelf
// once he carries the stone): no deed, but a way.
struct Refuge {
    std::string what;
    Trigger at;
    std::string after;
};

struct Quest {
    Place start;
    std::vector<std::string> goals;  // deeds the flood must reach
    std::vector<Event> events;
    std::vector<Jump> jumps;
    std::vector<Fall> falls;
    std::vector<Source> coins;
    std::vector<Source> vials;
    int coinMargin = 0;  // coins the worst case must keep over every payment
    int vialMargin = 0;  // vials the placed ones must keep over every fight
    std::vector<Refuge> refuges;
    std::vector<std::string> notes;  // what the model leaves out, printed with the summary
    // Whether the hero can stand on a code, given his deeds (the shovel digs loose rock).
    // Unset: walkable() and not a pit, a pad or an abyss.
    std::function<bool(const Place&, int code, const Deeds&)> passable;
    // Whether a bolt of the wand flies over a code. Unset: floors, hazards, pits and the
    // abyss of level 1.
    std::function<bool(int level, int code)> boltPasses;
};

// The game's own quest: the deeds, doors and fights from the new game to the ending.
const Quest& gameQuest();
// The game quest's events, plus those the button records of a content set make.
Quest questFor(const ContentSet& set);

struct RegionProof {
    std::vector<Problem> problems;     // all of kind Region
    std::vector<std::string> summary;  // what vz_levelcheck prints
    std::vector<std::string> order;    // the deeds in the order they were done
    int rounds = 0;
    int coinsNeeded = 0, coinsWorst = 0, coinsBest = 0;
    int vialsNeeded = 0, vialsPlaced = 0;
    int oneWayLinks = 0, seals = 0;  // how many were proved not to strand the hero
};

RegionProof proveRegions(const ContentSet& set, const Quest& quest);

}  // namespace vz::levelcheck
