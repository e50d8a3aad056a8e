#!/usr/bin/env python3
"""Runs the engine's runsearch over a position file at a fixed depth with several thread
counts and prints the medians of time to depth, nodes per second, splits per second and
the idle share, with glaurung's time to depth beside them when it is installed.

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
from positions import fens as epd_fens  # noqa: E402
from runsearch import STATS  # noqa: E402
from uci_engine import UciEngine  # noqa: E402

SPLITS = re.compile(r"^lazy_eval = \d+ splits = (\d+) badsplits = (\d+)")
IDLE = re.compile(r"^idle share ([\d.]+)%")
CAUSES = re.compile(r"^idle by cause: no root share ([\d.]+)%, root moves left ([\d.]+)%, root tail ([\d.]+)%")
GLAURUNG = "/usr/games/glaurung"


def one_run(engine, positions, depth, threads):
    """Totals over the position set: (nodes, milliseconds, splits, bad splits, searches,
    idle share in percent, idle share by cause). The engine's start-up in bench_threads_idle, when built beside
    it, also measures the time the threads waited for work."""
    idle_engine = os.path.join(os.path.dirname(engine), "bench_threads_idle")
    with tempfile.TemporaryDirectory() as work:
        run_dir.bench(work, [("mt", threads)])
        if os.access(idle_engine, os.X_OK):
            run = dict(args=[idle_engine, "sd", str(depth), "runsearch", positions], input="")
        else:
            run = dict(args=[engine], input=f"sd {depth}\nrunsearch {positions}\n")
        out = subprocess.run(run["args"], cwd=work, input=run["input"],
                             capture_output=True, text=True, timeout=3600).stdout
    nodes = ms = splits = bad = searches = 0
    idle = causes = None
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
        m = IDLE.match(line)
        if m:
            idle = float(m.group(1))
        m = CAUSES.match(line)
        if m:
            causes = [float(g) for g in m.groups()]
    return nodes, ms, splits, bad, searches, idle, causes


def glaurung_run(positions, depth, threads):
    """Glaurung to `depth` on every position with `threads`: (nodes, milliseconds)."""
    fens = epd_fens(positions)
    engine = UciEngine([GLAURUNG], (("Hash", 64), ("Threads", threads)))
    nodes = ms = 0
    for fen in fens:
        n, t = engine.search(fen, 0, depth)
        nodes += n
        ms += t
    engine.close()
    return nodes, ms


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
    base = g_base = None
    glaurung_depth = int(os.environ.get("GLAURUNG_DEPTH", depth)) if os.access(GLAURUNG, os.X_OK) else 0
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
        idles = [r[5] for r in results if r[5] is not None]
        idle = f", idle {statistics.median(idles):4.1f}%" if idles else ""
        causes = [r[6] for r in results if r[6] is not None]
        if causes and threads > 1:
            idle += " (no root share {:.1f}%, root moves left {:.1f}%, root tail {:.1f}%)".format(
                *(statistics.median(c[k] for c in causes) for k in range(3)))
        if base is None:
            base = (ms, nps)
        glaurung = ""
        if glaurung_depth:
            g = [glaurung_run(positions, glaurung_depth, threads) for _ in range(runs)]
            g_ms = statistics.median(r[1] for r in g)
            g_nps = statistics.median(r[0] * 1000 / max(r[1], 1) for r in g)
            if g_base is None:
                g_base = (g_ms, g_nps)
            glaurung = (f"; glaurung depth {glaurung_depth} {g_ms / 1000:6.2f} s (ratio {g_ms / g_base[0]:.2f}), "
                        f"nodes/s ratio {g_nps / g_base[1]:.2f}")
        print(f"threads {threads:2d}: time to depth {ms / 1000:7.2f} s (ratio {ms / base[0]:.2f}), "
              f"{nps / 1e6:6.2f} M nodes/s (ratio {nps / base[1]:.2f}, {nps / base[1] / threads:.2f} per thread), "
              f"nodes {int(nodes)}, splits {splits:7.1f}/s, bad splits {bad:6.1f}/s{idle}{glaurung}")
    print("threads bench goals: nodes/s ratio >= 3.6 at 4, >= 6.8 at 8; "
          "time to depth ratio <= 0.33 at 4, <= 0.22 at 8 and below glaurung's")


if __name__ == "__main__":
    main()
