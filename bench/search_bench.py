#!/usr/bin/env python3
"""Reads Vorlane's runsearch output and runs the reference engines; prints the figures.

Arguments: positions depth seconds depth-output time-output
"""
import hashlib
import os
import re
import subprocess
import sys
import time

STATS = re.compile(r"^nodes = (\d+) <\d+ qnodes> time = (\d+)ms nps = \d+")
THINK = re.compile(r"^(\d+) (-?\d+) (\d+) (\d+) (.*)$")


SEPARATOR = re.compile(r"^\*{10} (\d+) \*{12}$")


def vorlane_runs(path):
    """Per position, from runsearch's separators: (nodes, milliseconds, last variation)."""
    runs, pv, nodes, ms = [], "", 0, 0
    for line in open(path, errors="replace"):
        line = line.rstrip("\n")
        m = THINK.match(line)
        if m:
            pv = m.group(5).strip()
            continue
        m = STATS.match(line)
        if m:
            nodes, ms = int(m.group(1)), int(m.group(2))
            continue
        if SEPARATOR.match(line):
            runs.append((nodes, ms, pv))
            pv, nodes, ms = "", 0, 0
    return runs


def uci_engine(command, fens, seconds):
    """Total nodes and milliseconds of a UCI engine searching each position for a time."""
    try:
        p = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True, bufsize=1)
    except OSError:
        return None

    def send(text):
        p.stdin.write(text + "\n")
        p.stdin.flush()

    def wait(prefix):
        while True:
            line = p.stdout.readline()
            if not line:
                return None
            if line.startswith(prefix):
                return line

    send("uci")
    wait("uciok")
    send("setoption name Hash value 64")
    send("setoption name Threads value 1")
    total_nodes = total_ms = 0
    for fen in fens:
        send("ucinewgame")
        send("isready")
        wait("readyok")
        send("position fen " + fen)
        start = time.monotonic()
        send("go movetime %d" % (seconds * 1000))
        nodes = 0
        while True:
            line = p.stdout.readline()
            if not line:
                break
            m = re.search(r"\bnodes (\d+)", line)
            if m:
                nodes = int(m.group(1))
            if line.startswith("bestmove"):
                break
        total_ms += int((time.monotonic() - start) * 1000)
        total_nodes += nodes
    send("quit")
    p.wait(timeout=10)
    return total_nodes, total_ms


def main():
    positions, depth, seconds, depth_out, time_out = sys.argv[1:6]
    seconds = int(seconds)
    fens = []
    for line in open(positions):
        words = line.split()
        if len(words) >= 4:
            fens.append(" ".join(words[:4]) + " 0 1")

    runs = vorlane_runs(depth_out)
    nodes = sum(r[0] for r in runs)
    ms = max(1, sum(r[1] for r in runs))
    digest = hashlib.sha1("\n".join("%d %s" % (r[0], r[2]) for r in runs).encode()).hexdigest()[:12]
    print("search signature (sd %s, %d positions): nodes %d digest %s" % (depth, len(runs), nodes, digest))
    print("search fixed depth: %d ms, %d nodes per second" % (ms, nodes * 1000 // ms))

    timed = vorlane_runs(time_out)
    v_nodes = sum(r[0] for r in timed)
    v_ms = max(1, sum(r[1] for r in timed))
    v_nps = v_nodes * 1000 // v_ms
    figures = [("vorlane", v_nps)]
    for name, command in (("glaurung", ["/usr/games/glaurung"]), ("gnuchess", ["/usr/games/gnuchess", "-u"])):
        if not os.access(command[0], os.X_OK):
            figures.append((name, None))
            continue
        r = uci_engine(command, fens, seconds)
        figures.append((name, r[0] * 1000 // max(1, r[1]) if r else None))
    text = "  ".join("%s %s" % (n, v if v is not None else "n/a") for n, v in figures)
    print("search nps at %d s per position, 1 thread: %s" % (seconds, text))
    others = [v for n, v in figures[1:] if v]
    if others:
        print("search nps ratio to the faster reference: %.2f (goal 1.50)" % (v_nps / max(others)))


if __name__ == "__main__":
    main()
