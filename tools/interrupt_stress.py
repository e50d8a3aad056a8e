#!/usr/bin/env python3
"""Random interrupts over the console: the engine is started over pipes in a copy of
run/ and sent random commands at random moments while it thinks, ponders and
analyses ("?", ".", "force", "undo", "remove", "new", "setboard FEN", "go", moves,
"analyze", "exit", "hard", "easy", "sd", "st", "level", "time", "otim", "result").

After every command "name pN" must come back as "Hello pN!" within the timeout
(else the engine hangs), and the process must stay alive with nothing from the
sanitizers on its standard error (else it crashed). The engine runs with "log on":
its log holds every input line in the order it was read and every output line, so
replaying the log on an independent board (tools/chess_rules.py) shows whether each
"move X" it printed was legal in the position it had at that moment, and whether it
moved only when it was to move (neither in force mode nor in analysis).

usage: interrupt_stress.py [options]
  --engine PATH      engine binary (default build/vorlane)
  --run DIR          working directory to copy (default run/)
  --interrupts N     commands to send in all (default 2000)
  --seconds S        stop after S seconds at the latest (default 1800)
  --session N        commands per engine process; each ends with "quit" (default 250)
  --seed N           random seed (default 1)
  --threads N        "mt N" on the engine's command line (default 1)
  --timeout S        seconds a "name" may take to come back (default 10; 40 with --asan)
  --asan             the engine is a sanitizer build (build-asan/vorlane): its
                     options, longer timeouts
  --out DIR          where failing sessions are kept (default build/interrupt-out/<date-time>)
  --keep             keep every session's directory, not only the failing ones
  --replay LOG       send the input lines of an engine log again with their recorded
                     pauses, then check as above (a failing session's reproduction)
Prints the number of interrupts (by what the engine was doing), engine moves checked,
and the faults: hangs, crashes, illegal moves, moves out of turn, disagreements about
refused moves or positions. Exit status 1 when there is any fault.
"""
import argparse
import collections
import os
import queue
import random
import re
import shutil
import subprocess
import sys
import threading
import time

sys.dont_write_bytecode = True     # no __pycache__ in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chess_rules as rules  # noqa: E402
import run_dir  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SANITIZER = re.compile(r"ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer|"
                       r"WARNING: ThreadSanitizer|SUMMARY: UndefinedBehaviorSanitizer")
SPECIAL_FENS = [
    rules.START,
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",   # castling both ways
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",          # en passant
    "8/2P5/8/8/8/8/5k2/K7 w - - 0 1",               # promotion
    "8/8/8/8/8/5k2/2p5/K7 b - - 0 1",               # black promotion
    "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",              # bitbase ending
    "8/8/8/8/3k4/8/3KQ3/8 b - - 0 1",               # bitbase ending, loser to move
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",        # mate in one
    "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",               # stalemated
    "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1",               # checkmated
    "k7/8/1K6/8/8/8/8/1R6 b - - 0 1",               # one legal move
    "8/8/8/8/8/8/k7/K7 w - - 0 1",                  # bare kings: drawn
    "4k3/8/8/8/8/8/8/4K1N1 w - - 99 80",            # fifty-move counter at its end
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",  # mate threat
]
BAD_FENS = [
    "8/8/8/8/8/8/8/8 w - - 0 1",                                  # no kings
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",   # side to move
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1",    # short rank
    "kK6/8/8/8/8/8/8/8 w - - 0 1",                                # kings touching
    "4k3/4Q3/8/8/8/8/8/4K3 w - - 0 1",                            # side not to move in check
    "4k3/8/8/8/8/8/8/4K2P w - - 0 1",                             # pawn on the first rank
    "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",   # nine files
]


def random_fens(rng, count):
    """Positions of random games: middle games, endings, some finished."""
    out = []
    for _ in range(count):
        p = rules.parse_fen(rules.START)
        for _ in range(rng.randint(0, 160)):
            moves = rules.legal(p)
            if not moves:
                break
            # Captures first now and then, so that endings come up too.
            caps = [m for m in moves if p.board[rules.square(m[2:4])] != "."]
            word = rng.choice(caps if caps and rng.random() < 0.6 else sorted(moves))
            p = moves[word]
        out.append(rules.to_fen(p))
    return out


class Engine:
    """The engine process over pipes, in a private copy of run/."""

    def __init__(self, binary, src, workdir, args, env):
        self.workdir = workdir
        run_dir.link(src, workdir)
        self.stderr_path = os.path.join(workdir, "stderr.txt")
        self.proc = subprocess.Popen([os.path.abspath(binary)] + args, cwd=workdir,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=open(self.stderr_path, "wb"), env=env)
        self.lines = queue.Queue()
        self.recent = collections.deque(maxlen=80)
        self.ponder_word = None
        self.eof = False
        self.pings = 0
        self.sent = []
        self.moves = []           # "move" lines as printed, to compare with the log
        self.t0 = time.monotonic()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in self.proc.stdout:
            line = raw.decode("latin-1").rstrip("\r\n")
            m = re.match(r"pondering after move \[[KQRBN]?([a-h][1-8])[-x]([a-h][1-8])(?:=([QRBN]))?\]", line)
            if m:
                self.ponder_word = m.group(1) + m.group(2) + (m.group(3) or "").lower()
            if line.startswith("move "):
                self.moves.append(line[5:].strip())
            self.lines.put(line)
        self.eof = True
        self.lines.put(None)

    def send(self, line):
        self.sent.append("%.3f %s" % (time.monotonic() - self.t0, line))
        try:
            self.proc.stdin.write((line + "\n").encode())
            self.proc.stdin.flush()
            return True
        except (BrokenPipeError, OSError):
            return False

    def wait_for(self, want, timeout):
        """True when a line equal to want arrives in time; False on time-out or end."""
        end = time.monotonic() + timeout
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return False
            try:
                line = self.lines.get(timeout=left)
            except queue.Empty:
                return False
            if line is None:
                self.lines.put(None)
                return False
            self.recent.append(line)
            if line == want:
                return True

    def ping(self, timeout):
        self.pings += 1
        word = "p%d" % self.pings
        t = time.monotonic()
        ok = self.send("name " + word) and self.wait_for("Hello %s!" % word, timeout)
        self.last_answer_ms = (time.monotonic() - t) * 1000
        return ok

    def log_path(self):
        return os.path.join(self.workdir, "log", "log000.txt")

    def stderr_text(self):
        try:
            with open(self.stderr_path, encoding="latin-1") as f:
                return f.read()
        except OSError:
            return ""

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()


class Tracker:
    """The engine's game as its log tells it, on an independent board."""

    def __init__(self):
        self.counts = collections.Counter()
        self.faults = []          # (kind, text)
        self.recent = collections.deque(maxlen=60)
        self.new_game()
        self.engine_side = False  # Black; True White, None neither
        self.analysis = False
        self.pending = None
        self.moves = []
        self.stat_seen = False
        self.counting = False
        self.by_command = collections.defaultdict(collections.Counter)
        self.partial = ""
        self.offset = 0

    def new_game(self):
        self.history = [rules.parse_fen(rules.START)]
        self.known = True
        self.over = False

    def pos(self):
        return self.history[-1]

    def state(self):
        """What the engine was doing at the last "." (a status line comes only while
        a search runs)."""
        if not self.stat_seen:
            return "idle"
        if self.analysis:
            return "analysing"
        if self.known and self.engine_side == self.pos().white:
            return "thinking"
        return "pondering"

    def fault(self, kind, text):
        self.counts[kind] += 1
        context = "\n    ".join(self.recent)
        self.faults.append((kind, "%s\n    last log lines:\n    %s" % (text, context)))

    def read_log(self, path):
        try:
            with open(path, "rb") as f:
                f.seek(self.offset)
                data = f.read()
        except OSError:
            return
        self.offset += len(data)
        text = self.partial + data.decode("latin-1")
        lines = text.split("\n")
        self.partial = lines.pop()
        for line in lines:
            self.feed(line.rstrip("\r"))

    def feed(self, line):
        self.recent.append(line)
        m = re.match(r"<(\d{12})>(.*)$", line)
        if m and m.group(2).startswith("move "):
            self.resolve(None)
            self.engine_move(m.group(2)[5:].strip())
        elif m:
            self.resolve(None)
            self.input(m.group(2))
        else:
            self.resolve(line)
            if line.startswith("stat01:"):
                self.stat_seen = True
            elif re.match(r"^(1-0|0-1|1/2-1/2) \{", line):
                self.over = True
            elif line == "resign":
                # The move behind a resignation is made but never shown.
                self.known = False

    def resolve(self, line):
        """A move or set-up is refused by the line right after it, or not at all."""
        if not self.pending:
            return
        kind, arg = self.pending
        self.pending = None
        if kind == "move":
            refused = line == "Error (unknown command): %s" % arg
            if not self.known:
                return
            moves = rules.legal(self.pos())
            if refused and arg in moves:
                self.fault("disagreement", "engine refused the legal move %s in %s"
                           % (arg, rules.to_fen(self.pos())))
            elif not refused and arg not in moves:
                self.fault("disagreement", "engine took the illegal move %s in %s"
                           % (arg, rules.to_fen(self.pos())))
                self.known = False
            elif not refused:
                self.history.append(moves[arg])
        else:
            refused = line == "tellusererror Illegal position"
            p = rules.parse_fen(arg)
            if refused and p is not None:
                self.fault("disagreement", "engine refused the position %s" % arg)
            elif not refused and p is None:
                self.fault("disagreement", "engine took the impossible position %s" % arg)
                self.known = False
            elif not refused:
                self.history = [p]
                self.known = True
            if not refused:
                self.over = False

    def input(self, text):
        words = [w for w in re.split(r"[ \t=]+", text.strip()) if w]
        if not words:
            return
        cmd = words[0]
        if cmd == ".":
            self.stat_seen = False
            self.counting = True    # the random commands start with the first probe
            return
        if cmd == "name":
            return
        # What the engine was doing when this command came in.
        state = self.state()
        if self.counting:
            self.counts["during " + state] += 1
            self.by_command[cmd][state] += 1
        self.stat_seen = False
        if cmd == "new":
            self.new_game()
            self.engine_side = False
        elif cmd == "setboard":
            self.pending = ("setboard", " ".join(words[1:7]))
        elif cmd == "force":
            self.engine_side = None
        elif cmd == "go":
            self.engine_side = self.pos().white if self.known else None
        elif cmd == "result":
            self.over = True
        elif cmd == "analyze":
            self.analysis = True
        elif cmd == "exit":
            self.analysis = False
        elif cmd in ("undo", "remove"):
            for _ in range(1 if cmd == "undo" else 2):
                if len(self.history) > 1:
                    self.history.pop()
        elif re.match(r"^[a-h][1-8][a-h][1-8][qrbn]?$", cmd):
            self.pending = ("move", cmd)

    def engine_move(self, word):
        self.moves.append(word)
        word = word[:4] + word[4:].lower()    # promotions come as e7e8Q
        self.counts["engine moves"] += 1
        if not self.known:
            self.counts["engine moves unchecked"] += 1
            return
        p = self.pos()
        moves = rules.legal(p)
        if word not in moves:
            self.fault("illegal move", "engine played %s in %s" % (word, rules.to_fen(p)))
            self.known = False
            return
        if self.analysis or self.engine_side != p.white:
            self.fault("move out of turn", "engine played %s in %s while %s"
                       % (word, rules.to_fen(p), "analysing" if self.analysis else
                          "in force mode" if self.engine_side is None else "not to move"))
        self.history.append(moves[word])


# Weights of the commands by what the engine is doing. While it thinks, many of them
# leave the search running; while it ponders, the opponent's move (hit or miss) is
# the main event; while it waits, mostly what starts a search, so that the next
# command meets one.
WEIGHTS = {
    "thinking": (("move", 6), ("go", 6), ("?", 7), (".", 8), ("force", 4), ("undo", 4),
                 ("remove", 3), ("new", 3), ("setboard", 4), ("analyze", 4), ("exit", 4),
                 ("hard", 6), ("easy", 4), ("sd", 3), ("st", 3), ("level", 3), ("time", 6),
                 ("otim", 6), ("result", 1)),
    "pondering": (("move", 30), ("go", 5), ("?", 5), (".", 5), ("force", 4), ("undo", 4),
                  ("remove", 3), ("new", 3), ("setboard", 4), ("analyze", 4), ("exit", 3),
                  ("hard", 3), ("easy", 4), ("sd", 2), ("st", 2), ("level", 2), ("time", 4),
                  ("otim", 4), ("result", 1)),
    "analysing": (("move", 20), ("go", 4), ("?", 6), (".", 6), ("force", 4), ("undo", 6),
                  ("remove", 3), ("new", 4), ("setboard", 7), ("analyze", 3), ("exit", 7),
                  ("hard", 3), ("easy", 3), ("sd", 3), ("st", 2), ("level", 2), ("time", 3),
                  ("otim", 2), ("result", 1)),
    "idle": (("move", 20), ("go", 40), ("analyze", 10), ("setboard", 4), ("new", 2), ("hard", 8),
             ("undo", 1), ("force", 1), ("exit", 1), ("sd", 2), ("st", 2), ("level", 1),
             ("time", 1), ("easy", 1), ("?", 1), ("result", 1)),
}


def command(rng, tracker, engine, fens):
    """One random command line, for what the engine was doing at the last probe."""
    p = tracker.pos()
    state = tracker.state()
    kinds = WEIGHTS[state]
    kind = rng.choices([k for k, _ in kinds], [w for _, w in kinds])[0]
    if tracker.analysis and state == "idle" and rng.random() < 0.4:
        kind = "exit"       # analysis mode whose search ended by itself
    elif tracker.over and state == "idle" and rng.random() < 0.5:
        kind = rng.choice(("new", "setboard"))     # nothing starts on a finished game
    if kind == "move":
        moves = sorted(rules.legal(p)) if tracker.known else []
        if engine.ponder_word in moves and rng.random() < 0.5:
            return engine.ponder_word
        if moves and rng.random() < 0.9:
            return rng.choice(moves)
        # Not a legal move now: a coordinate word that is refused.
        while True:
            w = rng.choice("abcdefgh") + rng.choice("12345678") + rng.choice("abcdefgh") + rng.choice("12345678")
            if w not in moves and w[:2] != w[2:]:
                return w
    if kind == "setboard":
        return "setboard " + (rng.choice(BAD_FENS) if rng.random() < 0.1 else rng.choice(fens))
    if kind == "sd":
        return "sd %d" % rng.randint(6, 14)
    if kind == "st":
        return "st %d" % rng.randint(0, 3)
    if kind == "level":
        return rng.choice(("level 0 0:05 0", "level 40 0:30 0", "level 0 1 1", "level 0 0:02 0.1",
                           "level 1 0:01 0", "level 0 2 0"))
    if kind in ("time", "otim"):
        return "%s %d" % (kind, rng.choice((0, 2, 10, 50, 100, 300, 1000, 3000, 6000)))
    if kind == "result":
        return rng.choice(("result 1-0 {stress}", "result 1/2-1/2 {stress}", "result *"))
    return kind


def pause(rng, busy):
    """Mostly short, so that commands meet running searches; now and then long
    enough for a search or a ponder to end by itself."""
    if not busy:
        return rng.uniform(0.0, 0.05)
    r = rng.random()
    if r < 0.7:
        return rng.uniform(0.0, 0.15)
    if r < 0.92:
        return rng.uniform(0.15, 1.0)
    return rng.uniform(1.0, 3.0)


class Run:
    def __init__(self, opts):
        self.opts = opts
        self.env = dict(os.environ)
        if opts.asan:
            self.env["ASAN_OPTIONS"] = "allocator_may_return_null=1:abort_on_error=1"
            self.env["UBSAN_OPTIONS"] = "halt_on_error=1:print_stacktrace=1"
        self.totals = collections.Counter()
        self.by_command = collections.defaultdict(collections.Counter)
        self.answer_ms = collections.defaultdict(list)
        self.faults = []
        self.sessions = 0
        self.warned = False

    def start(self, tag):
        workdir = os.path.join(self.opts.out, "sessions", tag)
        shutil.rmtree(workdir, ignore_errors=True)
        os.makedirs(workdir)
        args = ["log", "on", "resign", "30000", "mt", str(self.opts.threads)]
        e = Engine(self.opts.engine, self.opts.run, workdir, args, self.env)
        e.send("xboard")
        e.send("protover 2")
        if not e.wait_for("feature done=1", 120):
            return e, False
        # "processors [N]" comes from vorlane.ini's mt and again from the command line's.
        taken = [l for l in e.recent if l.startswith("processors [")]
        if taken and taken[-1] != "processors [%d]" % self.opts.threads and not self.warned:
            print("warning: with mt %d the engine says \"%s\"" % (self.opts.threads, taken[-1]), flush=True)
            self.warned = True
        return e, True

    def failure(self, kind, engine, tracker, text):
        self.totals[kind] += 1
        self.faults.append((kind, "%s: %s\n    stderr: %s\n    last output:\n    %s"
                            % (os.path.basename(engine.workdir), text,
                               engine.stderr_text()[-3000:].replace("\n", "\n    "),
                               "\n    ".join(list(engine.recent)[-25:]))))

    def finish(self, engine, tracker, failed):
        with open(os.path.join(engine.workdir, "sent.txt"), "w") as f:
            f.write("\n".join(engine.sent) + "\n")
        tracker.read_log(engine.log_path())
        if tracker.partial:
            tracker.feed(tracker.partial)
            tracker.partial = ""
        tracker.resolve(None)
        self.totals.update(tracker.counts)
        for cmd, states in tracker.by_command.items():
            self.by_command[cmd].update(states)
        for kind, text in tracker.faults:
            self.faults.append((kind, "%s: %s" % (os.path.basename(engine.workdir), text)))
        # The log is checked, standard output is what a GUI would see: the same moves.
        time.sleep(0.05)
        if engine.moves != tracker.moves[:len(engine.moves)] or \
                (not failed and engine.moves != tracker.moves):
            n = next((i for i, (a, b) in enumerate(zip(engine.moves, tracker.moves)) if a != b),
                     min(len(engine.moves), len(tracker.moves)))
            self.failure("illegal move", engine, tracker,
                         "printed moves differ from the log's at move %d: %s / %s"
                         % (n + 1, engine.moves[n:n + 1], tracker.moves[n:n + 1]))
            failed = True
        if SANITIZER.search(engine.stderr_text()) and not failed:
            self.failure("crash", engine, tracker, "sanitizer report")
            failed = True
        if not failed and not tracker.faults and not self.opts.keep:
            shutil.rmtree(engine.workdir, ignore_errors=True)
        else:
            print("  kept %s" % engine.workdir, flush=True)

    def session(self, rng, budget, deadline, fens):
        self.sessions += 1
        tag = "%04d" % self.sessions
        engine, ok = self.start(tag)
        tracker = Tracker()
        failed = False
        sent = 0
        if not ok:
            kind = "crash" if engine.proc.poll() is not None else "hang"
            self.failure(kind, engine, tracker, "no feature done=1 at start-up")
            engine.kill()
            self.finish(engine, tracker, True)
            return 0
        for line in rng.sample(["st 1", "sd 8", "level 0 0:30 0", "hard", "st 2"], 2):
            engine.send(line)
        if rng.random() < 0.9:
            engine.send("book off")    # book answers are instant: most sessions search
        idle_steps = 0
        last = None         # the last random command, for the failure message
        while sent < budget and time.monotonic() < deadline:
            time.sleep(pause(rng, tracker.stat_seen))
            # "." shows whether a search runs; the command follows at once.
            engine.send(".")
            alive = engine.ping(self.opts.timeout)
            tracker.read_log(engine.log_path())
            where = "the probe after %r" % last if last else "the first probe"
            if alive:
                # How long the engine took to read a line, by what it was doing.
                self.answer_ms[tracker.state()].append(engine.last_answer_ms)
            idle_steps = 0 if tracker.stat_seen else idle_steps + 1
            if alive:
                line = command(rng, tracker, engine, fens)
                if idle_steps >= 4 and rng.random() < 0.5:
                    # Searches have been ending at once (tiny clocks, small depths, a
                    # finished game): a limit that gives them time.
                    line = "new" if tracker.over else rng.choice(("st 1", "st 2", "st 3", "sd 12", "new"))
                    idle_steps = 0
                engine.send(line)
                sent += 1
                last = line
                where = repr(line)
                self.totals["dots"] += line == "."
                if len(tracker.history) > 600:
                    engine.send("new")     # the engine keeps a bounded game history
                alive = engine.ping(self.opts.timeout)
                tracker.read_log(engine.log_path())
            if not alive:
                failed = True
                try:
                    engine.proc.wait(timeout=2)   # an engine that died: its status
                except subprocess.TimeoutExpired:
                    pass
                if engine.proc.poll() is not None:
                    self.failure("crash", engine, tracker, "ended with status %d after %s"
                                 % (engine.proc.returncode, where))
                else:
                    self.failure("hang", engine, tracker, "no answer within %gs after %s"
                                 % (self.opts.timeout, where))
                    engine.kill()
                break
        if not failed:
            failed = self.quit(engine, tracker)
        self.totals["interrupts"] += sent
        self.finish(engine, tracker, failed)
        return sent

    def replay(self, log):
        """The input lines of an engine log, sent again with their pauses, then
        "quit"."""
        steps = []
        with open(log, encoding="latin-1") as f:
            for line in f:
                m = re.match(r"<(\d{12})>(.*)$", line.rstrip("\n"))
                if m and not m.group(2).startswith("move ") and m.group(2).strip() != "quit":
                    steps.append((int(m.group(1)), m.group(2)))
        self.sessions = 1
        engine, ok = self.start("replay")
        tracker = Tracker()
        failed = not ok
        if ok:
            base = steps[0][0] if steps else 0
            t0 = time.monotonic()
            for stamp, text in steps:
                if text.strip() in ("xboard", "protover 2"):
                    continue
                wait = (stamp - base) / 1000.0 - (time.monotonic() - t0)
                if wait > 0:
                    time.sleep(wait)
                engine.send(text)
                self.totals["interrupts"] += 1
            failed = not engine.ping(self.opts.timeout)
        if failed:
            try:
                engine.proc.wait(timeout=2)
            except subprocess.TimeoutExpired:
                pass
            self.failure("crash" if engine.proc.poll() is not None else "hang", engine, tracker,
                         "no answer after the replay")
            engine.kill()
        else:
            failed = self.quit(engine, tracker)
        self.finish(engine, tracker, failed)
        return self.report()

    def quit(self, engine, tracker):
        """"quit" must end the engine with status 0. True when it did not."""
        engine.send("quit")
        try:
            rc = engine.proc.wait(timeout=self.opts.timeout)
            if rc != 0:
                self.failure("crash", engine, tracker, "quit: exit status %d" % rc)
                return True
        except subprocess.TimeoutExpired:
            self.failure("hang", engine, tracker, "quit: no exit within %gs" % self.opts.timeout)
            engine.kill()
            return True
        return False

    def report(self):
        t = self.totals
        print("interrupts: %d, and a \".\" before each; of the interrupts %d are \".\", the others "
              "arrived while thinking %d, pondering %d, analysing %d, idle %d"
              % (t["interrupts"], t["dots"], t["during thinking"], t["during pondering"],
                 t["during analysing"], t["during idle"]))
        states = ("thinking", "pondering", "analysing", "idle")
        table = collections.defaultdict(collections.Counter)
        for cmd, counts in self.by_command.items():
            table["(move)" if re.match(r"^[a-h][1-8][a-h][1-8]", cmd) else cmd].update(counts)
        print("  %-10s %s" % ("command", " ".join("%9s" % x for x in states)))
        for cmd in sorted(table, key=lambda c: -sum(table[c].values())):
            print("  %-10s %s" % (cmd, " ".join("%9d" % table[cmd][x] for x in states)))
        for state in states:
            a = sorted(self.answer_ms.get(state, []))
            if a:
                print("  answer to \"name\" while %s: median %.1f ms, 99%% %.1f ms, most %.1f ms (%d)"
                      % (state, a[len(a) // 2], a[min(len(a) - 1, len(a) * 99 // 100)], a[-1], len(a)))
        print("sessions: %d  engine moves: %d, checked %d"
              % (self.sessions, t["engine moves"], t["engine moves"] - t["engine moves unchecked"]))
        kinds = ("hang", "crash", "illegal move", "move out of turn", "disagreement")
        print("hangs: %d  crashes: %d  illegal moves: %d  moves out of turn: %d  disagreements: %d"
              % tuple(t[k] for k in kinds))
        for kind, text in self.faults:
            print("%s: %s" % (kind, text))
        return 1 if any(t[k] for k in kinds) else 0


def main():
    ap = argparse.ArgumentParser(add_help=False)
    ap.add_argument("--engine", default=os.path.join(ROOT, "build", "vorlane"))
    ap.add_argument("--run", default=os.path.join(ROOT, "run"))
    ap.add_argument("--interrupts", type=int, default=2000)
    ap.add_argument("--seconds", type=float, default=1800)
    ap.add_argument("--session", type=int, default=250)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--threads", type=int, default=1)
    ap.add_argument("--timeout", type=float, default=None)
    ap.add_argument("--asan", action="store_true")
    ap.add_argument("--out", default=None)
    ap.add_argument("--replay", default=None)
    ap.add_argument("--keep", action="store_true")
    ap.add_argument("-h", "--help", action="store_true")
    opts = ap.parse_args()
    if opts.help:
        sys.stdout.write(__doc__)
        return 0
    if opts.timeout is None:
        opts.timeout = 40.0 if opts.asan else 10.0
    if opts.out is None:
        opts.out = os.path.join(ROOT, "build", "interrupt-out", time.strftime("%Y%m%d-%H%M%S"))
    if not os.access(opts.engine, os.X_OK):
        sys.stderr.write("interrupt_stress.py: no engine %s\n" % opts.engine)
        return 2
    if not os.path.isfile(os.path.join(opts.run, "vorlane.ini")):
        sys.stderr.write("interrupt_stress.py: no %s/vorlane.ini\n" % opts.run)
        return 2
    os.makedirs(opts.out, exist_ok=True)
    run = Run(opts)
    if opts.replay:
        return run.replay(opts.replay)
    rng = random.Random(opts.seed)
    fens = SPECIAL_FENS + random_fens(rng, 40)
    print("engine %s threads %d seed %d interrupts %d (sessions of %d) timeout %gs"
          % (opts.engine, opts.threads, opts.seed, opts.interrupts, opts.session, opts.timeout),
          flush=True)
    deadline = time.monotonic() + opts.seconds
    left = opts.interrupts
    idle_sessions = 0
    while left > 0 and time.monotonic() < deadline and idle_sessions < 3:
        sent = run.session(random.Random(rng.random()), min(left, opts.session), deadline, fens)
        left -= sent
        idle_sessions = idle_sessions + 1 if sent == 0 else 0
        t = run.totals
        print("session %d: %d interrupts; so far %d, hangs %d, crashes %d, illegal %d"
              % (run.sessions, sent, t["interrupts"], t["hang"], t["crash"], t["illegal move"]),
              flush=True)
    return run.report()


if __name__ == "__main__":
    sys.exit(main())
