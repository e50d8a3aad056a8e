#!/usr/bin/env python3
"""Scores a match played by tools/match.sh.

usage: match_summary.py OUTDIR...       summary of every game in OUTDIR/games (several
                                        directories: one summary of all their games)
       match_summary.py --game GAMEDIR  classify one game, write GAMEDIR/result.txt

Everything is read from what xboard and the engine guards leave behind: the PGN
xboard saved (result and its reason), xboard's protocol log (forfeits, rejected
claims, ponder hits), the guards' exit records and the watchdog's notes.
"""
import glob
import math
import os
import re
import sys

SIDES = ("white", "black")


def read(path):
    try:
        with open(path, encoding="latin-1") as f:
            return f.read()
    except OSError:
        return ""


def classify(gdir):
    """Returns a dict: result from engine1's view and why the game ended."""
    meta = read(os.path.join(gdir, "meta")).split()
    e1_colour = meta[meta.index("engine1") + 1] if "engine1" in meta else "white"
    e1_seat = "first" if e1_colour == "white" else "second"
    pgn = read(os.path.join(gdir, "game.pgn"))
    debug = read(os.path.join(gdir, "debug.txt"))
    xout = read(os.path.join(gdir, "xboard.out"))
    watchdog = read(os.path.join(gdir, "watchdog"))
    status = {1: read(os.path.join(gdir, "status1")), 2: read(os.path.join(gdir, "status2"))}

    m = re.search(r'\[Result "([^"]*)"\]', pgn)
    result = m.group(1) if m else "*"
    m = re.search(r'\{([^{}]*)\}\s*(1-0|0-1|1/2-1/2|\*)\s*$', pgn)
    reason = m.group(1).strip() if m else ""
    plies = len(re.findall(r'(?<![.\w])(?:[KQRBN]?[a-h]?[1-8]?x?[a-h][1-8](?:=?[QRBN])?|O-O(?:-O)?)[+#]?',
                           re.sub(r'\{[^{}]*\}|\[[^\]]*\]', ' ', pgn)))

    colour_of = {1: e1_colour, 2: "black" if e1_colour == "white" else "white"}
    loser = None        # engine number that lost by a fault
    fault = ""
    seat = {1: e1_seat, 2: "second" if e1_seat == "first" else "first"}
    for eng in (1, 2):
        # Death by a signal, or an exit before xboard had the game over and said quit.
        quit_sent = re.search(r">%s\s*: quit" % seat[eng], debug)
        if "fatal=1" in status[eng] or ("game_over=0" in status[eng] and not quit_sent):
            loser, fault = eng, "crash"
            break
    if not fault:
        for eng in (1, 2):
            if stopped_answering(debug, seat[eng], status[eng], gdir, eng):
                loser, fault = eng, "hang"
                break
    if not fault and re.search(r"wins on time|loses on time|time forfeit", reason, re.I):
        fault = "time"
    elif not fault and re.search(r"illegal move|invalid move", reason + "\n" + xout, re.I) \
            and not re.search(r"False illegal-move claim", reason):
        fault = "illegal"
    elif not fault and re.search(r"False (win|draw|illegal-move) claim", reason):
        fault = "claim"
    elif not fault and "exited unexpectedly" in xout:
        fault = "crash"
    elif not fault and watchdog:
        fault = "hang"
    if fault and loser is None:
        if result in ("1-0", "0-1"):
            losing_colour = "black" if result == "1-0" else "white"
            loser = 1 if colour_of[1] == losing_colour else 2
        else:
            m = re.search(r"(first|second) chess program.*exited unexpectedly", xout)
            if m:
                loser = 1 if m.group(1) == e1_seat else 2

    if loser == 1:
        score = "0"
    elif loser == 2:
        score = "1"
    elif result == "1/2-1/2":
        score = "1/2"
    elif result in ("1-0", "0-1"):
        score = "1" if (result == "1-0") == (e1_colour == "white") else "0"
    else:
        score = "none"   # unfinished and no one to blame: not scored

    hits = len(re.findall(r"<%s\s*: ponder hit" % e1_seat, debug))
    misses = len(re.findall(r"<%s\s*: ponder miss" % e1_seat, debug))
    timing = forfeit_timing(debug, seat[loser]) if fault == "time" and loser else None
    # The lowest clock xboard gave each engine ("time", centiseconds, never below 1).
    lowest = {}
    for eng in (1, 2):
        clocks = [int(v) for v in re.findall(r">%s\s*: time (-?\d+)" % seat[eng], debug)]
        lowest[eng] = min(clocks) * 10 if clocks else None
    return {"score": score, "result": result, "reason": reason, "fault": fault,
            "loser": loser or 0, "e1": e1_colour, "plies": plies,
            "hits": hits, "misses": misses, "timing": timing, "lowest": lowest,
            "game": os.path.basename(os.path.normpath(gdir))}


def stopped_answering(debug, seat, status, gdir, eng):
    """An engine that stopped answering: it had started talking, asked not to be
    killed (sigterm=0), and then either did not exit after xboard's quit (xboard kills
    its guard, which leaves no exit record, or the stress run found it still running)
    or was ended by a plain signal."""
    if os.path.exists(os.path.join(gdir, "orphan%d" % eng)):
        return True
    if not re.search(r"<%s\s*: feature .*sigterm=0" % seat, debug):
        return False
    if not status.strip():
        return True
    return bool(re.search(r"signal=SIG(TERM|KILL|INT|HUP) .*fatal=0", status))


DEBUG_LINE = re.compile(r"^(\d+) ([<>])(first|second)\s*: ?(.*)$", re.M)


def forfeit_timing(debug, seat):
    """How far the flag-fallen engine's last turn went past its clock, from xboard's
    protocol log (milliseconds since xboard started). A turn runs from xboard's
    "time" line to the engine's move; the last one, when no move came, to the game
    end. The clock before a turn is rebuilt from "level" and the turns before it, in
    milliseconds ("time" itself is in centiseconds and never below 1)."""
    end = re.search(r"GameEnds\([^)]*on time", debug)
    if not end:
        return None
    base = inc = None
    mps = 0
    turns = []          # [start, stop, time_cs, st, mt, searched]
    finish = None
    for m in DEBUG_LINE.finditer(debug):
        t, way, who, text = int(m.group(1)), m.group(2), m.group(3), m.group(4)
        after_end = m.start() > end.start()
        if after_end and finish is None:
            finish = t
        if after_end and t > finish + 2000:
            break
        if who != seat:
            continue
        words = text.split()
        if way == ">" and not after_end:
            if words[0] == "level" and len(words) == 4:
                mins, _, secs = words[2].partition(":")
                try:
                    mps, base = int(words[1]), int(mins) * 60000 + int(secs or 0) * 1000
                    inc = float(words[3]) * 1000
                except ValueError:
                    pass
            elif words[0] == "time" and len(words) == 2 and words[1].lstrip("-").isdigit():
                turns.append([t, None, int(words[1]), None, None, None])
        elif way == "<" and turns:
            turn = turns[-1]
            if turn[1] is None and words[:1] == ["move"]:
                turn[1] = t
            a = re.search(r"\[st = (-?\d+)ms, mt = (-?\d+)ms", text)
            if a and turn[3] is None:
                turn[3], turn[4] = int(a.group(1)), int(a.group(2))
            a = re.search(r"nodes = \d+ .*time = (\d+)ms", text)
            if a and turn[5] is None:
                turn[5] = int(a.group(1))
    if not turns or base is None or finish is None:
        return None
    clock = base
    for i, turn in enumerate(turns[:-1]):
        if turn[1] is None:
            return None
        clock += inc - (turn[1] - turn[0])
        if mps and (i + 1) % mps == 0:
            clock += base
    start, moved, time_cs, st, mt, searched = turns[-1]
    stop = moved if moved is not None else finish
    return {"clock": int(round(clock)), "time": time_cs * 10, "used": stop - start,
            "over": int(round(stop - start - clock)), "moved": moved is not None,
            "move": len(turns), "st": st, "mt": mt, "searched": searched}


def timing_text(t):
    if not t:
        return "overstep unknown"
    text = "overstep %+dms at its move %d: clock %dms (\"time\" %dms), used %dms%s" % (
        t["over"], t["move"], t["clock"], t["time"], t["used"],
        "" if t["moved"] else ", no move before the flag")
    if t["st"] is not None:
        text += " [st %d mt %d]" % (t["st"], t["mt"])
    if t["searched"] is not None:
        text += " searched %dms" % t["searched"]
    return text


def write_game(gdir):
    r = classify(gdir)
    line = ("score=%s result=%s e1=%s fault=%s loser=%d plies=%d ponder_hits=%d "
            "ponder_misses=%d%s reason=%s\n"
            % (r["score"], r["result"], r["e1"], r["fault"] or "none", r["loser"],
               r["plies"], r["hits"], r["misses"],
               " overstep=%dms" % r["timing"]["over"] if r["timing"] else "", r["reason"]))
    with open(os.path.join(gdir, "result.txt"), "w") as f:
        f.write(line)
    print("%s: %s" % (os.path.basename(gdir), line.rstrip()), flush=True)


def elo(p):
    p = min(max(p, 1e-6), 1 - 1e-6)
    return -400.0 * math.log10(1.0 / p - 1.0)


def tally(rows):
    """engine1's wins, draws and losses among the classified games."""
    return (sum(r["score"] == "1" for r in rows), sum(r["score"] == "1/2" for r in rows),
            sum(r["score"] == "0" for r in rows))


def score_error(w, d, l):
    """engine1's score share over w + d + l games and its standard error."""
    n = w + d + l
    p = (w + 0.5 * d) / n
    var = (w * (1 - p) ** 2 + d * (0.5 - p) ** 2 + l * p ** 2) / n
    return p, math.sqrt(var / n)


def summary(outdirs):
    games = sorted(g for o in outdirs for g in glob.glob(os.path.join(o, "games", "*")))
    rows = []
    for g in games:
        if not os.path.isdir(g):
            continue
        rows.append(classify(g))
    w, d, l = tally(rows)
    unscored = sum(r["score"] == "none" for r in rows)
    n = w + d + l
    for outdir in outdirs:
        print(read(os.path.join(outdir, "match.txt")).rstrip())
    print("games: %d scored, %d unfinished" % (n, unscored))
    print("engine1: +%d =%d -%d" % (w, d, l))
    if n:
        p, se = score_error(w, d, l)
        if 0 < p < 1:
            plo, phi = p - 1.96 * se, p + 1.96 * se
            if 0 < plo and phi < 1:
                print("score: %.1f%%  Elo difference: %+.0f +/- %.0f (95%%)"
                      % (100 * p, elo(p), (elo(phi) - elo(plo)) / 2))
            else:
                # The interval reaches a score of 0 or 1: one side of it is open.
                print("score: %.1f%%  Elo difference: %+.0f, 95%% interval %s .. %s"
                      % (100 * p, elo(p), "%+.0f" % elo(plo) if plo > 0 else "-inf",
                         "%+.0f" % elo(phi) if phi < 1 else "+inf"))
        else:
            # All won or all lost: only a bound, from half a point more or less.
            bound = elo((0.5 if p == 0 else n - 0.5) / n)
            print("score: %.1f%%  Elo difference: %s %+.0f (no error margin)"
                  % (100 * p, "below" if p == 0 else "above", bound))
    for eng in (1, 2):
        faults = {k: sum(r["fault"] == k and r["loser"] == eng for r in rows)
                  for k in ("time", "illegal", "crash", "claim", "hang")}
        print("engine%d lost on time: %d, by illegal move: %d, by crash: %d, "
              "by rejected claim: %d, hung: %d"
              % (eng, faults["time"], faults["illegal"], faults["crash"],
                 faults["claim"], faults["hang"]))
        for r in rows:
            if r["fault"] == "time" and r["loser"] == eng:
                print("  engine%d on time in game %s: %s" % (eng, r["game"], timing_text(r["timing"])))
    hits = sum(r["hits"] for r in rows)
    misses = sum(r["misses"] for r in rows)
    if hits or misses:
        print("engine1 ponder hits: %d, ponder misses: %d" % (hits, misses))
    reasons = {}
    for r in rows:
        key = re.sub(r"'.*", "", r["reason"]) or "(none)"
        reasons[key] = reasons.get(key, 0) + 1
    print("endings: " + ", ".join("%s %d" % (k, v) for k, v in
                                  sorted(reasons.items(), key=lambda kv: -kv[1])))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--game":
        write_game(sys.argv[2])
    elif len(sys.argv) >= 2 and not sys.argv[1].startswith("-"):
        summary(sys.argv[1:])
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
