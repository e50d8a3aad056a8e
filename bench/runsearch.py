"""Lines of the engine's runsearch output that the benchmarks read."""
import re

# The statistics line after each search.
STATS = re.compile(r"^nodes = (\d+) <\d+ qnodes> time = (\d+)ms nps = \d+")
# A thinking line: depth, score, centiseconds, nodes, principal variation.
THINK = re.compile(r"^(\d+) (-?\d+) (\d+) (\d+) (.*)$")
# The line that closes each position's search.
SEPARATOR = re.compile(r"^\*{10} (\d+) \*{12}$")


def runs(lines):
    """Per position, from the separators: (nodes, milliseconds, last variation)."""
    found, pv, nodes, ms = [], "", 0, 0
    for line in lines:
        line = line.rstrip("\n")
        m = THINK.match(line)
        if m:
            pv = m.group(5).strip()
            continue
        m = STATS.match(line)
        if m:
            nodes, ms = int(m.group(1)), int(m.group(2))
            continue
        if SEPARATOR.match(line):
            found.append((nodes, ms, pv))
            pv, nodes, ms = "", 0, 0
    return found
