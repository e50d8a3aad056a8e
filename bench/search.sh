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
command -v python3 > /dev/null || {
    [ "$(id -u)" = 0 ] && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq python3 > /dev/null
}
missing=""
[ -x /usr/games/glaurung ] || missing="$missing glaurung"
[ -x /usr/games/gnuchess ] || missing="$missing gnuchess"
if [ -n "$missing" ] && [ "$(id -u)" = 0 ]; then
    apt-get update -qq > /dev/null 2>&1
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing > /dev/null 2>&1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/vorlane.ini" << EOF
ht 64
eht 8
pht 4
mt 1
book off
egbb_load_type 0
log off
EOF
cd "$work"

printf 'sd %d\nrunsearch %s\n' "$DEPTH" "$POSITIONS" | "$ENGINE" > depth.out 2>&1
exec python3 "$here/search_bench.py" "$POSITIONS" "$DEPTH" "$SECONDS_PER_MOVE" depth.out "$ENGINE"
