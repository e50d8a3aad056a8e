#!/usr/bin/env python3
"""A deliberately faulty engine for checking the match harness.

usage: fault_engine.py KIND N -- ENGINE [ARGS...]

Runs ENGINE (an XBoard engine) and passes its dialogue through, but at its own
N-th move it misbehaves according to KIND:
  illegal  plays "a1b4", a move no piece can make
  claim    announces "1-0 {White mates}" after the move (a false claim)
  crash    dies by SIGSEGV instead of moving
  hang     stops answering (loses on time)
  none     no fault
"""
import os
import signal
import subprocess
import sys
import threading


def main():
    argv = sys.argv[1:]
    if len(argv) < 4 or argv[2] != "--":
        sys.stderr.write(__doc__)
        return 2
    kind, n, cmd = argv[0], int(argv[1]), argv[3:]
    child = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    signal.signal(signal.SIGINT, signal.SIG_IGN)

    def pump_in():
        for line in sys.stdin.buffer:
            try:
                child.stdin.write(line)
                child.stdin.flush()
            except BrokenPipeError:
                return
        child.stdin.close()

    threading.Thread(target=pump_in, daemon=True).start()
    out = sys.stdout.buffer
    moves = 0
    for line in child.stdout:
        if line.startswith(b"move "):
            moves += 1
            if moves == n:
                if kind == "illegal":
                    line = b"move a1b4\n"
                elif kind == "crash":
                    child.kill()
                    os.kill(os.getpid(), signal.SIGSEGV)
                elif kind == "hang":
                    child.kill()
                    signal.pause()
                elif kind == "claim":
                    line += b"1-0 {White mates}\n"
        out.write(line)
        out.flush()
    return child.wait()


if __name__ == "__main__":
    sys.exit(main())
