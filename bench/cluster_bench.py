#!/usr/bin/env python3
"""Time to depth and nodes per second of the cluster build: each position of the set
searched to a fixed depth over XBoard ("setboard", "sd", "go") by P processes of T
threads joined by tcp (mpirun), and by one process of P x T threads, tables cleared
before every position. The nodes are those of the last thinking line: the whole
cluster's. One run of each configuration.

Arguments: engine positions depth "PxT ..."
"""
import os
import re
import sys
import tempfile
import time

sys.dont_write_bytecode = True
TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools")
sys.path.insert(0, TOOLS)
import run_dir  # noqa: E402
from positions import fens as epd_fens  # noqa: E402
from xboard_engine import XboardEngine  # noqa: E402

THINKING = re.compile(r"^(\d+) -?\d+ \d+ (\d+) ")


def command(engine, processes):
    if processes == 1:
        return [engine]
    return [os.path.join(TOOLS, "mpi_engine.sh"), str(processes), engine]


def one_run(engine, fens, depth, processes, threads):
    """(milliseconds, nodes) summed over the positions."""
    with tempfile.TemporaryDirectory() as work:
        run_dir.bench(work, [("mt", threads), ("book", "off")])
        e = XboardEngine(command(engine, processes), cwd=work)
        total_ms = total_nodes = 0
        for fen in fens:
            e.send("force")
            e.send("setboard " + fen)
            e.send("sd %d" % depth)
            start = time.monotonic()
            e.send("go")
            nodes = 0
            for line in e.p.stdout:
                m = THINKING.match(line)
                if m:
                    nodes = int(m.group(2))
                if line.startswith("move "):
                    break
            total_ms += (time.monotonic() - start) * 1000
            total_nodes += nodes
        e.close()
    return total_ms, total_nodes


def main(argv):
    engine, positions, depth, configs = argv[0], argv[1], int(argv[2]), argv[3].split()
    fens = epd_fens(positions)
    print("cluster bench: %d positions to depth %d, load average before: %s" %
          (len(fens), depth, open("/proc/loadavg").read().split()[0]))
    print("%-10s %10s %12s %12s %14s" % ("PxT", "time s", "nodes", "nodes/s", "time vs 1x4"))
    base = None
    for config in configs:
        processes, threads = (int(x) for x in config.split("x"))
        ms, nodes = one_run(engine, fens, depth, processes, threads)
        if base is None:
            base = ms
        print("%-10s %10.2f %12d %12d %14.2f" % (config, ms / 1000, nodes, nodes * 1000 / max(ms, 1), ms / base),
              flush=True)
    print("load average after: %s" % open("/proc/loadavg").read().split()[0])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
