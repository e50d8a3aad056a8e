#!/usr/bin/env python3
"""Chess960 start positions by their standard number (0 to 959; 518 is the standard start),
opening files for matches, and the perft fixture of tests/fixtures/perft960.txt with the
counts of an outside engine that speaks UCI_Chess960 and "go perft" (Debian's stockfish,
an oracle only).

usage: chess960.py starts                  all 960: "N FEN" (Shredder-FEN), one a line
       chess960.py openings COUNT SEED     COUNT different random starts, FEN only
       chess960.py fixture ENGINE SEED RANDOM   the fixture: every start to depth 4, then
                                           RANDOM positions from random play (depth 4 or 5)
       chess960.py selftest                the numbering against known starts
"""
import random
import sys

import uci_engine

# Where the two knights go among the five squares left after bishops and queen.
KNIGHTS = [(0, 1), (0, 2), (0, 3), (0, 4), (1, 2), (1, 3), (1, 4), (2, 3), (2, 4), (3, 4)]


def placement(n):
    """The first rank of start n as eight letters, a-file first."""
    if not 0 <= n < 960:
        raise ValueError("start numbers are 0 to 959")
    rank = [None] * 8
    n, light = divmod(n, 4)
    rank[2 * light + 1] = "B"
    n, dark = divmod(n, 4)
    rank[2 * dark] = "B"
    n, queen = divmod(n, 6)
    free = [f for f in range(8) if rank[f] is None]
    rank[free[queen]] = "Q"
    free = [f for f in range(8) if rank[f] is None]
    for i in KNIGHTS[n]:
        rank[free[i]] = "N"
    free = [f for f in range(8) if rank[f] is None]
    for f, letter in zip(free, "RKR"):
        rank[f] = letter
    return "".join(rank)


def start_fen(n):
    """Shredder-FEN of start n: the castling field names the rooks' files."""
    white = placement(n)
    rooks = [f for f, c in enumerate(white) if c == "R"]
    files = "".join("ABCDEFGH"[f] for f in reversed(rooks))
    return "%s/pppppppp/8/8/8/8/PPPPPPPP/%s w %s%s - 0 1" % (white.lower(), white, files, files.lower())


def selftest():
    known = {0: "BBQNNRKR", 518: "RNBQKBNR", 959: "RKRNNQBB"}
    for n, rank in known.items():
        assert placement(n) == rank, (n, placement(n), rank)
    ranks = {placement(n) for n in range(960)}
    assert len(ranks) == 960
    for r in ranks:
        assert (r.index("B") + r.rindex("B")) % 2 == 1, r
        assert r.index("R") < r.index("K") < r.rindex("R"), r
    assert start_fen(518) == "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1"
    print("chess960 selftest: ok")


def legal_moves(e, fen):
    """The root moves of "go perft 1" (UCI, castling as king takes rook)."""
    e.send("position fen " + fen)
    e.ready()
    e.send("go perft 1")
    moves = []
    while True:
        line = e.p.stdout.readline()
        if not line or line.startswith(uci_engine.PERFT):
            return moves
        if ":" in line and len(line.split(":")[0]) in (4, 5):
            moves.append(line.split(":")[0])


def fen_after(e, fen, moves):
    e.send("position fen %s moves %s" % (fen, " ".join(moves)))
    e.send("d")
    while True:
        line = e.p.stdout.readline()
        if not line:
            return None
        if line.startswith("Fen: "):
            return line[5:].strip()


def random_positions(e, rng, count):
    """Positions from random play out of random starts with kings on the b to g files; kept
    when a right is left and a king or rook has moved or a right is gone."""
    out, seen = [], set()
    while len(out) < count:
        n = rng.randrange(960)
        start = start_fen(n)
        fen = start
        plies = rng.randrange(4, 24)
        for _ in range(plies):
            moves = legal_moves(e, fen)
            if not moves:
                break
            # Men of the first rank more often, so rights go and rooks move.
            home = [m for m in moves if m[1] in "18"]
            m = rng.choice(home if home and rng.random() < 0.5 else moves)
            fen = fen_after(e, fen, [m])
        field = fen.split()[2]
        if field == "-" or field == start.split()[2] and rng.random() < 0.7:
            continue
        key = " ".join(fen.split()[:4])
        if key in seen or not legal_moves(e, fen):
            continue
        seen.add(key)
        out.append(fen)
    return out


def fixture(engine, seed, count):
    rng = random.Random(seed)
    e = uci_engine.UciEngine([engine], options=[("UCI_Chess960", "true")])
    print("# Chess960 perft: start N by its standard number, then positions of random play,")
    print("# counts of %s (tools/chess960.py fixture ENGINE %d %d)." % (engine.split("/")[-1], seed, count))
    for n in range(960):
        leaves, _ = e.perft(start_fen(n), 4)
        print("%s ;D4 %d" % (start_fen(n), leaves))
        sys.stdout.flush()
    for fen in random_positions(e, rng, count):
        depth = 5 if rng.random() < 0.2 else 4
        leaves, _ = e.perft(fen, depth)
        print("%s ;D%d %d" % (fen, depth, leaves))
        sys.stdout.flush()
    e.close()


def main(argv):
    if argv[:1] == ["starts"] and len(argv) == 1:
        for n in range(960):
            print(n, start_fen(n))
    elif argv[:1] == ["openings"] and len(argv) == 3:
        rng = random.Random(int(argv[2]))
        for n in rng.sample(range(960), int(argv[1])):
            print(start_fen(n))
    elif argv[:1] == ["fixture"] and len(argv) == 4:
        fixture(argv[1], int(argv[2]), int(argv[3]))
    elif argv == ["selftest"]:
        selftest()
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
