"""Lines of the engine's runsearch output that the benchmarks read."""
import re

# The statistics line after each search.
STATS = re.compile(r"^nodes = (\d+) <\d+ qnodes> time = (\d+)ms nps = \d+")
# A thinking line: depth, score, centiseconds, nodes, principal variation.
THINK = re.compile(r"^(\d+) (-?\d+) (\d+) (\d+) (.*)$")
# The line that closes each position's search.
SEPARATOR = re.compile(r"^\*{10} (\d+) \*{12}$")
