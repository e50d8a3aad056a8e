#!/bin/sh
# Chess960 perft: the whole fixture (960 starts, positions of random play) against the
# reference counts, and the share of starts whose tree reaches castling.
BUILD=${1:-build}
exec "$BUILD/bench_perft960_bench"
