#!/usr/bin/env python3
"""Drives an outside UCI engine over pipes, as a reference for the benchmarks: nodes of a
timed search (glaurung, gnuchess -u) and leaf counts of "go perft" (stockfish).

usage: uci_engine.py perft ENGINE DEPTH FEN [RUNS]
  prints "LEAVES SECONDS": the count and the seconds from "go perft" to it, the fastest
  of RUNS counts (default 1) in one engine process (its first search is slower); exit
  status 1 when the engine does not start or gives no count.
"""
import re
import subprocess
import sys
import time

NODES = re.compile(r"\bnodes (\d+)")
PERFT = "Nodes searched:"


class UciEngine:
    """A UCI engine kept running between searches."""

    def __init__(self, command, options=(), cwd=None):
        self.p = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True, bufsize=1, cwd=cwd)
        self.send("uci")
        if not self.wait("uciok"):
            self.p.kill()
            raise OSError("%s: no uciok" % command[0])
        for name, value in options:
            self.send("setoption name %s value %s" % (name, value))

    def send(self, text):
        self.p.stdin.write(text + "\n")
        self.p.stdin.flush()

    def wait(self, prefix):
        """The first line starting with prefix, or "" at the end of the output."""
        while True:
            line = self.p.stdout.readline()
            if not line or line.startswith(prefix):
                return line

    def ready(self):
        self.send("isready")
        return bool(self.wait("readyok"))

    def search(self, fen, seconds, depth=0):
        """(nodes, milliseconds) of a fresh game's search of fen for the given seconds, or
        to the given depth."""
        self.send("ucinewgame")
        self.ready()
        self.send("position fen " + fen)
        start = time.monotonic()
        self.send("go depth %d" % depth if depth else "go movetime %d" % (seconds * 1000))
        nodes = 0
        while True:
            line = self.p.stdout.readline()
            if not line:
                break
            m = NODES.search(line)
            if m:
                nodes = int(m.group(1))
            if line.startswith("bestmove"):
                break
        return nodes, int((time.monotonic() - start) * 1000)

    def perft(self, fen, depth):
        """(leaves, seconds) of "go perft"; leaves is -1 when no count came."""
        self.send("position fen " + fen)
        if not self.ready():
            return -1, 0.0
        start = time.monotonic()
        self.send("go perft %d" % depth)
        line = self.wait(PERFT)
        seconds = time.monotonic() - start
        return (int(line[len(PERFT):]) if line else -1), seconds

    def close(self):
        self.send("quit")
        self.p.wait(timeout=10)


def main(argv):
    if len(argv) not in (4, 5) or argv[0] != "perft":
        sys.stderr.write(__doc__)
        return 2
    engine, depth, fen = argv[1], int(argv[2]), argv[3]
    runs = int(argv[4]) if len(argv) == 5 else 1
    try:
        e = UciEngine([engine])
    except OSError:
        return 1
    leaves, seconds = min((e.perft(fen, depth) for _ in range(runs)), key=lambda r: (r[0] < 0, r[1]))
    e.close()
    if leaves < 0:
        return 1
    print("%d %.6f" % (leaves, seconds))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
