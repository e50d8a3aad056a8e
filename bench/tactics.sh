#!/bin/sh
# Tactical test suites at a fixed time per move (1 s by default, one thread): the share
# of positions whose "bm" move Vorlane plays (or whose "am" move it avoids).
# Usage: bench/tactics.sh [build-dir]   (MOVE_SECONDS, SUITES may be set; takes minutes)
BUILD=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
ENGINE=$(cd "$BUILD" 2> /dev/null && pwd)/vorlane
DATA=${DATA:-$here/../data}
SUITES=${SUITES:-"bk.epd kaufman.epd ecmgcp.epd arasan2024.epd"}
MOVE_SECONDS=${MOVE_SECONDS:-1}
[ -x "$ENGINE" ] || { echo "tactics bench: no engine at $ENGINE" >&2; exit 1; }
command -v python3 > /dev/null || {
    [ "$(id -u)" = 0 ] && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq python3 > /dev/null
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/vorlane.ini" << INI
ht 64
eht 8
pht 4
mt 1
book off
egbb_load_type 0
log off
INI
cd "$work"
status=0
for suite in $SUITES; do
    [ -f "$DATA/$suite" ] || { echo "tactics: $suite not found in $DATA" >&2; status=1; continue; }
    cut -d' ' -f1-4 "$DATA/$suite" > positions.epd
    printf 'st %d\nrunsearch positions.epd\n' "$MOVE_SECONDS" | "$ENGINE" > "$suite.out" 2>&1
    python3 "$here/tactics_score.py" "$DATA/$suite" "$suite.out" "$MOVE_SECONDS" || status=1
done
exit $status
