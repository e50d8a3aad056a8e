#!/usr/bin/env python3
"""The rules of chess for the stress tools: FEN set-up, legal moves, making moves.

Written apart from the engine so that it can judge the engine's moves. Squares are
0..63 (a1 = 0, h8 = 63); moves are coordinate words as the engine prints them
("e2e4", "e7e8q", castling as the king's move "e1g1").

usage: chess_rules.py --selftest    perft of known positions against known counts
"""
import sys

FILES = "abcdefgh"
PIECES = "PNBRQKpnbrqk"
KNIGHT = ((1, 2), (2, 1), (-1, 2), (-2, 1), (1, -2), (2, -1), (-1, -2), (-2, -1))
KING = ((1, 0), (-1, 0), (0, 1), (0, -1), (1, 1), (1, -1), (-1, 1), (-1, -1))
DIAGONAL = ((1, 1), (1, -1), (-1, 1), (-1, -1))
STRAIGHT = ((1, 0), (-1, 0), (0, 1), (0, -1))
START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
# Castling: right, king from, king to, rook from, rook to, squares that must be empty,
# squares the king crosses (must not be attacked, its own square included).
CASTLES = (("K", 4, 6, 7, 5, (5, 6), (4, 5, 6)),
           ("Q", 4, 2, 0, 3, (1, 2, 3), (4, 3, 2)),
           ("k", 60, 62, 63, 61, (61, 62), (60, 61, 62)),
           ("q", 60, 58, 56, 59, (57, 58, 59), (60, 59, 58)))


def square(word):
    return FILES.index(word[0]) + 8 * (int(word[1]) - 1)


def square_name(s):
    return FILES[s % 8] + str(s // 8 + 1)


def is_white(p):
    return p.isupper()


class Position:
    __slots__ = ("board", "white", "castling", "ep", "fifty", "fullmove")

    def copy(self):
        p = Position()
        p.board = list(self.board)
        p.white, p.castling, p.ep = self.white, self.castling, self.ep
        p.fifty, p.fullmove = self.fifty, self.fullmove
        return p


def parse_fen(text):
    """Position from a FEN text (four to six fields), or None when the text is
    malformed or the position impossible: not one king a side, a pawn on the first
    or last rank, or the side not to move in check. Castling rights without their
    king and rook in place and an en-passant square no pawn can have made are dropped."""
    f = text.split()
    if len(f) < 4 or len(f) > 6:
        return None
    rows = f[0].split("/")
    if len(rows) != 8:
        return None
    board = ["."] * 64
    for i, row in enumerate(rows):
        rank, file = 7 - i, 0
        for c in row:
            if c.isdigit() and c != "0":
                file += int(c)
            elif c in PIECES and file < 8:
                board[rank * 8 + file] = c
                file += 1
            else:
                return None
            if file > 8:
                return None
        if file != 8:
            return None
    if f[1] not in ("w", "b"):
        return None
    if f[2] != "-" and (any(c not in "KQkq" for c in f[2]) or len(set(f[2])) != len(f[2])):
        return None
    if board.count("K") != 1 or board.count("k") != 1:
        return None
    if any(board[s] in "Pp" for s in list(range(8)) + list(range(56, 64))):
        return None
    p = Position()
    p.board, p.white = board, f[1] == "w"
    p.castling = "".join(c[0] for c in CASTLES if f[2] != "-" and c[0] in f[2]
                         and board[c[1]] == ("K" if c[0].isupper() else "k")
                         and board[c[3]] == ("R" if c[0].isupper() else "r"))
    p.ep = None
    if f[3] != "-":
        if len(f[3]) != 2 or f[3][0] not in FILES or f[3][1] not in "36":
            return None
        e = square(f[3])
        # White to move: the black pawn that just moved stands on e - 8.
        pawn, behind, origin = (e - 8, "p", e + 8) if p.white else (e + 8, "P", e - 8)
        if f[3][1] == ("6" if p.white else "3") and board[pawn] == behind \
                and board[e] == "." and board[origin] == ".":
            p.ep = e
    try:
        p.fifty = int(f[4]) if len(f) > 4 else 0
        p.fullmove = int(f[5]) if len(f) > 5 else 1
    except ValueError:
        return None
    if p.fifty < 0 or p.fullmove < 0:
        return None
    if attacked(p, king_of(p, not p.white), p.white):
        return None
    return p


def to_fen(p):
    rows = []
    for rank in range(7, -1, -1):
        row, empty = "", 0
        for file in range(8):
            c = p.board[rank * 8 + file]
            if c == ".":
                empty += 1
            else:
                row += (str(empty) if empty else "") + c
                empty = 0
        rows.append(row + (str(empty) if empty else ""))
    return "%s %s %s %s %d %d" % ("/".join(rows), "w" if p.white else "b", p.castling or "-",
                                  square_name(p.ep) if p.ep is not None else "-",
                                  p.fifty, p.fullmove)


def king_of(p, white):
    return p.board.index("K" if white else "k")


def attacked(p, s, by_white):
    """Is square s attacked by the side by_white?"""
    b = p.board
    f, r = s % 8, s // 8
    pawn = "P" if by_white else "p"
    pr = r - 1 if by_white else r + 1      # the rank an attacking pawn stands on
    if 0 <= pr < 8:
        for df in (-1, 1):
            if 0 <= f + df < 8 and b[pr * 8 + f + df] == pawn:
                return True
    for table, piece in ((KNIGHT, "N"), (KING, "K")):
        piece = piece if by_white else piece.lower()
        for df, dr in table:
            if 0 <= f + df < 8 and 0 <= r + dr < 8 and b[(r + dr) * 8 + f + df] == piece:
                return True
    for dirs, sliders in ((DIAGONAL, "BQ"), (STRAIGHT, "RQ")):
        sliders = sliders if by_white else sliders.lower()
        for df, dr in dirs:
            ff, rr = f + df, r + dr
            while 0 <= ff < 8 and 0 <= rr < 8:
                c = b[rr * 8 + ff]
                if c != ".":
                    if c in sliders:
                        return True
                    break
                ff, rr = ff + df, rr + dr
    return False


def in_check(p):
    return attacked(p, king_of(p, p.white), not p.white)


def pseudo_moves(p):
    """(from, to, promotion letter or "") of every move but castling, own king safety
    not tested."""
    b, white = p.board, p.white
    out = []
    for s, c in enumerate(b):
        if c == "." or is_white(c) != white:
            continue
        f, r = s % 8, s // 8
        kind = c.upper()
        if kind == "P":
            step = 8 if white else -8
            last = 7 if white else 0
            first = 1 if white else 6
            t = s + step
            if b[t] == ".":
                if t // 8 == last:
                    out.extend((s, t, q) for q in "qrbn")
                else:
                    out.append((s, t, ""))
                    if r == first and b[t + step] == ".":
                        out.append((s, t + step, ""))
            for df in (-1, 1):
                if not 0 <= f + df < 8:
                    continue
                t = s + step + df
                if (b[t] != "." and is_white(b[t]) != white) or t == p.ep:
                    if t // 8 == last:
                        out.extend((s, t, q) for q in "qrbn")
                    else:
                        out.append((s, t, ""))
            continue
        if kind in "NK":
            for df, dr in (KNIGHT if kind == "N" else KING):
                if 0 <= f + df < 8 and 0 <= r + dr < 8:
                    t = (r + dr) * 8 + f + df
                    if b[t] == "." or is_white(b[t]) != white:
                        out.append((s, t, ""))
            continue
        dirs = {"B": DIAGONAL, "R": STRAIGHT, "Q": DIAGONAL + STRAIGHT}[kind]
        for df, dr in dirs:
            ff, rr = f + df, r + dr
            while 0 <= ff < 8 and 0 <= rr < 8:
                t = rr * 8 + ff
                if b[t] != ".":
                    if is_white(b[t]) != white:
                        out.append((s, t, ""))
                    break
                out.append((s, t, ""))
                ff, rr = ff + df, rr + dr
    return out


def make(p, move):
    """The position after a move given as (from, to, promotion); no legality test."""
    s, t, promo = move
    q = p.copy()
    b = q.board
    c = b[s]
    capture = b[t] != "."
    if c in "Pp" and t == p.ep:
        b[t - 8 if p.white else t + 8] = "."
        capture = True
    b[t] = (promo.upper() if p.white else promo) if promo else c
    b[s] = "."
    if c in "Kk" and abs(t - s) == 2:
        for right, kf, kt, rf, rt, _, _ in CASTLES:
            if kf == s and kt == t:
                b[rt], b[rf] = b[rf], "."
    q.ep = (s + t) // 2 if c in "Pp" and abs(t - s) == 16 else None
    touched = (s, t)
    q.castling = "".join(r for r in p.castling
                         if not any(x in touched for x in
                                    [c2[1] for c2 in CASTLES if c2[0] == r] +
                                    [c2[3] for c2 in CASTLES if c2[0] == r]))
    q.fifty = 0 if capture or c in "Pp" else p.fifty + 1
    q.fullmove = p.fullmove + (0 if p.white else 1)
    q.white = not p.white
    return q


def legal(p):
    """Every legal move as {coordinate word: position after it}."""
    out = {}
    for m in pseudo_moves(p):
        q = make(p, m)
        if not attacked(q, king_of(q, p.white), q.white):
            out[square_name(m[0]) + square_name(m[1]) + m[2]] = q
    if not in_check(p):
        for right, kf, kt, rf, rt, empty, crossed in CASTLES:
            if right not in p.castling or right.isupper() != p.white:
                continue
            if any(p.board[x] != "." for x in empty):
                continue
            if any(attacked(p, x, not p.white) for x in crossed):
                continue
            out[square_name(kf) + square_name(kt)] = make(p, (kf, kt, ""))
    return out


def perft(p, depth):
    if depth == 0:
        return 1
    moves = legal(p)
    if depth == 1:
        return len(moves)
    return sum(perft(q, depth - 1) for q in moves.values())


# Known leaf counts (the usual perft test positions).
PERFT = ((START, 3, 8902),
         ("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 97862),
         ("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4, 43238),
         ("r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467),
         ("rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379),
         ("r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 2, 2079))


def selftest():
    bad = 0
    for fen, depth, want in PERFT:
        got = perft(parse_fen(fen), depth)
        print("%s perft %d: %d%s" % (fen, depth, got, "" if got == want else " (want %d)" % want))
        bad += got != want
    print("%d passed, %d failed" % (len(PERFT) - bad, bad))
    return 1 if bad else 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--selftest"]:
        sys.exit(selftest())
    sys.stderr.write(__doc__)
    sys.exit(2)
