#!/usr/bin/env python3
"""Runs the engine's runsearch over a position file at a fixed depth with several thread
counts and prints the medians of time to depth, nodes per second and splits per second.

Arguments: engine positions depth runs "thread counts"
"""
import os
import re
import statistics
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True     # no __pycache__ in the tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import run_dir  # noqa: E402
from runsearch import STATS  # noqa: E402

SPLITS = re.compile(r"^lazy_eval = \d+ splits = (\d+) badsplits = (\d+)")


def one_run(engine, positions, depth, threads):
    """Totals over the position set: (nodes, milliseconds, splits, bad splits, searches)."""
    with tempfile.TemporaryDirectory() as work:
        run_dir.bench(work, [("mt", threads)])
        out = subprocess.run([engine], cwd=work, input=f"sd {depth}\nrunsearch {positions}\n",
                             capture_output=True, text=True, timeout=3600).stdout
    nodes = ms = splits = bad = searches = 0
    for line in out.splitlines():
        m = STATS.match(line)
        if m:
            nodes += int(m.group(1))
            ms += int(m.group(2))
            searches += 1
        m = SPLITS.match(line)
        if m:
            splits += int(m.group(1))
            bad += int(m.group(2))
    return nodes, ms, splits, bad, searches


def main():
    engine, positions, depth, runs, counts = sys.argv[1:6]
    runs = int(runs)
    cores = os.cpu_count() or 1
    wanted = [int(t) for t in counts.split()]
    counts = [t for t in wanted if t <= cores]
    skipped = [t for t in wanted if t > cores]
    print(f"threads bench: {positions.rsplit('/', 1)[-1]}, sd {depth}, median of {runs} runs, {cores} cores (nproc)")
    if skipped:
        print(f"threads bench: {' '.join(map(str, skipped))} threads not measured: more than the {cores} cores")
    base = None
    for threads in counts:
        results = [one_run(engine, positions, depth, threads) for _ in range(runs)]
        if any(r[4] == 0 for r in results):
            print(f"threads bench: no search finished with {threads} threads", file=sys.stderr)
            sys.exit(1)
        ms = statistics.median(r[1] for r in results)
        nps = statistics.median(r[0] * 1000 / max(r[1], 1) for r in results)
        nodes = statistics.median(r[0] for r in results)
        splits = statistics.median(r[2] * 1000 / max(r[1], 1) for r in results)
        bad = statistics.median(r[3] * 1000 / max(r[1], 1) for r in results)
        if base is None:
            base = (ms, nps)
        print(f"threads {threads:2d}: time to depth {ms / 1000:7.2f} s (ratio {ms / base[0]:.2f}), "
              f"{nps / 1e6:6.2f} M nodes/s (ratio {nps / base[1]:.2f}, {nps / base[1] / threads:.2f} per thread), "
              f"nodes {int(nodes)}, splits {splits:7.1f}/s, bad splits {bad:6.1f}/s")
    print("threads bench goals: nodes/s ratio >= 0.9 x threads up to 8; time to depth ratio <= 0.40 at 4, <= 0.28 at 8")


if __name__ == "__main__":
    main()
