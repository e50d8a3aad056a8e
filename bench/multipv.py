#!/usr/bin/env python3
"""Several best lines (MultiPV): what they cost, and whether each line's score is the move's.

usage: bench/multipv.py cost BUILD [DEPTH [LINES...]]
         time to DEPTH (default 12) on the search benchmark's positions with each number
         of LINES (default 1 3 5), Vorlane's and Debian's stockfish's (when installed),
         and each engine's ratio to its own time with one line
       bench/multipv.py scores BUILD [DEPTH [POSITIONS]]
         for each of the first POSITIONS (default 20) benchmark positions, a search for 3
         lines to DEPTH (default 10), then each line's move alone ("searchmoves") to the
         same depth: the share of lines whose scores agree exactly, the median and the
         largest difference; BUILD "stockfish" checks Debian's stockfish the same way
Each search starts from an empty table (ucinewgame), one thread, 64 MB; run it under
taskset for steady times. Not part of make bench: a few minutes.
"""
import os
import re
import shutil
import statistics
import sys
import tempfile
import time

sys.dont_write_bytecode = True     # no __pycache__ in the tree
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tools"))
from run_dir import bench as bench_ini  # noqa: E402
from uci_engine import UciEngine  # noqa: E402

STOCKFISH = "/usr/games/stockfish"
LINE = re.compile(r"^info depth (\d+) seldepth \d+ (?:multipv (\d+) )?score (cp|mate) (-?\d+)( lowerbound| upperbound)?"
                  r" .*? pv (.*)$")


def positions(count=None):
    fens = [line.strip() for line in open(os.path.join(here, "search_positions.epd")) if len(line.split()) >= 4]
    return fens[:count] if count else fens


def score_of(kind, value):
    """Centipawns, mates as +-(100000 - moves)."""
    value = int(value)
    if kind == "cp":
        return value
    return 100000 - value if value > 0 else -100000 - value


def search(engine, fen, depth, extra=""):
    """(ms, {line number: (score, first move)} of the last depth reached)."""
    engine.send("ucinewgame")
    engine.ready()
    engine.send("position fen " + fen)
    start = time.monotonic()
    engine.send("go depth %d%s" % (depth, extra))
    lines, last_depth = {}, 0
    while True:
        text = engine.p.stdout.readline()
        if not text or text.startswith("bestmove"):
            break
        m = LINE.match(text.strip())
        if not m or m.group(5):
            continue
        d = int(m.group(1))
        if d > last_depth:
            lines, last_depth = {}, d
        lines[int(m.group(2) or 1)] = (score_of(m.group(3), m.group(4)), m.group(6).split()[0])
    return int((time.monotonic() - start) * 1000), lines


def vorlane(build, work, options):
    return UciEngine([os.path.join(os.path.abspath(build), "vorlane")], options, cwd=work)


def stockfish(options):
    return UciEngine([STOCKFISH], [("Hash", 64), ("Threads", 1)] + list(options))


def cost(build, work, depth, counts):
    engines = [("vorlane", lambda o: vorlane(build, work, o))]
    if os.access(STOCKFISH, os.X_OK):
        engines.append(("stockfish", stockfish))
    fens = positions()
    print("time to depth %d on %d positions, seconds (ratio to one line)" % (depth, len(fens)))
    print("%-10s" % "lines" + "".join("%20s" % name for name, _ in engines))
    base = {}
    for n in counts:
        row = "%-10d" % n
        for name, start in engines:
            e = start([("MultiPV", n)])
            total = sum(search(e, fen, depth)[0] for fen in fens)
            e.close()
            base.setdefault(name, total)
            row += "%20s" % ("%.2f (%.2f)" % (total / 1000, total / max(1, base[name])))
        print(row, flush=True)
    return 0


def scores(build, work, depth, count):
    start = stockfish if build == "stockfish" else lambda o: vorlane(build, work, o)
    multi = start([("MultiPV", 3)])
    single = start([("MultiPV", 1)])
    agree = total = 0
    diffs = []
    largest = (0, "")
    for i, fen in enumerate(positions(count)):
        _, lines = search(multi, fen, depth)
        for k in sorted(lines):
            score, move = lines[k]
            _, alone = search(single, fen, depth, " searchmoves " + move)
            if 1 not in alone:
                print("position %d line %d %s: no score alone" % (i + 1, k, move))
                continue
            diff = abs(alone[1][0] - score)
            diffs.append(diff)
            total += 1
            agree += diff == 0
            if diff > largest[0]:
                largest = (diff, "position %d line %d %s: %d against %d alone" % (i + 1, k, move, score, alone[1][0]))
            print("position %2d line %d %-6s %6d  alone %6d" % (i + 1, k, move, score, alone[1][0]), flush=True)
    multi.close()
    single.close()
    print("MultiPV 3 at depth %d: %d of %d line scores (%.0f%%) equal to the move's own search; median difference %d,"
          " largest %d%s" % (depth, agree, total, 100.0 * agree / max(1, total), statistics.median(diffs) if diffs else 0,
                             largest[0], " (%s)" % largest[1] if largest[1] else ""))
    return 0


def main(argv):
    if len(argv) < 2 or argv[0] not in ("cost", "scores"):
        sys.stderr.write(__doc__)
        return 2
    build = argv[1]
    work = tempfile.mkdtemp()
    try:
        bench_ini(work)
        if argv[0] == "cost":
            depth = int(argv[2]) if len(argv) > 2 else 12
            counts = [int(a) for a in argv[3:]] or [1, 3, 5]
            return cost(build, work, depth, counts)
        depth = int(argv[2]) if len(argv) > 2 else 10
        count = int(argv[3]) if len(argv) > 3 else 20
        return scores(build, work, depth, count)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
