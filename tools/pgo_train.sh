#!/bin/sh
# Profile for the Release engine: builds an instrumented engine in BUILD/pgo, lets it
# search the bench positions to a fixed depth and count perft from two positions, and
# lays the counts beside BUILD's own objects, where the optimising compile reads them.
# Usage: tools/pgo_train.sh SOURCE-DIR BUILD-DIR STAMP
set -e
src=$1
build=$2
stamp=$3
gen=$build/pgo
jobs=$(n=$(nproc 2> /dev/null || echo 2); [ "$n" -gt 4 ] && n=4; echo "$n")
cmake -S "$src" -B "$gen" -DCMAKE_BUILD_TYPE=Release -DVORLANE_PGO_STAGE=generate > /dev/null
cmake --build "$gen" -j "$jobs" --target vorlane
find "$gen" -name '*.gcda' -exec rm -f {} +

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'ht 16\neht 2\npht 1\nmt 1\nbook off\negbb_load_type 0\nlog off\n' > "$work/vorlane.ini"
# Separate runs: a line read during a search would stop it.
(cd "$work" && printf 'sd 8\nrunsearch %s\n' "$src/bench/search_positions.epd" | "$gen/vorlane" > train.out 2>&1)
(cd "$work" && printf 'setboard r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1\nperft 4\nnew\nperft 5\nquit\n' |
    "$gen/vorlane" >> train.out 2>&1)
grep -q '^nodes 4865609' "$work/train.out" || { echo "pgo: the training run failed" >&2; exit 1; }

# The instrumented objects sit at the same paths below BUILD/pgo as the real ones below BUILD.
(cd "$gen" && find CMakeFiles -name '*.gcda') | while read -r f; do
    mkdir -p "$build/$(dirname "$f")"
    cp "$gen/$f" "$build/$f"
done
touch "$stamp"
