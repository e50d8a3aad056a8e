#!/bin/sh
# Builds run/book.dat with the engine's own "build" command from the two master-game
# collections, when it is missing or older than the engine, the games or this script.
# $1: the build directory holding the engine.
REPO=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-build}
case "$BUILD" in /*) ;; *) BUILD=$PWD/$BUILD ;; esac
ENGINE=$BUILD/vorlane
DATA=$REPO/data
GAMES="$DATA/capablanca.pgn $DATA/carlsen.pgn"
BOOK=$REPO/run/book.dat
# Distinct positions per section, and the half-move bound (the first 24 half-moves
# of every game are recorded).
SIZE=200000
HALF_PLIES=25

[ -x "$ENGINE" ] || { echo "book: no engine at $ENGINE, run/book.dat not built" >&2; exit 0; }
for f in $GAMES; do
  [ -r "$f" ] || { echo "book: $f missing, run/book.dat not built" >&2; exit 0; }
done
stale=no
[ -f "$BOOK" ] || stale=yes
for f in $GAMES "$ENGINE" "$0"; do
  [ "$f" -nt "$BOOK" ] && stale=yes
done
[ $stale = no ] && exit 0

tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
for f in $GAMES; do cat "$f"; echo; done > "$tmp/games.pgn"
echo "build games.pgn book.dat $SIZE $HALF_PLIES both" > "$tmp/vorlane.ini"
(cd "$tmp" && echo quit | "$ENGINE" > build.log 2>&1)
if grep -q "Incorrect move\|Book buffer overflow" "$tmp/build.log" || ! grep -q "^Finished" "$tmp/build.log" ||
   [ ! -s "$tmp/book.dat" ]; then
  echo "book: building run/book.dat failed:" >&2
  tr '\r' '\n' < "$tmp/build.log" | grep -v "^Game" | tail -n 20 >&2
  exit 1
fi
mkdir -p "$REPO/run"
# Copied next to it, then renamed: a reader sees the old book or the new one, never a
# half-written file (a move from another file system would write it in place).
cp "$tmp/book.dat" "$BOOK.tmp" && mv -f "$BOOK.tmp" "$BOOK" || { rm -f "$BOOK.tmp"; exit 1; }
echo "book: built run/book.dat from $(grep -c '^\[Result ' "$tmp/games.pgn") games:" \
  "$(tr '\r' '\n' < "$tmp/build.log" | grep -E '^[wb]_positions' | tr '\n' ' ' | sed 's/ $//')"
