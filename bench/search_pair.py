#!/usr/bin/env python3
"""Two engine builds side by side on the search benchmark's positions at a fixed depth:
per position both run at the same time, each on a core of its own (the cores swap from
one position to the next), so that a change in the machine's load touches both alike.
Prints per round the nodes per second of each and their ratio, then the medians and the
signatures (which must be equal: the same tree, only the time differs).

usage: bench/search_pair.py BUILD_A BUILD_B [ROUNDS [CORE_A CORE_B]]
       (DEPTH and POSITIONS may be set as for bench/search.sh)
"""
import hashlib
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True     # no __pycache__ in the tree
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tools"))
from run_dir import bench as bench_ini  # noqa: E402
from runsearch import runs  # noqa: E402


def first_run(text):
    """(nodes, milliseconds, last variation) of a runsearch of one position."""
    found = runs(text.splitlines())
    return found[0] if found else None


def main(argv):
    if len(argv) not in (2, 3, 5):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    engines = [os.path.join(os.path.abspath(b), "vorlane") for b in argv[:2]]
    rounds = int(argv[2]) if len(argv) >= 3 else 5
    cores = argv[3:5] if len(argv) == 5 else ["2", "3"]
    depth = int(os.environ.get("DEPTH", "9"))
    positions = os.environ.get("POSITIONS", os.path.join(here, "search_positions.epd"))
    for e in engines:
        if not os.access(e, os.X_OK):
            print("search pair: no engine at %s" % e, file=sys.stderr)
            return 1
    fens = [line.strip() for line in open(positions) if len(line.split()) >= 4]
    work = tempfile.mkdtemp()
    try:
        return compare(engines, argv[:2], rounds, cores, depth, fens, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def compare(engines, names, rounds, cores, depth, fens, work):
    bench_ini(work)
    for i, fen in enumerate(fens):
        with open(os.path.join(work, "p%d.epd" % i), "w") as f:
            f.write(fen + "\n")

    ratios, totals, runs = [], [[0, 0], [0, 0]], [[], []]
    for r in range(rounds):
        sums = [[0, 0], [0, 0]]
        for i in range(len(fens)):
            swap = (r + i) % 2
            procs = [subprocess.Popen(["taskset", "-c", cores[(k + swap) % 2], engines[k]], cwd=work, text=True,
                                      stdin=subprocess.PIPE, stdout=subprocess.PIPE) for k in (0, 1)]
            for p in procs:
                p.stdin.write("sd %d\nrunsearch p%d.epd\n" % (depth, i))
                p.stdin.close()
            for k, p in enumerate(procs):
                result = first_run(p.stdout.read())
                p.wait()
                if result is None:
                    print("search pair: %s searched nothing" % engines[k], file=sys.stderr)
                    return 1
                sums[k][0] += result[0]
                sums[k][1] += result[1]
                if r == 0:
                    runs[k].append("%d %s" % (result[0], result[2]))
        nps = [s[0] * 1000 // max(1, s[1]) for s in sums]
        ratios.append(nps[1] / max(1, nps[0]))
        for k in (0, 1):
            totals[k][0] += sums[k][0]
            totals[k][1] += sums[k][1]
        print("round %d: A %d B %d nodes per second, B/A %.3f" % (r + 1, nps[0], nps[1], ratios[-1]), flush=True)
    for k, name in enumerate("AB"):
        digest = hashlib.sha1("\n".join(runs[k]).encode()).hexdigest()[:12]
        nodes = sum(int(x.split()[0]) for x in runs[k])
        print("%s %s: nodes %d digest %s, %d nodes per second" %
              (name, names[k], nodes, digest, totals[k][0] * 1000 // max(1, totals[k][1])))
    print("B/A median %.3f mean %.3f over %d rounds" % (statistics.median(ratios), statistics.mean(ratios), rounds))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
