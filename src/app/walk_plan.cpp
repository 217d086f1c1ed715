#include "app/walk_plan.h"

#include <array>
#include <queue>
#include <tuple>

namespace vz {
namespace {

constexpr int kRows = 88, kColumns = 104;
constexpr int kNoWay = -1;

// What one step onto a cell of this code costs the walk; kNoWay where he must not go.
int StepCost(int level, int code) {
    switch (code) {
        case 2:   // floor
        case 6:   // black floor
        case 15:  // broken floor
        case 34:  // false wall
        case 51:  // vial
        case 80:  // floor that names the place
            return 1;
        case 28:  // chest, but the hot block on level 3
            return level == 3 ? kNoWay : 1;
        case 17:  // Evil Magic; in the mines a door that takes him elsewhere
            return level == 4 ? kNoWay : 40;
        case 16:  // lava
        case 27:  // fire
            return 30;
        default:
            return kNoWay;
    }
}

}  // namespace

std::vector<BoardCell> PlanWalk(int level, BoardCell from, BoardCell to,
                                const std::function<int(int, int)>& code) {
    auto inside = [](BoardCell c) {
        return c.row >= 1 && c.row <= kRows && c.column >= 1 && c.column <= kColumns;
    };
    if (!inside(from) || !inside(to) || from == to) return {};
    auto index = [](BoardCell c) { return (c.row - 1) * kColumns + (c.column - 1); };
    std::vector<int> dist(kRows * kColumns, 1 << 30);
    std::vector<int> prev(kRows * kColumns, -1);
    using Item = std::tuple<int, int>;  // distance, cell index
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    dist[index(from)] = 0;
    open.emplace(0, index(from));
    constexpr std::array<std::array<int, 2>, 4> kSteps{{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};
    while (!open.empty()) {
        const auto [d, at] = open.top();
        open.pop();
        if (d > dist[at]) continue;
        if (at == index(to)) break;
        const BoardCell here{at / kColumns + 1, at % kColumns + 1};
        for (const auto& s : kSteps) {
            const BoardCell next{here.row + s[0], here.column + s[1]};
            if (!inside(next)) continue;
            const int cost = next == to ? 1 : StepCost(level, code(next.row, next.column));
            if (cost == kNoWay) continue;
            const int n = index(next);
            if (d + cost >= dist[n]) continue;
            dist[n] = d + cost;
            prev[n] = at;
            open.emplace(d + cost, n);
        }
    }
    if (prev[index(to)] < 0) return {};
    std::vector<BoardCell> path;
    for (int at = index(to); at != index(from); at = prev[at])
        path.push_back({at / kColumns + 1, at % kColumns + 1});
    return {path.rbegin(), path.rend()};
}

}  // namespace vz
