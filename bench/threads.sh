#!/bin/sh
# Parallel search benchmark: the fixed position set searched to a fixed depth with 1, 2,
# 4 and 8 threads (up to the machine's cores), each run RUNS times; prints the medians of
# time to depth, nodes per second, splits and bad splits per second, and their ratios to
# one thread; the share of the threads' time spent waiting for work (from the build's
# bench_threads_idle); and, when Debian's glaurung is installed, its time to depth
# GLAURUNG_DEPTH (default DEPTH) with as many threads, and its ratios.
# Usage: bench/threads.sh [build-dir] (DEPTH, RUNS, THREADS, POSITIONS, GLAURUNG_DEPTH may
# be set; GLAURUNG_DEPTH=0 leaves glaurung out).
BUILD=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
ENGINE=$(cd "$BUILD" 2> /dev/null && pwd)/vorlane
[ -x "$ENGINE" ] || { echo "threads bench: no engine at $ENGINE" >&2; exit 1; }
exec python3 "$here/threads_bench.py" "$ENGINE" "${POSITIONS:-$here/search_positions.epd}" \
    "${DEPTH:-12}" "${RUNS:-3}" "${THREADS:-1 2 4 8}"
