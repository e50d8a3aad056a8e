#!/usr/bin/env python3
"""Working directories for engine runs by the match, stress and benchmark tools.

usage: run_dir.py link SRC DST [KEY VALUE]...
         DST gets SRC's files linked (run/'s book, bitbases, ...; SRC may be empty or
         missing) and its own log/; with KEY VALUE pairs, a copy of SRC's vorlane.ini
         in which each KEY line is replaced by "KEY VALUE"
       run_dir.py bench DIR [KEY VALUE]...
         DIR/vorlane.ini for a benchmark: small tables, one thread, no book, no
         bitbases, no log; each KEY VALUE pair replaces the KEY line
"""
import os
import sys

INI = "vorlane.ini"
BENCH_INI = (("ht", "64"), ("eht", "8"), ("pht", "4"), ("mt", "1"), ("book", "off"),
             ("egbb_load_type", "0"), ("log", "off"))


def with_settings(lines, settings):
    """The ini lines without those of the keys set, then the settings in their order."""
    keys = {k for k, _ in settings}
    kept = [line for line in lines if (line.split() or [""])[0] not in keys]
    return kept + ["%s %s\n" % kv for kv in settings]


def link(src, dst, settings=()):
    """Engine working directory dst sharing src's files; settings change a copy of its ini."""
    os.makedirs(os.path.join(dst, "log"), exist_ok=True)
    names = os.listdir(src) if src and os.path.isdir(src) else []
    for name in names:
        if name == "log" or (settings and name == INI):
            continue
        target = os.path.join(dst, name)
        if os.path.lexists(target):
            os.remove(target)
        os.symlink(os.path.abspath(os.path.join(src, name)), target)
    if settings:
        with open(os.path.join(src, INI)) as f:
            lines = f.readlines()
        with open(os.path.join(dst, INI), "w") as f:
            f.writelines(with_settings(lines, settings))


def bench(directory, settings=()):
    """The benchmarks' vorlane.ini in directory."""
    lines = ["%s %s\n" % kv for kv in BENCH_INI]
    with open(os.path.join(directory, INI), "w") as f:
        f.writelines(with_settings(lines, settings))


def pairs(words):
    return list(zip(words[0::2], words[1::2]))


def main(argv):
    if len(argv) >= 3 and argv[0] == "link" and len(argv) % 2 == 1:
        link(argv[1], argv[2], pairs(argv[3:]))
    elif len(argv) >= 2 and argv[0] == "bench" and len(argv) % 2 == 0:
        bench(argv[1], pairs(argv[2:]))
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
