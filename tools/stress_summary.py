#!/usr/bin/env python3
"""Table of a stress run made by tools/stress.sh.

usage: stress_summary.py OUTDIR

Every match directory under OUTDIR (one a cell: time control, opponent, pondering)
is scored by match_summary.classify. Per time control and opponent: games, the
engine under test's wins/draws/losses, and its faults: time forfeits, illegal moves,
crashes, hangs, false claims. Against itself both sides are the engine under test,
so both sides' faults count. The opponents' own faults are listed apart, and the
games in which the engine's clock ("time" from xboard) fell below 100 ms are counted
as near forfeits. Then every faulty game by name, each time forfeit with its overstep.
"""
import glob
import os
import re
import sys

sys.dont_write_bytecode = True     # no __pycache__ in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import match_summary  # noqa: E402

FAULTS = ("time", "illegal", "crash", "hang", "claim")
HEAD = ("forfeits", "illegal", "crashes", "hangs", "false claims")
LOW_CLOCK = 100     # games in which the engine's clock fell below this: near forfeits


def cell_key(name):
    m = re.match(r"(.+?)-(.+)-ponder(on|off)$", name)
    return (m.group(1), m.group(2), m.group(3)) if m else (name, "?", "?")


def main():
    if len(sys.argv) != 2 or sys.argv[1].startswith("-"):
        sys.stderr.write(__doc__)
        return 2
    out = sys.argv[1]
    cells = sorted(d for d in glob.glob(os.path.join(out, "*")) if os.path.isdir(os.path.join(d, "games")))
    if not cells:
        sys.stderr.write("stress_summary.py: no match directories in %s\n" % out)
        return 1
    table = {}      # (tc, opponent) -> counters
    order = []
    faulty = []
    for cell in cells:
        name = os.path.basename(cell)
        tc, opp, ponder = cell_key(name)
        key = (tc, opp)
        if key not in table:
            table[key] = {"games": 0, "w": 0, "d": 0, "l": 0, "none": 0, "opp": 0,
                          "ponder_games": 0, "low": 0, **{f: 0 for f in FAULTS}}
            order.append(key)
        row = table[key]
        for g in sorted(glob.glob(os.path.join(cell, "games", "*"))):
            if not os.path.isdir(g):
                continue
            r = match_summary.classify(g)
            row["games"] += 1
            row["ponder_games"] += ponder == "on"
            row[{"1": "w", "1/2": "d", "0": "l", "none": "none"}[r["score"]]] += 1
            ours = r["loser"] == 1 or (opp == "self" and r["loser"] == 2)
            clocks = [r["lowest"][1]] + ([r["lowest"][2]] if opp == "self" else [])
            row["low"] += any(c is not None and c < LOW_CLOCK for c in clocks)
            if r["fault"] and ours:
                row[r["fault"]] += 1
            elif r["fault"]:
                row["opp"] += 1
            if r["fault"]:
                text = "%s/%s: engine%d %s" % (name, r["game"], r["loser"], r["fault"])
                if r["fault"] == "time":
                    text += " " + match_summary.timing_text(r["timing"])
                if not ours:
                    text += " (opponent)"
                faulty.append((not ours, text))

    print(open(os.path.join(out, "stress-run.txt")).read().rstrip()
          if os.path.exists(os.path.join(out, "stress-run.txt")) else out)
    cols = ("time control", "opponent", "games", "ponder", "+", "=", "-", "unscored") + HEAD + \
        ("opp faults", "clock<%dms" % LOW_CLOCK)
    rows = []
    totals = {}
    for tc, opp in order:
        r = table[(tc, opp)]
        rows.append((tc, opp, r["games"], r["ponder_games"], r["w"], r["d"], r["l"], r["none"])
                    + tuple(r[f] for f in FAULTS) + (r["opp"], r["low"]))
        t = totals.setdefault(tc, [0] * (len(cols) - 2))
        for i, v in enumerate(rows[-1][2:]):
            t[i] += v
    for tc in totals:
        rows.append((tc, "all") + tuple(totals[tc]))
    every = [sum(r[i] for r in rows if r[1] == "all") for i in range(2, len(cols))]
    rows.append(("all", "all") + tuple(every))
    widths = [max(len(str(c)), *(len(str(r[i])) for r in rows)) for i, c in enumerate(cols)]
    fmt = "  ".join("%%%ds" % w if i > 1 else "%%-%ds" % w for i, w in enumerate(widths))
    print(fmt % cols)
    for r in rows:
        print(fmt % r)
    print("faults of the engine under test: %d" % sum(every[6:11]))
    for opp_fault, text in sorted(faulty):
        print("  " + text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
