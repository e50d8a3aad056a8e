#!/bin/sh
# Endgame play with the bitbases under xboard: from the won KQK, KRK, KBNK and KPK
# positions of tests/fixtures/egbb_play.epd (the longest wins of each ending and some
# shorter, both colours) the engine, playing the winning side, must mate within the
# table's distance; from the drawn 3/4-men positions, where it is to move with one or
# few saving moves, it must not lose. One game per position, engine1 to move
# (tools/match.sh -stm), the bitbases loaded with egbb_load_type 1 (3/4 men).
# Usage: bench/egplay.sh [build-dir]
#   EGPLAY_OPPONENT  self (default: the engine against itself, whose defence of a lost
#                    position is the table's longest) or an opponent of tools/match.sh
#                    such as fairymax
#   EGPLAY_TC        time control (default 0:30+0.3)    EGPLAY_JOBS  games at once (4)
#   EGPLAY_POSITIONS the positions (default tests/fixtures/egbb_play.epd)
# The games stay in BUILD/egplay-out/ (debug.txt of a game holds both engines' output,
# with the statistics lines that count the search's bitbase probes).
BUILD=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
BUILD=$(cd "$BUILD" 2> /dev/null && pwd) || { echo "egplay bench: no build directory $1" >&2; exit 1; }
ENGINE=$BUILD/vorlane
POSITIONS=${EGPLAY_POSITIONS:-$root/tests/fixtures/egbb_play.epd}
OPPONENT=${EGPLAY_OPPONENT:-self}
TC=${EGPLAY_TC:-0:30+0.3}
JOBS=${EGPLAY_JOBS:-4}
[ -x "$ENGINE" ] || { echo "egplay bench: no engine at $ENGINE" >&2; exit 1; }

# The library and the 3/4-men files in run/egbb/ (made when missing, about a minute).
cd "$root" && tools/prepare_run.d/egbb.sh "$BUILD" || exit 1
EGBB=$root/run/egbb
if [ ! -f "$EGBB/KBNK.knb" ]; then
    echo "egplay bench: no bitbases in $EGBB (knotlib not built?)" >&2
    exit 1
fi

out=$BUILD/egplay-out
rm -rf "$out"
mkdir -p "$out/engine" || exit 1
python3 tools/run_dir.py bench "$out/engine" egbb_path "$EGBB/" egbb_cache_size 4 egbb_load_type 1 || exit 1

games=$(grep -cvE '^[[:space:]]*(#|$)' "$POSITIONS")
opp=$OPPONENT; self_play=""
if [ "$OPPONENT" = self ]; then opp=$ENGINE; self_play=--self-play; fi
echo "== endgame play with the bitbases: $games positions, vorlane against $OPPONENT, $TC"
if ! tools/match.sh -e1 "$ENGINE" -d1 "$out/engine" -e2 "$opp" -d2 "$out/engine" -stm \
        -n "$games" -tc "$TC" -j "$JOBS" -openings "$POSITIONS" -o "$out/match" > "$out/match.log" 2>&1; then
    echo "egplay bench: the match did not run (xboard, xvfb?); see $out/match.log" >&2
    tail -n 3 "$out/match.log" >&2
    exit 1
fi
python3 "$here/egplay_table.py" "$out/match" "$POSITIONS" "$ENGINE" "$EGBB" $self_play
