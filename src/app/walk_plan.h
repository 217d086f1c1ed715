#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace vz {

// A cell of a board, 1-based as the game counts them.
struct BoardCell {
    int row = 0, column = 0;
    bool operator==(const BoardCell&) const = default;
};

// The shortest walk between two cells of one level, for demos that say where the hero goes
// rather than every arrow key. Only floors, vials, chests (not on level 3: there 28 is the hot
// block) and the false wall are crossed at the plain price; lava, fire and Evil Magic cost so much
// that the walk takes them only when nothing else leads there. Pits, the abyss, ladders, pads, mine
// doors, persons and walls are never crossed; the target itself may be anything. `code` gives the
// board code of a cell. Returns the cells after the start, in order; empty when there is no way (or
// start is the target).
std::vector<BoardCell> PlanWalk(int level, BoardCell from, BoardCell to,
                                const std::function<int(int row, int column)>& code);

}  // namespace vz
