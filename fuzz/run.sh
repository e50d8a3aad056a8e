#!/bin/sh
# Runs every fuzz target (or those named) for SECONDS each from the committed seed
# corpus (and its dictionary, fuzz/TARGET.dict), after replaying the inputs that once
# crashed it (fuzz/regress/TARGET/).
# New inputs go to BUILD/corpus/TARGET, crashes to BUILD/artifacts/. Up to
# FUZZ_PARALLEL targets (default 2) run at once. Exits non-zero on any crash.
#   fuzz/run.sh BUILD SECONDS [TARGET...]
set -u
BUILD=${1:?usage: fuzz/run.sh BUILD SECONDS [TARGET...]}
SECONDS_EACH=${2:?usage: fuzz/run.sh BUILD SECONDS [TARGET...]}
shift 2
SRC=$(cd "$(dirname "$0")" && pwd)
TARGETS=${*:-"interpreter uci fen moves pgn book epd bitbase cluster"}
PARALLEL=${FUZZ_PARALLEL:-2}
mkdir -p "$BUILD/logs" "$BUILD/artifacts"
BUILD=$(cd "$BUILD" && pwd)   # the targets work in a scratch directory of their own

# Longest input per target: a whole game of commands, a long PGN line, a 3-men bitbase.
max_len() {
  case $1 in
    pgn) echo 8192 ;;
    bitbase) echo 20480 ;;
    cluster) echo 12400 ;;
    *) echo 4096 ;;
  esac
}

run_one() {
  t=$1
  bin="$BUILD/fuzz_$t"
  log="$BUILD/logs/$t.log"
  [ -x "$bin" ] || { echo "fuzz_$t: not built" >&2; return 1; }
  if [ -d "$SRC/regress/$t" ] && [ -n "$(ls "$SRC/regress/$t")" ]; then
    if ! "$bin" "$SRC/regress/$t"/* > "$log.regress" 2>&1; then
      echo "fuzz_$t: a regression input crashes again ($log.regress):" >&2
      tail -n 30 "$log.regress" >&2
      return 1
    fi
  fi
  mkdir -p "$BUILD/corpus/$t"
  dict=""
  [ -f "$SRC/$t.dict" ] && dict="-dict=$SRC/$t.dict"
  "$bin" -max_total_time="$SECONDS_EACH" -timeout=30 -max_len="$(max_len "$t")" -print_final_stats=1 $dict \
    -artifact_prefix="$BUILD/artifacts/$t-" "$BUILD/corpus/$t" "$SRC/corpus/$t" > "$log" 2>&1
  status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  if [ $status -ne 0 ]; then
    echo "fuzz_$t: FAILED after ${runs:-?} runs ($log, input in $BUILD/artifacts/):" >&2
    grep -E "ERROR|SUMMARY|check failed|runtime error" "$log" | head -n 10 >&2
    return 1
  fi
  echo "fuzz_$t: ${runs:-?} runs in ${SECONDS_EACH}s, corpus $(ls "$BUILD/corpus/$t" | wc -l) inputs, no crash"
}

failed=0
running=0
pids=""
for t in $TARGETS; do
  run_one "$t" &
  pids="$pids $!"
  running=$((running + 1))
  if [ $running -ge "$PARALLEL" ]; then
    for p in $pids; do wait "$p" || failed=1; done
    pids=""
    running=0
  fi
done
for p in $pids; do wait "$p" || failed=1; done
exit $failed
