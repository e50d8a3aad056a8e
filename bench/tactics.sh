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
"$here/../tools/install_deps.sh" bench || true
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/../tools/run_dir.py" bench "$work" || exit 1
cd "$work"
status=0
for suite in $SUITES; do
    [ -f "$DATA/$suite" ] || { echo "tactics: $suite not found in $DATA" >&2; status=1; continue; }
    cut -d' ' -f1-4 "$DATA/$suite" > positions.epd
    printf 'st %d\nrunsearch positions.epd\n' "$MOVE_SECONDS" | "$ENGINE" > "$suite.out" 2>&1
    python3 "$here/tactics_score.py" "$DATA/$suite" "$suite.out" "$MOVE_SECONDS" || status=1
done
exit $status
