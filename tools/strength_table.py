#!/usr/bin/env python3
"""Calibration table of strength levels from matches played by tools/match.sh.

usage: strength_table.py [--fit] OUTDIR...

Each OUTDIR is one match of engine1 at a level against engine2 (its options as
match.sh's -opt1 / -opt2 recorded them in OUTDIR/match.txt: UCI_Elo=N or elo=N).
One row a match: engine1's level, engine2's level (or "full"), games, W/D/L, score,
the Elo difference with its 95% margin, the games lost on time, by illegal move or
by crash, and the level engine1 played at: engine2's level plus the difference.

--fit also fits engine1's measured level as a straight line of its own level
(least squares, each match weighted by its games) and prints the level to set for
each level wanted: the mapping from what is turned to what it plays like.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import match_summary  # noqa: E402


def level_of(text, engine):
    m = re.search(r"^engine%d: .*options (\S+)" % engine, text, re.M)
    if not m:
        return None
    opts = dict(o.split("=", 1) for o in m.group(1).split(",") if "=" in o)
    for k in ("UCI_Elo", "elo"):
        if k in opts and opts.get("UCI_LimitStrength", opts.get("limit_strength", "1")) in ("1", "true"):
            return int(opts[k])
    return None


def match_row(outdir):
    text = match_summary.read(os.path.join(outdir, "match.txt"))
    rows = []
    gdir = os.path.join(outdir, "games")
    for g in sorted(os.listdir(gdir)) if os.path.isdir(gdir) else []:
        rows.append(match_summary.classify(os.path.join(gdir, g)))
    w, d, l = match_summary.tally(rows)
    n = w + d + l
    faults = sum(1 for r in rows if r["fault"] in ("time", "illegal", "crash", "hang") and r["loser"] == 1)
    faults2 = sum(1 for r in rows if r["fault"] in ("time", "illegal", "crash", "hang") and r["loser"] == 2)
    opp = re.search(r"^engine2: (\S+)", text, re.M)
    row = {"dir": outdir, "k": level_of(text, 1), "l": level_of(text, 2),
           "opp": os.path.basename(opp.group(1)) if opp else "?", "n": n, "w": w, "d": d, "l_": l,
           "faults": faults, "faults2": faults2, "unscored": sum(r["score"] == "none" for r in rows)}
    if n:
        p, se = match_summary.score_error(w, d, l)
        row["p"] = p
        row["diff"] = match_summary.elo(min(max(p, 0.5 / n), 1 - 0.5 / n))
        lo, hi = p - 1.96 * se, p + 1.96 * se
        row["margin"] = ((match_summary.elo(min(hi, 1 - 0.5 / n)) - match_summary.elo(max(lo, 0.5 / n))) / 2
                         if 0 < p < 1 else None)
    return row


def main():
    args = sys.argv[1:]
    fit = "--fit" in args
    dirs = [a for a in args if a != "--fit"]
    rows = [match_row(d) for d in dirs]
    print("%-6s %-16s %5s %12s %7s %16s %7s %9s" % ("level", "opponent", "games", "W/D/L", "score", "Elo diff (95%)",
                                                   "faults", "plays as"))
    for r in rows:
        opp = "%s %s" % (r["opp"], r["l"] if r["l"] else "full")
        if not r["n"]:
            print("%-6s %-16s no games" % (r["k"], opp))
            continue
        margin = "+/- %3.0f" % r["margin"] if r["margin"] is not None else "(bound)"
        plays = "%9.0f" % (r["l"] + r["diff"]) if r["l"] else "%9s" % "-"
        print("%-6s %-16s %5d %4d/%3d/%3d %6.1f%% %+6.0f %-9s %3d/%3d %s" % (
            r["k"], opp, r["n"], r["w"], r["d"], r["l_"], 100 * r["p"], r["diff"], margin,
            r["faults"], r["faults2"], plays))
    if not fit:
        return
    pts = [(r["k"], r["l"] + r["diff"], r["n"]) for r in rows if r["n"] and r["l"] and r["k"] and 0 < r["p"] < 1]
    if len(pts) < 2:
        print("fit: fewer than two matches with a measured level")
        return
    sw = sum(n for _, _, n in pts)
    mx = sum(k * n for k, _, n in pts) / sw
    my = sum(e * n for _, e, n in pts) / sw
    sxx = sum(n * (k - mx) ** 2 for k, _, n in pts)
    sxy = sum(n * (k - mx) * (e - my) for k, e, n in pts)
    b = sxy / sxx if sxx else 0.0
    a = my - b * mx
    print("fit: plays as = %.1f + %.3f * level" % (a, b))
    for want in sorted({r["l"] for r in rows if r["l"]}):
        print("  to play as %d set level %.0f" % (want, (want - a) / b if b else float("nan")))


if __name__ == "__main__":
    main()
