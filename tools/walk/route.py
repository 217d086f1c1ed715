#!/usr/bin/env python3
"""Plans the arrow keys of a walk on the boards of a state dump (`--state-out`, or a demo's
`dump`), for writing walkthrough demos by hand.

  route.py STATE.json ROW,COLUMN [--bump DIR] [--allow CODE,...] [--avoid CODE,...]

Walks from the hero's cell to ROW,COLUMN on his level, through cells he can enter, and prints
demo lines (`key Up x3`). With --bump the last key steps from the target cell in that
direction (into a person, a gate, an item). Lava, fire and Evil Magic cost more than floor;
pits, the abyss, pads and ladders are never crossed (a ladder or pad may be the target).
"""
import heapq
import json
import sys

COLS, ROWS = 104, 88
FLOOR = {2, 6, 15, 34, 51, 80, 28}
COSTLY = {16: 30, 27: 30, 17: 40}
KEYS = {(-1, 0): "Up", (1, 0): "Down", (0, -1): "Left", (0, 1): "Right"}
BUMP = {"NORTH": (-1, 0), "SOUTH": (1, 0), "WEST": (0, -1), "EAST": (0, 1)}


def board(state, level):
    hexes = state["boards"][str(level)]["hex"]
    return [int(hexes[i:i + 2], 16) for i in range(0, len(hexes), 2)]


def code_at(cells, r, c):
    if 1 <= r <= ROWS and 1 <= c <= COLS:
        return cells[(r - 1) * COLS + (c - 1)]
    return 1


def plan(cells, start, goal, allow, avoid):
    def cost(code, cell):
        if cell == goal:
            return 1
        if code in avoid:
            return None
        if code in allow or code in FLOOR:
            return 1
        return COSTLY.get(code)

    dist = {start: 0}
    prev = {}
    heap = [(0, start)]
    while heap:
        d, cell = heapq.heappop(heap)
        if cell == goal:
            break
        if d > dist[cell]:
            continue
        for dr, dc in KEYS:
            n = (cell[0] + dr, cell[1] + dc)
            step = cost(code_at(cells, *n), n)
            if step is None or dist.get(n, 1 << 30) <= d + step:
                continue
            dist[n] = d + step
            prev[n] = cell
            heapq.heappush(heap, (d + step, n))
    if goal not in dist:
        return None
    path = [goal]
    while path[-1] != start:
        path.append(prev[path[-1]])
    path.reverse()
    return [KEYS[(b[0] - a[0], b[1] - a[1])] for a, b in zip(path, path[1:])]


def lines(keys):
    out = []
    for k in keys:
        if out and out[-1][0] == k:
            out[-1][1] += 1
        else:
            out.append([k, 1])
    return ["key %s%s" % (k, " x%d" % n if n > 1 else "") for k, n in out]


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    state = json.load(open(argv[1]))
    goal = tuple(int(v) for v in argv[2].split(","))
    bump = None
    allow, avoid = set(), set()
    args = argv[3:]
    while args:
        flag, value = args[0], args[1]
        args = args[2:]
        if flag == "--bump":
            bump = value.upper()
        elif flag == "--allow":
            allow |= {int(v) for v in value.split(",")}
        elif flag == "--avoid":
            avoid |= {int(v) for v in value.split(",")}
    hero = state["player"]
    cells = board(state, hero["Level"])
    keys = plan(cells, (hero["LX"], hero["LY"]), goal, allow, avoid)
    if keys is None:
        print("no way from (%d,%d) to (%d,%d) on level %d" %
              (hero["LX"], hero["LY"], goal[0], goal[1], hero["Level"]), file=sys.stderr)
        return 1
    if bump:
        keys.append(KEYS[BUMP[bump]])
    print("\n".join(lines(keys)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
