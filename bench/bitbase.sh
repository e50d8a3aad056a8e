#!/bin/sh
# Bitbase figures: time to make every 3/4-men file and a few 5-men ones (with the
# 5-men endings their promotions lead to), and probes per second from 1 and 8 threads.
# Set KNOTLIB_BENCH_5MEN=0 to leave out the 5-men part (it takes several minutes).
BUILD=${1:-build}
GEN="$BUILD/knotlib/knotlib-gen"
BENCH="$BUILD/knotlib/knotlib-bench"
LIB=$(ls "$BUILD"/knotlib/knotlib64.so "$BUILD"/knotlib/knotlib.so 2>/dev/null | head -n 1)
if [ ! -x "$GEN" ] || [ ! -x "$BENCH" ] || [ -z "$LIB" ]; then
  echo "bitbase bench: knotlib not built in $BUILD" >&2
  exit 1
fi
THREADS=8
DIR=$(mktemp -d /tmp/knotlib_bench_XXXXXX)
trap 'rm -rf "$DIR"' EXIT
cp "$LIB" "$DIR/"
echo "== knotlib: all 3/4-men bitbases, $THREADS threads"
"$GEN" -j $THREADS -d "$DIR" --all34 | tail -n 1
du -sh "$DIR" | awk '{print "3/4-men files: " $1}'
echo "== knotlib probes, 3/4-men files"
"$BENCH" "$DIR" 1
if [ "${KNOTLIB_BENCH_5MEN:-1}" != 0 ]; then
  for ending in KRPKR KQKRP KBNKP; do
    echo "== knotlib: $ending and the 5-men endings it needs, $THREADS threads"
    "$GEN" -j $THREADS -d "$DIR" $ending
  done
  ls -l "$DIR"/K?????.knb 2>/dev/null | awk '{printf "%s %d MB\n", $9, $5 / 1048576}' | sed "s|$DIR/||"
  echo "== knotlib probes, with the 5-men files (load type 3)"
  "$BENCH" "$DIR" 3
fi
