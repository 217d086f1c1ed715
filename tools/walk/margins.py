#!/usr/bin/env python3
"""Measures the margins of a walkthrough demo: plays it with a dump after every event and
reports the lowest strength the hero falls to (outside deaths) in each chapter (the stretch
before each of the demo's own dumps), the coins on hand before each payment and at the end, and
the vials left.

  margins.py PROGRAM DEMO [PROGRAM_FOLDER]

PROGRAM is the built game (build/vorzakh); the demo's own dumps and pictures are left out.
"""
import json
import os
import subprocess
import sys
import tempfile


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    program, demo = argv[1], argv[2]
    folder = argv[3] if len(argv) > 3 else os.path.dirname(program)
    lines = open(demo).read().split("\n")
    with tempfile.TemporaryDirectory() as tmp:
        out, marks, chapter_of, chapter = [], [], [], 1
        for n, line in enumerate(lines, 1):
            word = line.split(" ", 1)[0]
            if word == "dump":
                chapter += 1
            if word in ("dump", "shot"):
                continue
            out.append(line)
            if word in ("key", "walk", "type", "click", "answer"):
                marks.append(n)
                chapter_of.append(chapter)
                out.append("dump %s/%d.json" % (tmp, len(marks)))
        path = os.path.join(tmp, "margins.demo")
        open(path, "w").write("\n".join(out))
        run = subprocess.run([program, "--headless", "--program-folder", folder, "--play", path],
                             capture_output=True, text=True)
        if run.returncode:
            print(run.stderr, file=sys.stderr)
            return 1
        lowest, before_pay, prev = {}, [], None
        for i, n in enumerate(marks, 1):
            p = json.load(open("%s/%d.json" % (tmp, i)))["player"]
            c = chapter_of[i - 1]
            if not p["Dead"] and (c not in lowest or p["Str"] < lowest[c][0]):
                lowest[c] = (p["Str"], p["MaxStr"], n)
            if prev and p["Money"] < prev["Money"]:
                before_pay.append((n, prev["Money"], prev["Money"] - p["Money"]))
            prev = p
    for c in sorted(lowest):
        print("chapter %d: lowest strength %d of %d (demo line %d)" % ((c,) + lowest[c]))
    for n, had, paid in before_pay:
        print("line %d: paid %d of %d coins on hand (%d to spare)" % (n, paid, had, had - paid))
    print("at the end: %d coins, %d vials, strength %d of %d" %
          (prev["Money"], prev["Vials"], prev["Str"], prev["MaxStr"]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
