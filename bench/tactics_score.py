#!/usr/bin/env python3
"""Scores runsearch output against an EPD suite's bm/am moves. The moves are SAN; no
board is needed, since the engine's long algebraic move names piece, from and to."""
import re
import sys

sys.dont_write_bytecode = True     # no __pycache__ in the tree
from runsearch import SEPARATOR, THINK  # noqa: E402

LONG = re.compile(r"^([KQRBN]?)([a-h][1-8])[-x]([a-h][1-8])(?:=([QRBN]))?$")
SAN = re.compile(r"^([KQRBN]?)([a-h]?)([1-8]?)x?([a-h][1-8])(?:=?([QRBN]))?$")


def san_matches(san, long_move, white):
    m = LONG.match(long_move)
    if not m:
        return False
    piece, origin, target, promotion = m.group(1), m.group(2), m.group(3), m.group(4) or ""
    san = san.rstrip("+#!?")
    if san in ("O-O", "0-0", "O-O-O", "0-0-0"):
        rank = "1" if white else "8"
        file = "g" if len(san) == 3 else "c"
        return piece == "K" and origin == "e" + rank and target == file + rank
    s = SAN.match(san)
    if not s:
        return False
    return (s.group(1) == piece and s.group(4) == target and (s.group(5) or "") == promotion
            and (not s.group(2) or s.group(2) == origin[0]) and (not s.group(3) or s.group(3) == origin[1]))


def operation(line, name):
    m = re.search(r"\b" + name + r" ([^;]*);", line)
    return m.group(1).split() if m else []


def main():
    suite, output, seconds = sys.argv[1:4]
    records = [line for line in open(suite) if len(line.split()) >= 4]
    played, pv = [], []
    for line in open(output, errors="replace"):
        line = line.rstrip("\n")
        m = THINK.match(line)
        if m:
            pv = m.group(5).split()
        elif SEPARATOR.match(line):
            played.append(pv[0] if pv else "")
            pv = []
    solved = 0
    for i, record in enumerate(records):
        move = played[i] if i < len(played) else ""
        white = record.split()[1] == "w"
        bm, am = operation(record, "bm"), operation(record, "am")
        ok = bool(move) and (any(san_matches(b, move, white) for b in bm) if bm else True)
        ok = ok and not any(san_matches(a, move, white) for a in am)
        solved += ok
    name = suite.rsplit("/", 1)[-1]
    total = len(records)
    print("tactics %s at %s s: %d of %d solved (%.1f%%)" % (name, seconds, solved, total,
                                                        100.0 * solved / max(1, total)))


if __name__ == "__main__":
    main()
