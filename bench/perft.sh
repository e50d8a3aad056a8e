#!/bin/sh
# Perft speed (leaves per second, single thread, every leaf made through the search's
# move picker) beside Debian's stockfish "go perft" on the same machine, and the deep
# counts of the standard positions.
BUILD=${1:-build}
SF=/usr/games/stockfish
"$(dirname "$0")/../tools/install_deps.sh" bench || true
echo "machine: $(uname -n 2>/dev/null || hostname)"
echo "build type: $(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$BUILD/CMakeCache.txt" 2>/dev/null)"
exec "$BUILD/bench_perft_bench" "$SF"
