#!/usr/bin/env python3
"""Reads Vorlane's fixed-depth runsearch output, then runs the timed comparison: per
position Vorlane, glaurung and gnuchess one after the other, so that a change in the
machine's load touches all three alike. Prints the figures.

Arguments: positions depth seconds depth-output engine
"""
import hashlib
import os
import subprocess
import sys

sys.dont_write_bytecode = True     # no __pycache__ in the tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from positions import fens as epd_fens  # noqa: E402
from runsearch import runs  # noqa: E402
from uci_engine import UciEngine  # noqa: E402


def vorlane_runs(path):
    """Per position, from runsearch's separators: (nodes, milliseconds, last variation)."""
    with open(path, errors="replace") as f:
        return runs(f)


def vorlane_search(engine, fen, seconds):
    """One runsearch of one position in a fresh engine (its start-up is not timed)."""
    with open("one.epd", "w") as f:
        f.write(fen + "\n")
    out = subprocess.run([engine], input="st %d\nrunsearch one.epd\n" % seconds, text=True,
                         capture_output=True).stdout
    with open("one.out", "w") as f:
        f.write(out)
    runs = vorlane_runs("one.out")
    return (runs[0][0], runs[0][1]) if runs else (0, 0)


def main():
    positions, depth, seconds, depth_out, engine = sys.argv[1:6]
    seconds = int(seconds)
    fens = epd_fens(positions)

    runs = vorlane_runs(depth_out)
    if len(runs) != len(fens):
        print("search bench: %d of %d positions searched at fixed depth" % (len(runs), len(fens)),
              file=sys.stderr)
        return 1
    nodes = sum(r[0] for r in runs)
    ms = max(1, sum(r[1] for r in runs))
    digest = hashlib.sha1("\n".join("%d %s" % (r[0], r[2]) for r in runs).encode()).hexdigest()[:12]
    print("search signature (sd %s, %d positions): nodes %d digest %s" % (depth, len(runs), nodes, digest))
    print("search fixed depth: %d ms, %d nodes per second" % (ms, nodes * 1000 // ms))

    references = []
    for name, command in (("glaurung", ["/usr/games/glaurung"]), ("gnuchess", ["/usr/games/gnuchess", "-u"])):
        try:
            references.append((name, UciEngine(command, (("Hash", 64), ("Threads", 1)))))
        except OSError:
            references.append((name, None))
    totals = {"vorlane": [0, 0]}
    totals.update({name: [0, 0] for name, _ in references})
    for fen in fens:
        n, ms = vorlane_search(engine, " ".join(fen.split()[:4]), seconds)
        totals["vorlane"][0] += n
        totals["vorlane"][1] += ms
        for name, e in references:
            if e:
                n, ms = e.search(fen, seconds)
                totals[name][0] += n
                totals[name][1] += ms
    for _, e in references:
        if e:
            e.close()
    figures = [(name, t[0] * 1000 // t[1] if t[1] else None) for name, t in totals.items()]
    v_nps = figures[0][1] or 0
    text = "  ".join("%s %s" % (n, v if v is not None else "n/a") for n, v in figures)
    print("search nps at %d s per position, 1 thread: %s" % (seconds, text))
    others = [v for n, v in figures[1:] if v]
    if others:
        print("search nps ratio to the faster reference: %.2f (goal 1.50)" % (v_nps / max(others)))


if __name__ == "__main__":
    sys.exit(main())
