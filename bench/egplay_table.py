#!/usr/bin/env python3
"""Table of an endgame match played by bench/egplay.sh (tools/match.sh -stm).

usage: egplay_table.py OUTDIR POSITIONS.epd ENGINE BITBASE_DIR [--self-play]

For every game: the start position's table distance (asked of the engine's "score"
command, which probes the library: d = 2999 - bitbase_score), the plies played, the
result and the bitbase probes the engine's searches counted ("egbb_probes" of its
statistics lines). A won position passes when engine1 mated within the table's
distance; a drawn one when engine1 did not lose (in self-play: the game was drawn,
since both sides are the engine).
"""
import glob
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import match_summary  # noqa: E402


def read_positions(path):
    """EPD lines as match.sh numbers them: (fen, dtm from the file, id)."""
    rows = []
    with open(path) as f:
        for line in f:
            if re.match(r"^[ \t]*(#|$)", line):
                continue
            fields = line.split()
            m = re.search(r'\bid "([^"]*)"', line)
            d = re.search(r"\bdtm (\d+);", line)
            rows.append((" ".join(fields[:4]), int(d.group(1)) if d else None, m.group(1) if m else ""))
    return rows


def table_scores(engine, egbb_dir, fens):
    """The engine's "bitbase_score" for every position (None when it prints none)."""
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "vorlane.ini"), "w") as f:
            f.write("ht 4\neht 1\npht 1\nmt 1\nbook off\nlog off\negbb_path %s/\n"
                    "egbb_load_type 1\n" % egbb_dir)
        text = "xboard\nprotover 2\n"
        for fen in fens:
            text += "setboard %s 0 1\nscore\necho-marker\n" % fen
        text += "quit\n"
        out = subprocess.run([engine], input=text, capture_output=True, text=True, cwd=work,
                             timeout=120).stdout
    scores = []
    for chunk in out.split("echo-marker")[:len(fens)]:
        m = re.search(r"bitbase_score = (-?\d+)", chunk)
        scores.append(int(m.group(1)) if m else None)
    while len(scores) < len(fens):
        scores.append(None)
    return scores


def probes(gdir, e1_colour):
    """Sum of engine1's egbb_probes and how many of its statistics lines were non-zero."""
    try:
        with open(os.path.join(gdir, "debug.txt"), encoding="latin-1") as f:
            debug = f.read()
    except OSError:
        return 0, 0, 0
    seat = "first" if e1_colour == "white" else "second"
    counts = [int(n) for n in re.findall(r"<%s\s*: lazy_eval = .* egbb_probes = (\d+)" % seat, debug)]
    return sum(counts), len(counts), sum(1 for n in counts if n)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    self_play = "--self-play" in sys.argv
    if len(args) != 4:
        sys.stderr.write(__doc__)
        return 2
    outdir, epd, engine, egbb_dir = args
    positions = read_positions(epd)
    scores = table_scores(engine, egbb_dir, [p[0] for p in positions])

    won_total = won_ok = drawn_total = drawn_ok = 0
    all_probes = stat_lines = nonzero_lines = 0
    print("%-38s %-34s %5s %5s  %-8s %-20s %9s  %s" % ("position", "id", "table", "plies", "result",
                                                        "ending", "probes", "verdict"))
    for gdir in sorted(glob.glob(os.path.join(outdir, "games", "*"))):
        with open(os.path.join(gdir, "meta")) as f:
            meta = f.read().split()
        index = int(meta[meta.index("opening") + 1]) - 1
        fen, file_dtm, name = positions[index]
        score = scores[index]
        r = match_summary.classify(gdir)
        n_probes, lines, nonzero = probes(gdir, r["e1"])
        all_probes += n_probes
        stat_lines += lines
        nonzero_lines += nonzero
        note = ""
        if score is None or score == 99999:
            table, verdict = "?", "NOT COVERED"
        elif score > 0:
            d = 2999 - score
            table = str(d)
            won_total += 1
            mated = r["score"] == "1" and "checkmate" in r["reason"].lower()
            if mated and r["plies"] <= d:
                won_ok += 1
                verdict = "mated within" if r["plies"] < d else "mated at distance"
            else:
                verdict = "TOO SLOW" if mated else "NOT MATED"
            if file_dtm is not None and file_dtm != d:
                note = " (file says %d)" % file_dtm
        elif score == 0:
            table = "draw"
            drawn_total += 1
            held = r["score"] == "1/2" if self_play else r["score"] in ("1/2", "1")
            drawn_ok += held
            verdict = "held" if held else "LOST" if r["score"] == "0" else "NOT HELD"
        else:
            table, verdict = "lost", "NOT A TEST (engine1 loses)"
        ending = re.sub(r"^Xboard adjudication: ", "", r["reason"])[:20] or r["fault"] or "-"
        print("%-38s %-34s %5s %5d  %-8s %-20s %9d  %s%s" % (fen, name[:34], table, r["plies"], r["result"],
                                                             ending, n_probes, verdict, note))
    print("egbb_probes: %d in engine1's %d statistics lines (%d of them non-zero)"
          % (all_probes, stat_lines, nonzero_lines))
    print("%d of %d won positions mated within the table distance, %d of %d drawn positions held"
          % (won_ok, won_total, drawn_ok, drawn_total))
    return 0 if won_ok == won_total and drawn_ok == drawn_total else 1


if __name__ == "__main__":
    sys.exit(main())
