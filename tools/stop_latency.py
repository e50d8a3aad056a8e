#!/usr/bin/env python3
"""Stop latency: the time from "?" to the engine's "move" line, over many interrupts of
searches at random moments (fixed seed), for an engine command (e.g. the cluster build
under tools/mpi_engine.sh). Prints the count, median, 99th percentile and longest.

usage: tools/stop_latency.py [--interrupts N] [--threads T] [--seed S] -- COMMAND...
"""
import argparse
import os
import random
import statistics
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_dir  # noqa: E402
from xboard_engine import XboardEngine  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--interrupts", type=int, default=200)
    ap.add_argument("--threads", type=int, default=4)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("command", nargs="+")
    a = ap.parse_args()
    rng = random.Random(a.seed)
    waits = []
    with tempfile.TemporaryDirectory() as work:
        run_dir.bench(work, [("mt", a.threads), ("book", "off")])
        e = XboardEngine(a.command, cwd=work)
        e.send("st 1000")
        for i in range(a.interrupts):
            e.send("force")
            e.send("new")
            moves = ["e2e4", "d2d4", "c2c4", "g1f3"]
            e.send(rng.choice(moves))
            e.send("go")
            for line in e.p.stdout:   # the search has started: its first thinking line
                if line[:1].isdigit():
                    break
            time.sleep(rng.uniform(0.0, 0.5))
            start = time.monotonic()
            e.send("?")
            e.wait("move ")
            waits.append((time.monotonic() - start) * 1000)
        e.close()
    waits.sort()
    print("stop latency over %d interrupts: median %.1f ms, 99th percentile %.1f ms, longest %.1f ms" %
          (len(waits), statistics.median(waits), waits[int(0.99 * (len(waits) - 1))], waits[-1]))


if __name__ == "__main__":
    main()
