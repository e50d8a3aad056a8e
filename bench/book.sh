#!/bin/sh
# Book building speed: games per second for "build" over a large PGN (the two master
# collections, ten times over), start-up time of the engine taken out.
BUILD=${1:-build}
case "$BUILD" in /*) ;; *) BUILD=$PWD/$BUILD ;; esac
ENGINE=$BUILD/vorlane
DATA=$(cd "$(dirname "$0")/.." && pwd)/data
COPIES=10
[ -x "$ENGINE" ] || { echo "book bench: no engine at $ENGINE" >&2; exit 1; }
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
i=0
while [ $i -lt $COPIES ]; do
  for f in "$DATA/capablanca.pgn" "$DATA/carlsen.pgn"; do cat "$f"; echo; done
  i=$((i + 1))
done > "$tmp/games.pgn"
games=$(grep -c '^\[Result ' "$tmp/games.pgn")

now() { date +%s%N; }
run() { (cd "$tmp" && echo quit | "$ENGINE" > out.log 2>&1); }
echo "# nothing" > "$tmp/vorlane.ini"
t0=$(now); run; t1=$(now)
base=$((t1 - t0))
echo "build games.pgn book.dat 1000000 25 both" > "$tmp/vorlane.ini"
t0=$(now); run; t1=$(now)
if ! grep -q '^Finished' "$tmp/out.log"; then
  echo "book bench: build failed" >&2
  tr '\r' '\n' < "$tmp/out.log" | grep -v '^Game' | tail -n 5 >&2
  exit 1
fi
ns=$(( (t1 - t0) - base ))
[ $ns -gt 0 ] || ns=1
positions=$(tr '\r' '\n' < "$tmp/out.log" | grep -E '^[wb]_positions' | tr '\n' ' ' | sed 's/ $//')
awk -v g="$games" -v ns="$ns" -v p="$positions" 'BEGIN {
  printf "book build: %d games in %.2f s = %.0f games/s (%s, 25 half-plies)\n", g, ns / 1e9, g / (ns / 1e9), p }'
