#!/usr/bin/env python3
"""How good the moves of a match were, judged by a UCI engine at a fixed depth.

usage: move_quality.py [--engine CMD] [--depth N] OUTDIR...

For every game tools/match.sh left in OUTDIR/games, the moves both engines sent (from
xboard's protocol log) are replayed from the game's start position; the judge scores
every position at --depth (default 10). A move's loss is what the mover's score falls
from the position before it to the one after it, with scores clipped to +-1000 so that
lines in a game already decided count little. Per engine it prints the moves judged,
the average loss, and the share of mistakes (a loss of 100 or more) and of blunders (300
or more, about a piece) made in positions not yet lost (the mover's score above -300):
a weak level that plays like a person makes many small errors and few blunders.
"""
import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from uci_engine import UciEngine  # noqa: E402

CLIP = 1000


class Judge(UciEngine):
    def __init__(self, cmd, depth):
        super().__init__(cmd.split(), [("Threads", 1), ("Hash", 16)])
        self.depth = depth

    def lines_to(self, prefix):
        """The lines up to the first one starting with prefix."""
        lines = []
        for line in self.p.stdout:
            line = line.strip()
            lines.append(line)
            if line.startswith(prefix):
                return lines
        raise RuntimeError("judge ended")

    def new_game(self):
        self.send("ucinewgame")
        if not self.ready():
            raise RuntimeError("judge ended")

    def score(self, fen, moves):
        """The score of the side to move, clipped."""
        self.send("position fen %s%s" % (fen, " moves " + " ".join(moves) if moves else ""))
        self.send("go depth %d" % self.depth)
        s = None
        for line in self.lines_to("bestmove"):
            m = re.search(r" score (cp|mate) (-?\d+)", line)
            if m and " depth " in line:
                v = int(m.group(2))
                s = v if m.group(1) == "cp" else (CLIP if v > 0 else -CLIP)
        if s is None:   # no move: mate or stalemate
            return None
        return max(-CLIP, min(CLIP, s))


def game_moves(gdir):
    debug = open(os.path.join(gdir, "debug.txt"), encoding="latin-1").read()
    meta = open(os.path.join(gdir, "meta")).read().split()
    e1_white = meta[meta.index("engine1") + 1] == "white"
    moves = []
    for seat, mv in re.findall(r"<(first|second) *: move (\S+)", debug):
        moves.append((seat, mv))
    return e1_white, moves


def start_fen(outdir, gdir):
    meta = open(os.path.join(gdir, "meta")).read().split()
    pos = int(meta[meta.index("opening") + 1])
    with open(os.path.join(outdir, "openings.fen")) as f:
        return f.read().splitlines()[pos - 1]


def main():
    args = sys.argv[1:]
    engine, depth = "/usr/games/stockfish", 10
    dirs = []
    i = 0
    while i < len(args):
        if args[i] == "--engine":
            engine = args[i + 1]; i += 2
        elif args[i] == "--depth":
            depth = int(args[i + 1]); i += 2
        else:
            dirs.append(args[i]); i += 1
    judge = Judge(engine, depth)
    print("%-28s %-8s %6s %8s %9s %9s" % ("match", "engine", "moves", "avg loss", "mistakes", "blunders"))
    for outdir in dirs:
        stats = {1: [0, 0, 0, 0], 2: [0, 0, 0, 0]}   # moves, loss sum, mistakes, blunders
        gdirs = sorted(os.path.join(outdir, "games", g) for g in os.listdir(os.path.join(outdir, "games")))
        for gdir in gdirs:
            if not os.path.exists(os.path.join(gdir, "game.pgn")):
                continue
            fen = start_fen(outdir, gdir)
            e1_white, moves = game_moves(gdir)
            judge.new_game()
            white_to_move = fen.split()[1] == "w"
            seq = []
            before = judge.score(fen, seq)
            for seat, mv in moves:
                mover_white = white_to_move
                eng = 1 if mover_white == e1_white else 2
                seq.append(mv)
                after = judge.score(fen, seq)
                white_to_move = not white_to_move
                if before is None:
                    break
                after_for_mover = -after if after is not None else CLIP
                loss = max(0, before - after_for_mover)
                st = stats[eng]
                st[0] += 1
                st[1] += loss
                if before > -300:
                    st[2] += loss >= 100
                    st[3] += loss >= 300
                before = after
        for eng in (1, 2):
            n, total, mistakes, blunders = stats[eng]
            if n:
                print("%-28s %-8s %6d %8.1f %8.1f%% %8.1f%%" % (os.path.basename(outdir.rstrip("/")), "engine%d" % eng, n,
                                                           total / n, 100.0 * mistakes / n, 100.0 * blunders / n),
                      flush=True)
    judge.close()


if __name__ == "__main__":
    main()
