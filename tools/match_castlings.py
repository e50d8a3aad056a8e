#!/usr/bin/env python3
"""Castling moves played in the games of tools/match.sh directories, by engine and by kind:
O-O / O-O-O, and in Chess960 the geometry of the start (king and rook side by side, the
king that stays, the rook that stays, king and rook that change squares, the standard
squares, any other).

usage: match_castlings.py DIR...
"""
import os
import re
import sys

COMMENT = re.compile(r"\{[^}]*\}|\([^)]*\)|;[^\n]*")
NUMBER = re.compile(r"^\d+\.+$|^\d+\.+")


def read_game(path):
    text = open(path, errors="replace").read()
    headers = dict(re.findall(r'^\[(\w+) "([^"]*)"\]', text, re.M))
    body = COMMENT.sub(" ", re.sub(r"^\[.*\]$", "", text, flags=re.M))
    moves = []
    for word in body.split():
        word = NUMBER.sub("", word)
        if word and word not in ("1-0", "0-1", "1/2-1/2", "*"):
            moves.append(word)
    return headers, moves


def back_rank(fen, colour):
    rank = fen.split()[0].split("/")[7 if colour == 0 else 0]
    out = ""
    for c in rank:
        out += "." * int(c) if c.isdigit() else c.upper()
    return out


def geometry(rank, long_side, field, colour):
    king = rank.index("K")
    rooks = [f for f, c in enumerate(rank) if c == "R" and (f < king if long_side else f > king)]
    letters = [c for c in field if (c.isupper() if colour == 0 else c.islower())]
    rook = None
    for c in letters:
        c = c.upper()
        if c in "KQ":
            if (c == "Q") == long_side and rooks:
                rook = rooks[0] if long_side else rooks[-1]
        elif (ord(c) - 65 < king) == long_side:
            rook = ord(c) - 65
    if rook is None:
        return "other"
    kt, rt = (2, 3) if long_side else (6, 5)
    if king == 4 and rook in (0, 7):
        return "standard squares"
    if king == rt and rook == kt:
        return "king and rook change squares"
    if abs(king - rook) == 1:
        return "side by side"
    if king == kt:
        return "king stays"
    if rook == rt:
        return "rook stays"
    return "other"


def main(dirs):
    counts = {}
    games = 0
    for d in dirs:
        root = os.path.join(d, "games")
        for g in sorted(os.listdir(root)):
            pgn, meta = os.path.join(root, g, "game.pgn"), os.path.join(root, g, "meta")
            if not os.path.exists(pgn) or not os.path.exists(meta):
                continue
            games += 1
            e1_white = "engine1 white" in open(meta).read()
            headers, moves = read_game(pgn)
            fen = headers.get("FEN", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1")
            colour = 0 if fen.split()[1] == "w" else 1
            for m in moves:
                base = m.rstrip("+#")
                if base in ("O-O", "O-O-O"):
                    engine = "engine1" if (colour == 0) == e1_white else "engine2"
                    name = headers.get("White" if colour == 0 else "Black", engine)
                    kind = geometry(back_rank(fen, colour), base == "O-O-O", fen.split()[2], colour)
                    key = (engine + " (" + name + ")", base, kind)
                    counts[key] = counts.get(key, 0) + 1
                colour ^= 1
    print("games: %d" % games)
    for (engine, side, kind), n in sorted(counts.items()):
        print("%-28s %-6s %-30s %d" % (engine, side, kind, n))
    for side in ("O-O", "O-O-O"):
        print("all %s: %d" % (side, sum(n for (e, s, k), n in counts.items() if s == side)))
    kinds = {}
    for (e, s, k), n in counts.items():
        kinds[k] = kinds.get(k, 0) + n
    print("by geometry: " + ", ".join("%s %d" % (k, n) for k, n in sorted(kinds.items(), key=lambda x: -x[1])))
    for who in sorted({e for e, s, k in counts}):
        print("%s: O-O %d, O-O-O %d" % (who, sum(n for (e, s, k), n in counts.items() if e == who and s == "O-O"),
                                        sum(n for (e, s, k), n in counts.items() if e == who and s == "O-O-O")))
    return 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.stderr.write(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1:]))
