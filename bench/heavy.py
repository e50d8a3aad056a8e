#!/usr/bin/env python3
"""Heavy material: how late the engine answers past its limit, and how fast it answers
stop, "?" and quit, on positions full of queens, rooks and bishops.

usage: heavy.py ENGINE POSITIONS WORKDIR THREADS...
  WORKDIR/tN is the engine's working directory with N threads (made by heavy.sh).
  For each thread count, every position is searched under UCI "go movetime 10",
  "go movetime 100", "go wtime 300 btime 300", "go nodes 1000", "go depth 1" and XBoard
  "st 1"; then "stop" (UCI), "?" and "quit" (XBoard) and "quit" (UCI) are sent 5, 30 and
  150 ms after "go" of a search without limit. Prints per limit the longest time from
  "go" to the move, the limit it is measured against and the overrun, with the position;
  per interrupt the longest time from it to the answer. Exit status 1 when an answer
  does not come within 60 s or a move is missing.
"""
import os
import re
import select
import subprocess
import sys
import time

sys.dont_write_bytecode = True     # no __pycache__ in the tree
from positions import fens as epd_fens  # noqa: E402

TIMEOUT = 60.0
OVERHEAD = 150          # the Move Overhead default: the clock's part left to the GUI
DELAYS = (0.005, 0.030, 0.150)


class Engine:
    """The engine over pipes; lines are read with a deadline."""

    def __init__(self, engine, cwd):
        self.p = subprocess.Popen([engine], cwd=cwd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, bufsize=0)
        self.buffer = b""

    def send(self, text):
        self.p.stdin.write((text + "\n").encode())
        self.p.stdin.flush()

    def line(self, deadline):
        """The next line, or None at the deadline or the end of output."""
        while b"\n" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            ready, _, _ = select.select([self.p.stdout], [], [], left)
            if not ready:
                return None
            chunk = os.read(self.p.stdout.fileno(), 65536)
            if not chunk:
                return None
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line.decode(errors="replace")

    def wait(self, prefix, timeout=TIMEOUT):
        """The first line starting with prefix and the time it came, or (None, None)."""
        deadline = time.monotonic() + timeout
        while True:
            line = self.line(deadline)
            if line is None:
                return None, None
            if line.startswith(prefix):
                return line, time.monotonic()

    def exit_time(self, timeout=TIMEOUT):
        try:
            self.p.wait(timeout)
            return time.monotonic()
        except subprocess.TimeoutExpired:
            self.p.kill()
            return None

    def close(self):
        if self.p.poll() is None:
            self.p.kill()
        self.p.wait()


def uci(engine, cwd):
    e = Engine(engine, cwd)
    e.send("uci")
    if not e.wait("uciok")[0]:
        raise OSError("no uciok")
    return e


def xboard(engine, cwd):
    e = Engine(engine, cwd)
    e.send("xboard")
    e.send("protover 2")
    if not e.wait("feature done=1")[0]:
        raise OSError("no feature done=1")
    return e


UCI_LIMITS = (("go movetime 10", 10), ("go movetime 100", 100),
              ("go wtime 300 btime 300", 300 - OVERHEAD), ("go nodes 1000", None), ("go depth 1", None))


class Worst:
    """The longest figure of each kind, with the position it came from."""

    def __init__(self):
        self.table = {}
        self.limits = {}
        self.failures = []

    def note(self, kind, value, where, limit=0):
        """value: ms from the command to the answer; limit: the ms it is measured against."""
        if kind not in self.table or value - limit > self.table[kind][0] - limit:
            self.table[kind] = (value, where)
        self.limits[kind] = limit


def uci_position(e, fen):
    e.send("position fen " + fen)
    e.send("isready")
    e.wait("readyok")


def interrupt(e, go, delay, command):
    """Sends go, then command delay seconds later; the time command went."""
    e.send(go)
    time.sleep(delay)
    sent = time.monotonic()
    e.send(command)
    return sent


def timed_uci(e, fen, go, worst, kind, limit):
    e.send("ucinewgame")
    uci_position(e, fen)
    start = time.monotonic()
    e.send(go)
    best, at = e.wait("bestmove")
    if not best or best == "bestmove 0000":
        worst.failures.append("%s: %s gave %s" % (fen, go, best))
        return
    worst.note(kind, (at - start) * 1000, fen, limit or 0)


def timed_xboard(e, fen, worst, kind):
    e.send("new")
    e.send("force")
    e.send("setboard " + fen)
    e.send("st 1")
    e.send("name sync")
    e.wait("Hello sync!")
    start = time.monotonic()
    e.send("go")
    move, at = e.wait("move ")
    if not move:
        worst.failures.append("%s: st 1 gave no move" % fen)
        return
    worst.note(kind, (at - start) * 1000, fen, 1000)


def interrupts(engine, cwd, fen, threads, worst):
    for delay in DELAYS:
        where = "%s (%d ms after go)" % (fen, delay * 1000)
        e = uci(engine, cwd)
        uci_position(e, fen)
        sent = interrupt(e, "go infinite", delay, "stop")
        best, at = e.wait("bestmove")
        if best and best != "bestmove 0000":
            worst.note("uci stop", (at - sent) * 1000, where)
        else:
            worst.failures.append("%s: stop gave %s" % (where, best))
        sent = interrupt(e, "go infinite", delay, "quit")
        best, at = e.wait("bestmove")
        ended = e.exit_time()
        if best and ended:
            worst.note("uci quit (bestmove)", (at - sent) * 1000, where)
            worst.note("uci quit (exit)", (ended - sent) * 1000, where)
        else:
            worst.failures.append("%s: quit gave %s, exit %s" % (where, best, ended))
        e.close()

        e = xboard(engine, cwd)
        e.send("force")
        e.send("setboard " + fen)
        e.send("st 1000")
        sent = interrupt(e, "go", delay, "?")
        move, at = e.wait("move ")
        if move:
            worst.note("xboard ?", (at - sent) * 1000, where)
        else:
            worst.failures.append("%s: ? gave no move" % where)
        e.send("force")
        sent = interrupt(e, "go", delay, "quit")
        ended = e.exit_time()
        if ended:
            worst.note("xboard quit", (ended - sent) * 1000, where)
        else:
            worst.failures.append("%s: quit did not end the run" % where)
        e.close()


def main():
    engine, positions, workdir = sys.argv[1:4]
    counts = [int(t) for t in sys.argv[4:]] or [1]
    fens = epd_fens(positions)
    failed = False
    for threads in counts:
        cwd = os.path.join(workdir, "t%d" % threads)
        worst = Worst()
        e = uci(engine, cwd)
        for fen in fens:
            for go, limit in UCI_LIMITS:
                timed_uci(e, fen, go, worst, go, limit)
        e.send("quit")
        e.exit_time()
        e = xboard(engine, cwd)
        for fen in fens:
            timed_xboard(e, fen, worst, "xboard st 1")
        e.send("quit")
        e.exit_time()
        for fen in fens:
            interrupts(engine, cwd, fen, threads, worst)
        print("heavy material, %d thread%s, %d positions (ms; the clock's limit is its time less the"
              " Move Overhead of %d):" % (threads, "" if threads == 1 else "s", len(fens), OVERHEAD))
        print("  %-24s %9s %9s %9s   %s" % ("", "longest", "limit", "beyond", "where"))
        for kind, (value, where) in worst.table.items():
            limit = worst.limits[kind]
            shown = "%9d" % limit if limit else "%9s" % "-"
            beyond = "%9.1f" % (value - limit) if limit else "%9s" % "-"
            print("  %-24s %9.1f %s %s   %s" % (kind, value, shown, beyond, where))
        for f in worst.failures:
            print("  FAILED: " + f)
        failed = failed or bool(worst.failures)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
