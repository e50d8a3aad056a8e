#!/bin/sh
# Heavy material (bench/heavy_positions.epd: 3 to 9 queens, rooks or bishops a side):
# the longest answer past each search limit and the answer times of stop, "?" and quit,
# with 1 and 4 threads (THREADS may be set). Figures only; nothing is asserted on time.
# Usage: bench/heavy.sh [build-dir]
BUILD=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
ENGINE=$(cd "$BUILD" 2> /dev/null && pwd)/vorlane
THREADS=${THREADS:-"1 4"}
[ -x "$ENGINE" ] || { echo "heavy bench: no engine at $ENGINE" >&2; exit 1; }
"$here/../tools/install_deps.sh" bench || true

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for t in $THREADS; do
  mkdir -p "$work/t$t" && python3 "$here/../tools/run_dir.py" bench "$work/t$t" mt "$t" || exit 1
done
exec python3 "$here/heavy.py" "$ENGINE" "$here/heavy_positions.epd" "$work" $THREADS
