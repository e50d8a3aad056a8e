#!/bin/sh
# Perft speed (leaves per second, single thread, every leaf made through the search's
# move picker) beside Debian's stockfish "go perft" and sjeng "perft" on the same
# machine, and the deep counts of the standard positions.
BUILD=${1:-build}
SF=/usr/games/stockfish
"$(dirname "$0")/../tools/install_deps.sh" bench || true
echo "machine: $(uname -n 2>/dev/null || hostname)"
echo "build type: $(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$BUILD/CMakeCache.txt" 2>/dev/null)"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
{ "$BUILD/bench_perft_bench" "$SF"; echo $? > "$out/status"; } | tee "$out/own"
status=$(cat "$out/status")

# Debian's sjeng beside the same two counts: its own "perft N" command, best of 3.
SJENG=/usr/games/sjeng
[ -x "$SJENG" ] || { echo "no sjeng at $SJENG: no comparison with it"; exit $status; }
sjeng_perft() {   # name fen depth
    times=""
    for run in 1 2 3; do
        times="$times $(printf 'xboard\nnew\nforce\nsetboard %s\nperft %d\nquit\n' "$2" "$3" |
            (cd "$out" && HOME="$out" "$SJENG" 2> /dev/null) | sed -n 's/^Time : //p')"
    done
    own=$(sed -n "s/^perft $1 *depth $3: \([0-9]*\) leaves, \([0-9.]*\) s.*/\1 \2/p" "$out/own")
    echo "$own $times" | awk -v n="$1" -v d="$3" '{ best = $3; for (i = 4; i <= NF; i++) if ($i < best) best = $i
        if (best > 0 && $2 > 0)
            printf "  sjeng perft %s depth %d: %.2f s, %.1f M leaves/s; ratio %.3f\n", n, d, best, $1 / best / 1e6, best / $2 }'
}
sjeng_perft start "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1" 6
sjeng_perft kiwipete "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1" 5
exit $status
