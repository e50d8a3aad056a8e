#!/bin/sh
# Search benchmark on a fixed set of 30 positions, one thread:
#  1. fixed depth ("sd"): the signature (total nodes and a digest of every final
#     principal variation) that any change of the search shows, and nodes per second;
#  2. a fixed time per position: nodes per second of Vorlane beside Debian's glaurung
#     and gnuchess (UCI) searching the same positions for the same time.
# Usage: bench/search.sh [build-dir] (DEPTH, MOVE_SECONDS and POSITIONS may be set).
BUILD=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
ENGINE=$(cd "$BUILD" 2> /dev/null && pwd)/vorlane
POSITIONS=${POSITIONS:-$here/search_positions.epd}
DEPTH=${DEPTH:-9}
SECONDS_PER_MOVE=${MOVE_SECONDS:-1}
[ -x "$ENGINE" ] || { echo "search bench: no engine at $ENGINE" >&2; exit 1; }
# python3 and the reference engines (glaurung, gnuchess); without them "n/a".
"$here/../tools/install_deps.sh" bench || true

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/../tools/run_dir.py" bench "$work" || exit 1
cd "$work"

printf 'sd %d\nrunsearch %s\n' "$DEPTH" "$POSITIONS" | "$ENGINE" > depth.out 2>&1
exec python3 "$here/search_bench.py" "$POSITIONS" "$DEPTH" "$SECONDS_PER_MOVE" depth.out "$ENGINE"
