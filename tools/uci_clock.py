#!/usr/bin/env python3
"""Plays UCI Vorlane against itself over pipes as a GUI with clocks would, and checks
the time each move takes and every move.

usage: tools/uci_clock.py ENGINE [--moves N] [--time MS] [--inc MS] [--ponder]

Every search is "go wtime W btime B winc I binc I" with the clocks as they stand. The
side that moved loses the time from sending "go" (or "ponderhit") to reading its
"bestmove" and gains the increment; a move is late when that time was more than its
clock held. Games start from data/openings.epd in turn and end at mate, stalemate or
after 160 plies, then the next begins, until N moves are played. Every bestmove is
judged by tools/chess_rules.py.

--ponder: White is an engine that ponders. After its move it gets "go ponder" on the
move it expects; when Black (a second engine, not pondering) plays that move it gets
"ponderhit", otherwise "stop" and then the new "position" and "go". Both ends of the
ponder search must give a legal bestmove.
"""
import argparse
import os
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import chess_rules  # noqa: E402
import uci_engine  # noqa: E402

INI = "ht 16\neht 1\npht 1\nmt 1\nbook off\negbb_load_type 0\nlog off\n"


def start(command):
    """A UCI engine in the working directory, ready for positions."""
    e = uci_engine.UciEngine([command])
    if not e.ready():
        raise SystemExit("engine gave no readyok")
    return e


def bestmove(engine):
    """The words of the next bestmove line."""
    line = engine.wait("bestmove")
    if not line:
        raise SystemExit("engine ended before its bestmove")
    return line.split()


def openings(root):
    path = os.path.join(root, "data", "openings.epd")
    out = []
    try:
        for line in open(path):
            f = line.split()
            if len(f) >= 4:
                out.append(" ".join(f[:4]) + " 0 1")
    except OSError:
        pass
    return out or [chess_rules.START]


class Clock:
    def __init__(self, ms, inc):
        self.left = [ms, ms]   # White, Black
        self.inc = inc
        self.late = 0
        self.spent = []
        self.least = ms

    def go(self, extra=""):
        return "go wtime %d btime %d winc %d binc %d%s" % (self.left[0], self.left[1], self.inc, self.inc, extra)

    def charge(self, side, ms):
        self.spent.append(ms)
        if ms > self.left[side]:
            self.late += 1
        self.left[side] -= ms
        self.least = min(self.least, self.left[side])
        self.left[side] += self.inc


def judge(position, word):
    moves = chess_rules.legal(position)
    if word not in moves:
        raise SystemExit("illegal bestmove %s in %s" % (word, chess_rules.to_fen(position)))
    return moves[word]


def search(engine, fen, moves, clock, side):
    engine.send("position fen %s%s" % (fen, " moves " + " ".join(moves) if moves else ""))
    began = time.monotonic()
    engine.send(clock.go())
    reply = bestmove(engine)
    clock.charge(side, int((time.monotonic() - began) * 1000))
    return reply


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("engine")
    ap.add_argument("--moves", type=int, default=200)
    ap.add_argument("--time", type=int, default=1000)
    ap.add_argument("--inc", type=int, default=10)
    ap.add_argument("--ponder", action="store_true")
    a = ap.parse_args()
    root = os.path.dirname(HERE)
    starts = openings(root)
    work = tempfile.mkdtemp()
    with open(os.path.join(work, "vorlane.ini"), "w") as f:
        f.write(INI)
    command = os.path.abspath(a.engine)
    os.chdir(work)   # the engines' working directory, with their vorlane.ini
    white = start(command)
    black = start(command) if a.ponder else white
    played = games = hits = misses = 0
    clocks = []
    while played < a.moves:
        fen = starts[games % len(starts)]
        games += 1
        clock = Clock(a.time, a.inc)
        clocks.append(clock)
        for e in {id(white): white, id(black): black}.values():
            e.send("ucinewgame")
            e.ready()
        position = chess_rules.parse_fen(fen)
        moves = []
        expected = None   # White's ponder move while it ponders
        while played < a.moves and len(moves) < 160 and chess_rules.legal(position):
            side = 0 if position.white else 1
            if side == 0 and expected is not None:
                # White pondered on `expected` and Black has moved.
                if moves[-1] == expected:
                    began = time.monotonic()
                    white.send("ponderhit")
                    hits += 1
                else:
                    white.send("stop")
                    judge(ponder_position, bestmove(white)[1])   # the ponder search's move
                    misses += 1
                    white.send("position fen %s moves %s" % (fen, " ".join(moves)))
                    began = time.monotonic()
                    white.send(clock.go())
                reply = bestmove(white)
                clock.charge(0, int((time.monotonic() - began) * 1000))
                expected = None
            else:
                reply = search(white if side == 0 else black, fen, moves, clock, side)
            if reply[1] == "0000":
                raise SystemExit("bestmove 0000 with legal moves in " + chess_rules.to_fen(position))
            position = judge(position, reply[1])
            moves.append(reply[1])
            played += 1
            if a.ponder and side == 0 and len(reply) >= 4 and reply[2] == "ponder" and chess_rules.legal(position):
                ponder_position = judge(position, reply[3])
                expected = reply[3]
                white.send("position fen %s moves %s" % (fen, " ".join(moves + [expected])))
                white.send(clock.go(" ponder"))
        if expected is not None:
            white.send("stop")
            bestmove(white)
    for e in {id(white): white, id(black): black}.values():
        e.close()
    spent = [ms for c in clocks for ms in c.spent]
    print("moves: %d in %d games, clock %d ms + %d ms a move" % (played, games, a.time, a.inc))
    print("time a move: mean %.1f ms, longest %d ms" % (sum(spent) / len(spent), max(spent)))
    print("least left on a clock after a move: %d ms" % min(c.least for c in clocks))
    print("moves later than the clock allowed: %d" % sum(c.late for c in clocks))
    if a.ponder:
        print("ponder hits: %d, ponder misses (stop, new position): %d" % (hits, misses))
    return 1 if any(c.late for c in clocks) else 0


if __name__ == "__main__":
    sys.exit(main())
