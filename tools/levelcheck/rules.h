// The content checker: the boards and data records of a compiled resource set against the
// places and records the game's rules rely on. Every problem is reported, not just the first.
#pragma once

#include <string>
#include <vector>

#include "content_set.h"

namespace vz::levelcheck {

enum class Kind {
    File,        // a content file is missing or has the wrong size
    FixedCell,   // a cell a rule names holds a code the rule cannot work with
    Placement,   // a code stands where it means something unwanted (a gate, pad, place name...)
    Pattern,     // a puzzle starts already solved
    Ladder,      // a ladder leads nowhere, or onto a cell the hero cannot stand on
    Question,    // question points and $QUESn.DAT records
    Sign,        // signs and $TellMe.DAT records
    Buttons,     // button sets and $TrapsN.DAT records
    ViewOrigin,  // a screen position that does not match the view a rule fires in
    Border,      // a walkable cell on the outer edge of a level
    Approach,    // a person or button set whose stand cell is missing or in another view
    MapColour,   // a code used on a level without a colour for the level map
    SoftLock,    // something lets the hero shut himself in for good
    Region,      // the region proof: a goal out of reach, a door bypassed, a strand, a shortfall
};
constexpr int kKindCount = 14;
const char* kindName(Kind kind);

// How firmly a rule holds: Required rules make the game misbehave when broken; Proposal
// rules hold the places the level plan chose (move the table entry when the plan moves);
// Advice rules keep the screen right after a redraw and never fail the check.
enum class Need { Required, Proposal, Advice };

struct Problem {
    Kind kind;
    Need need;
    int level = 0;  // 1-4, kSceneBoard, or 0 when no board is concerned
    int row = 0;    // 0 when no cell is concerned
    int column = 0;
    std::string what;
};

// "level 2 (34,68) cell 3500: ..." or "scene board ..." or just the text.
std::string describe(const Problem& p);

// Codes the hero can enter on a level: floors, hazards he walks into, ladders, pads, chests...
bool walkable(int level, int code);

// One entry of the fixed-cell table. `allowed` lists the codes the cell may hold when the
// level is loaded, separated by '|': a number, "floor" (any walkable code), "wall" (any code
// the hero cannot enter) or "!N" (anything but N).
struct FixedCell {
    int level;
    int row, column;
    const char* allowed;
    const char* what;
    Need need = Need::Required;
};
const std::vector<FixedCell>& fixedCells();
bool allows(const char* allowed, int level, int code);

std::vector<Problem> checkContent(const ContentSet& set);

}  // namespace vz::levelcheck
