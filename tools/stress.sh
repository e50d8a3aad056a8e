#!/bin/bash
# Stress run: many very fast games under xboard (tools/match.sh) at several time
# controls, against several opponents and the engine itself, pondering off and on,
# then one table of games, results and faults (tools/stress_summary.py).
#
# usage: tools/stress.sh [options]
#   -n N          games per cell (default 56; a cell is one time control, one opponent
#                 and pondering off or on: 3 x 3 x 2 cells, 1008 games)
#   -j N          games played at the same time (default 3; a game that ponders keeps
#                 two cores busy)
#   -threads N    search threads of the engine under test (default 1): a copy of run/
#                 whose vorlane.ini says "mt N", and xboard's -smpCores N (xboard sends
#                 "cores N" at every game start)
#   -tcs "TC..."  time controls, as match.sh's -tc (default "0:01+0 0:02+0 0:01+0.01")
#   -opponents "E..."  fairymax, phalanx, self (the engine under test) or any match.sh -e2
#                 (default "fairymax phalanx self")
#   -ponder "off on"   pondering settings to play (default both)
#   -e1 CMD       engine under test (default build/vorlane)
#   -d1 DIR       its working directory to copy (default run/)
#   -o DIR        output directory (default build/stress-out/<date-time>); one match
#                 directory per cell, the table in DIR/stress.txt
# An engine still running after its cell has ended (it did not answer xboard's quit)
# is ended by its process id and its game is marked as hung.
set -u

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)

games=56; jobs=3; threads=1
tcs="0:01+0 0:02+0 0:01+0.01"; opponents="fairymax phalanx self"; ponders="off on"
e1="$root/build/vorlane"; d1="$root/run"; out=""

while [ $# -gt 0 ]; do
  case "$1" in
    -n) games=$2; shift 2 ;;
    -j) jobs=$2; shift 2 ;;
    -threads) threads=$2; shift 2 ;;
    -tcs) tcs=$2; shift 2 ;;
    -opponents) opponents=$2; shift 2 ;;
    -ponder) ponders=$2; shift 2 ;;
    -e1) e1=$2; shift 2 ;;
    -d1) d1=$2; shift 2 ;;
    -o) out=$2; shift 2 ;;
    -h|--help) sed -n '2,/^[^#]/{/^#/p}' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "stress.sh: unknown option $1 (try -h)" >&2; exit 2 ;;
  esac
done
case "$threads" in ''|*[!0-9]*) echo "stress.sh: -threads wants a number" >&2; exit 2 ;; esac
[ -x "${e1%% *}" ] || { echo "stress.sh: no engine ${e1%% *} (JOBS=3 make build)" >&2; exit 1; }
[ -f "$d1/vorlane.ini" ] || { echo "stress.sh: no $d1/vorlane.ini (tools/prepare_run.sh build)" >&2; exit 1; }

[ -n "$out" ] || out="$root/build/stress-out/$(date +%Y%m%d-%H%M%S)"
mkdir -p "$out" || exit 1
out=$(cd "$out" && pwd)

# The engine's working directory: run/'s files linked, vorlane.ini copied with the
# thread count.
rundir="$out/run-mt$threads"
rm -rf "$rundir"
python3 "$here/run_dir.py" link "$d1" "$rundir" mt "$threads" || exit 1
xargs="-smpCores $threads"
# The engine says how many threads it has taken.
got=$(cd "$rundir" && echo quit | timeout 120 $e1 2>/dev/null | grep -o 'processors \[[0-9]*\]' | tail -1)
[ "$got" = "processors [$threads]" ] ||
  echo "stress.sh: warning: with mt $threads the engine says \"${got:-nothing}\""

# Engines of a finished cell that are still running: they never answered quit.
end_leftovers() {
  local cell=$1 p cwd g eng
  for p in /proc/[0-9]*; do
    cwd=$(readlink "$p/cwd" 2>/dev/null) || continue
    case "$cwd" in
      "$cell"/games/*/e[12])
        g=${cwd%/*}; eng=${cwd##*/e}
        echo "pid ${p#/proc/} $(tr '\0' ' ' < "$p/cmdline" 2>/dev/null)" >> "$g/orphan$eng"
        echo "stress.sh: $(basename "$g") engine$eng still running after the game: ended (pid ${p#/proc/})"
        kill -KILL "${p#/proc/}" 2>/dev/null ;;
    esac
  done
}

label() {   # 0:01+0.01 -> 1s+0.01
  local tc=$1 base inc s
  base=${tc%%+*}; inc=${tc#*+}; [ "$inc" = "$tc" ] && inc=0
  case "$base" in *:*) s=$(( ${base%%:*} * 60 + 10#${base#*:} )) ;; *) s=$(( base * 60 )) ;; esac
  echo "${s}s+$inc"
}

{
  echo "engine: $e1 threads $threads"
  echo "time controls: $tcs  opponents: $opponents  ponder: $ponders  games per cell: $games  parallel: $jobs"
} | tee "$out/stress-run.txt"

for tc in $tcs; do
  for opp in $opponents; do
    for pon in $ponders; do
      cell="$out/$(label "$tc")-$opp-ponder$pon"
      args=(-e1 "$e1" -d1 "$rundir" -n "$games" -tc "$tc" -j "$jobs" -o "$cell" -xargs "$xargs")
      if [ "$opp" = self ]; then args+=(-e2 "$e1" -d2 "$rundir"); else args+=(-e2 "$opp"); fi
      [ "$pon" = on ] && args+=(-ponder)
      echo "=== $(basename "$cell")"
      "$here/match.sh" "${args[@]}" > "$cell.log" 2>&1
      sleep 2
      end_leftovers "$cell"
      python3 "$here/match_summary.py" "$cell" > "$cell/summary.txt"
      grep -E '^(games|engine[12] (lost|on time)|  engine)' "$cell/summary.txt"
    done
  done
done

python3 "$here/stress_summary.py" "$out" | tee "$out/stress.txt"
