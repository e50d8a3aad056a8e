#!/usr/bin/env python3
"""Runs one chess engine for a GUI and records how it ended.

usage: engine_guard.py STATUS PGN [--feed MS] -- COMMAND [ARGS...]

The engine inherits the GUI's pipes. Signals the GUI sends (SIGINT for engines
that want it, SIGTERM at the end) are passed on. When the engine exits, one line
"exit rc=N signal=NAME game_over=0|1" is appended to STATUS; game_over tells
whether the GUI had already saved a finished game to PGN, so an exit with
game_over=0 is a death in mid-game.

--feed MS proxies standard input and sends the harmless line "post" every MS
milliseconds: some engines hold their replies back until another input line
arrives.
"""
import os
import re
import select
import signal
import subprocess
import sys
import time

FATAL = {signal.SIGSEGV, signal.SIGBUS, signal.SIGFPE, signal.SIGILL, signal.SIGABRT}


def game_saved(pgn):
    try:
        with open(pgn, encoding="latin-1") as f:
            text = f.read()
    except OSError:
        return False
    m = re.search(r'\[Result "([^"]*)"\]', text)
    return bool(m) and m.group(1) != "*"


def main():
    argv = sys.argv[1:]
    if "--" not in argv or argv.index("--") < 2:
        sys.stderr.write(__doc__)
        return 2
    cut = argv.index("--")
    status, pgn = argv[0], argv[1]
    opts, cmd = argv[2:cut], argv[cut + 1:]
    feed_ms = int(opts[opts.index("--feed") + 1]) if "--feed" in opts else 0
    if not cmd:
        sys.stderr.write(__doc__)
        return 2

    child = subprocess.Popen(cmd, stdin=subprocess.PIPE if feed_ms else None,
                             restore_signals=True)

    def forward(sig, _frame):
        try:
            child.send_signal(sig)
        except ProcessLookupError:
            pass

    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(sig, forward)

    if feed_ms:
        feed(child, feed_ms / 1000.0)
    rc = child.wait()

    sig_name = signal.Signals(-rc).name if rc < 0 else "none"
    with open(status, "a") as f:
        f.write("exit rc=%d signal=%s game_over=%d fatal=%d\n"
                % (rc, sig_name, int(game_saved(pgn)), int(rc < 0 and -rc in FATAL)))
    return 128 - rc if rc < 0 else rc


def feed(child, period):
    """Copy our stdin to the child line by line, adding "post" lines in between."""
    fd = sys.stdin.fileno()
    pending = b""
    next_feed = time.monotonic() + period
    while child.poll() is None:
        wait = max(0.0, next_feed - time.monotonic())
        try:
            ready, _, _ = select.select([fd], [], [], wait)
        except InterruptedError:
            continue
        try:
            if ready:
                data = os.read(fd, 65536)
                if not data:          # GUI gone: close the engine's input
                    child.stdin.close()
                    return
                pending += data
                cut = pending.rfind(b"\n") + 1
                if cut:
                    child.stdin.write(pending[:cut])
                    child.stdin.flush()
                    pending = pending[cut:]
            if time.monotonic() >= next_feed:
                if not pending:
                    child.stdin.write(b"post\n")
                    child.stdin.flush()
                next_feed = time.monotonic() + period
        except (BrokenPipeError, OSError):
            return


if __name__ == "__main__":
    sys.exit(main())
