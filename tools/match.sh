#!/bin/bash
# Plays a match between two XBoard engines under Debian's xboard (match mode, headless
# under Xvfb), one xboard per game, a few games at a time, and prints the score.
#
# usage: tools/match.sh [options]
#   -e1 CMD      engine under test (default: build/vorlane, run from a copy of run/)
#   -d1 DIR      its working directory (default: run/)
#   -e2 CMD      opponent: fairymax, phalanx, gnuchess, sjeng, hoichess, stockfish, or a command
#   -d2 DIR      the opponent's working directory (default: an empty one per game)
#   -n N         number of games (default 20); each opening is played twice, colours swapped
#   -tc TC       time control: BASE+INC ("0:10+0.1", minutes:seconds) or MOVES/BASE ("40/1:00")
#   -j N         games played at the same time (default 4)
#   -ponder      both engines ponder (xboard sends "hard")
#   -openings F  EPD or FEN file, one position a line, or a PGN file (default: data/openings.epd,
#                else pgn-extract's eco.pgn)
#   -first K     first opening index, 1-based (default 1)
#   -o DIR       output directory (default: build/match-out/<date-time>)
#   -gnuchess-uci  run gnuchess as a UCI engine through polyglot instead of "gnuchess -x"
#   -uci1        engine1 speaks UCI: xboard runs it through polyglot (-fUCI / -sUCI)
#   -stm         engine1 plays the side to move of every opening, each opening once
#                (game g plays opening first+g): for test positions with a task for one side
#   -variant V   the variant xboard plays, e.g. fischerandom (Chess960: give start positions
#                with -openings, e.g. from tools/chess960.py openings)
#   -xargs "A"   extra xboard arguments, e.g. "-adjudicateDrawMoves 60"
#   -opt1 "A=V,B=W", -opt2 "..."  options of engine1 / engine2, sent by xboard as "option A=V"
#                (through polyglot a UCI engine gets "setoption name A value V"; a check is
#                given as 1 or 0), e.g. -opt2 "UCI_LimitStrength=1,UCI_Elo=1500"
#   -mt1 N, -mt2 N  threads of engine1 / engine2 (XBoard engines): xboard sends one "cores"
#                count to both, so each engine's "cores" is rewritten (tools/threads_wrap.sh)
#   -np1 N, -np2 N  engine1 / engine2 is the cluster build (make cluster) run as N processes
#                over tcp on this machine (tools/mpi_engine.sh), e.g. -e1 build-mpi/vorlane -np1 2
# Each game leaves in DIR/games/NNNN/: game.pgn (xboard's own record), debug.txt (the whole
# protocol), xboard.out, status1/status2 (how each engine process ended) and the engines'
# working directories. The summary is printed by tools/match_summary.py and kept in DIR/summary.txt.
set -u

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)

e1="$root/build/vorlane"; d1="$root/run"
e2=fairymax; d2=""
games=20; tc="0:10+0.1"; jobs=4; ponder=false; openings=""; first=1; out=""
gnuchess_uci=false; stm=false; xargs=""; uci1=false; mt1=""; mt2=""; variant=""; np1=""; np2=""; opt1=""; opt2=""

while [ $# -gt 0 ]; do
  case "$1" in
    -e1) e1=$2; shift 2 ;;
    -d1) d1=$2; shift 2 ;;
    -e2) e2=$2; shift 2 ;;
    -d2) d2=$2; shift 2 ;;
    -n) games=$2; shift 2 ;;
    -tc) tc=$2; shift 2 ;;
    -j) jobs=$2; shift 2 ;;
    -ponder) ponder=true; shift ;;
    -openings) openings=$2; shift 2 ;;
    -first) first=$2; shift 2 ;;
    -o) out=$2; shift 2 ;;
    -gnuchess-uci) gnuchess_uci=true; shift ;;
    -uci1) uci1=true; shift ;;
    -stm) stm=true; shift ;;
    -xargs) xargs=$2; shift 2 ;;
    -variant) variant=$2; shift 2 ;;
    -mt1) mt1=$2; shift 2 ;;
    -mt2) mt2=$2; shift 2 ;;
    -np1) np1=$2; shift 2 ;;
    -np2) np2=$2; shift 2 ;;
    -opt1) opt1=$2; shift 2 ;;
    -opt2) opt2=$2; shift 2 ;;
    -inner) inner=1; shift ;;
    -h|--help) sed -n '2,/^[^#]/{/^#/p}' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "match.sh: unknown option $1 (try -h)" >&2; exit 2 ;;
  esac
done

# --- tools the match needs ----------------------------------------------------------
[ -n "${inner:-}" ] || "$here/install_deps.sh" match || exit 1

[ -n "$out" ] || out="$root/build/match-out/$(date +%Y%m%d-%H%M%S)"
mkdir -p "$out/games" || exit 1
out=$(cd "$out" && pwd)

# All xboards share one virtual display.
if [ -z "${inner:-}" ]; then
  args=(-e1 "$e1" -d1 "$d1" -e2 "$e2" -d2 "$d2" -n "$games" -tc "$tc" -j "$jobs"
        -openings "$openings" -first "$first" -o "$out" -xargs "$xargs" -opt1 "$opt1" -opt2 "$opt2" -inner)
  [ -n "$mt1" ] && args+=(-mt1 "$mt1")
  [ -n "$variant" ] && args+=(-variant "$variant")
  [ -n "$mt2" ] && args+=(-mt2 "$mt2")
  [ -n "$np1" ] && args+=(-np1 "$np1")
  [ -n "$np2" ] && args+=(-np2 "$np2")
  $ponder && args+=(-ponder)
  $gnuchess_uci && args+=(-gnuchess-uci)
  $uci1 && args+=(-uci1)
  $stm && args+=(-stm)
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "${args[@]}"
fi

# --- the opponent ---------------------------------------------------------------------
uci2=false; feed2=""
case "$e2" in
  fairymax|phalanx|sjeng|hoichess) e2="/usr/games/$e2" ;;
  gnuchess)
    if $gnuchess_uci; then e2="/usr/games/gnuchess -u"; uci2=true
    else e2="/usr/games/gnuchess -x"; feed2="--feed 10"; fi ;;
  stockfish|glaurung|toga2) e2="/usr/games/$e2"; uci2=true ;;
esac
case "$e2" in */gnuchess\ -x*|gnuchess\ -x*) feed2="--feed 10" ;; esac
[ -n "$np1" ] && e1="$here/mpi_engine.sh $np1 $e1"
[ -n "$np2" ] && e2="$here/mpi_engine.sh $np2 $e2"
[ -n "$mt1" ] && e1="$here/threads_wrap.sh $mt1 $e1"
[ -n "$mt2" ] && e2="$here/threads_wrap.sh $mt2 $e2"

# --- time control -----------------------------------------------------------------------
case "$tc" in
  */*) tc_args=(-timeControl "${tc#*/}" -movesPerSession "${tc%%/*}")
       base=${tc#*/}; inc=0; mps=${tc%%/*} ;;
  *+*) tc_args=(-timeControl "${tc%%+*}" -timeIncrement "${tc#*+}")
       base=${tc%%+*}; inc=${tc#*+}; mps=0 ;;
  *)   tc_args=(-timeControl "$tc"); base=$tc; inc=0; mps=0 ;;
esac
# Seconds of one side's base time, for the watchdog's game limit.
case "$base" in *:*) base_s=$(( ${base%%:*} * 60 + 10#${base#*:} )) ;; *) base_s=$(( base * 60 )) ;; esac
sessions=1; [ "$mps" -gt 0 ] && sessions=$(( 300 / mps + 1 ))
game_limit=$(python3 -c "print(int(2 * ($base_s * $sessions + $inc * 300) + 120))")

# --- openings as FEN, one a line -----------------------------------------------------
if [ -z "$openings" ]; then
  for f in "$root/data/openings.epd" /usr/share/pgn-extract/eco.pgn; do
    [ -f "$f" ] && { openings=$f; break; }
  done
fi
[ -f "$openings" ] || { echo "match.sh: no openings file" >&2; exit 1; }
fens="$out/openings.fen"
case "$openings" in
  *.pgn)
    # End positions of the opening lines of at least six plies.
    /usr/games/pgn-extract -s -pl6 -F "$openings" 2>/dev/null \
      | grep -o '{ *"[^"]*" *}' | tr -d '{}"' | awk 'NF == 6 {print $1,$2,$3,$4,$5,$6}' > "$fens" ;;
  *)
    # EPD (four fields and operations) or FEN (six fields).
    awk '$0 !~ /^[ \t]*(#|$)/ {
           if ($5 ~ /^[0-9]+$/ && $6 ~ /^[0-9]+;?$/) { sub(/;$/,"",$6); print $1,$2,$3,$4,$5,$6; next }
           h=0; f=1
           for(i=5;i<=NF;i++){ if($i=="hmvc")h=$(i+1)+0; if($i=="fmvn")f=$(i+1)+0 }
           print $1,$2,$3,$4,h,f }' "$openings" > "$fens" ;;
esac
n_open=$(grep -c . "$fens")
[ "$n_open" -gt 0 ] || { echo "match.sh: no positions in $openings" >&2; exit 1; }

cat > "$out/match.txt" <<EOF
engine1: $e1 (dir ${d1:-none})$($uci1 && echo " UCI through polyglot")${opt1:+ options $opt1}
engine2: $e2 (dir ${d2:-none})${opt2:+ options $opt2}
games: $games  time control: $tc  parallel: $jobs  ponder: $ponder$($stm && echo "  engine1 to move")$([ -n "$variant" ] && echo "  variant: $variant")
openings: $openings ($n_open positions, from $first)
EOF
cat "$out/match.txt"

# --- one game ---------------------------------------------------------------------------
kill_tree() {   # ends a process and everything it started, by id
  local pid=$1 kid i
  for kid in $(ps -o pid= --ppid "$pid" 2>/dev/null); do kill_tree "$kid"; done
  kill -TERM "$pid" 2>/dev/null
  # xboard may hang on its way out, waiting for an engine that is gone
  for (( i = 0; i < 10; i++ )); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.5; done
  kill -KILL "$pid" 2>/dev/null
}

play_game() {
  local g=$1 gdir=$2 pos white_is_e1 fcp scp fd sd
  rm -rf "$gdir"; mkdir -p "$gdir/home"
  pos=$(( (first - 1 + g / 2) % n_open + 1 ))
  white_is_e1=$(( g % 2 == 0 ))
  if $stm; then
    pos=$(( (first - 1 + g) % n_open + 1 ))
    white_is_e1=$(sed -n "${pos}p" "$fens" | awk '{print ($2 == "b") ? 0 : 1}')
  fi
  # A private working directory for each engine in each game.
  python3 "$here/run_dir.py" link "$d1" "$gdir/e1"
  python3 "$here/run_dir.py" link "$d2" "$gdir/e2"
  local g1="python3 $here/engine_guard.py $gdir/status1 $gdir/game.pgn -- $e1"
  local g2="python3 $here/engine_guard.py $gdir/status2 $gdir/game.pgn $feed2 -- $e2"
  local -a uci_w=() uci_b=() opt_w=() opt_b=() var=()
  [ -n "$variant" ] && var=(-variant "$variant")
  if [ "$white_is_e1" = 1 ]; then
    fcp=$g1; fd=$gdir/e1; scp=$g2; sd=$gdir/e2
    $uci2 && uci_b=(-sUCI)
    $uci1 && uci_w=(-fUCI)
    [ -n "$opt1" ] && opt_w=(-firstOptions "$opt1")
    [ -n "$opt2" ] && opt_b=(-secondOptions "$opt2")
  else
    fcp=$g2; fd=$gdir/e2; scp=$g1; sd=$gdir/e1
    $uci2 && uci_w=(-fUCI)
    $uci1 && uci_b=(-sUCI)
    [ -n "$opt2" ] && opt_w=(-firstOptions "$opt2")
    [ -n "$opt1" ] && opt_b=(-secondOptions "$opt1")
  fi
  printf 'game %d opening %d engine1 %s\n' "$g" "$pos" \
    "$([ "$white_is_e1" = 1 ] && echo white || echo black)" > "$gdir/meta"

  # The UCI adapter is started as "polyglot": /usr/games must be on the path. "-fUCI"
  # takes no value (a value is read as a game file and the match never starts).
  ( cd "$gdir" && exec env HOME="$gdir/home" PATH="/usr/games:$PATH" /usr/games/xboard \
      -fcp "$fcp" -fd "$fd" -scp "$scp" -sd "$sd" "${uci_w[@]}" "${uci_b[@]}" "${opt_w[@]}" "${opt_b[@]}" \
      -matchMode true -matchGames 1 "${tc_args[@]}" \
      -loadPositionFile "$fens" -loadPositionIndex "$pos" \
      -saveGameFile "$gdir/game.pgn" -autoCallFlag true -ponderNextMove "$ponder" \
      -popupExitMessage false -popupMoveErrors false -saveSettingsOnExit false \
      -testLegality true -testClaims true -firstComputerString '' -secondComputerString '' \
      -soundProgram true -debugMode true -nameOfDebugFile "$gdir/debug.txt" -noGUI "${var[@]}" $xargs \
      > "$gdir/xboard.out" 2>&1 ) &
  local xpid=$! start=$SECONDS crashed_at=0
  # Watchdog: an engine that dies in mid-game leaves xboard waiting for its clock.
  while kill -0 "$xpid" 2>/dev/null; do
    sleep 0.5
    if [ "$crashed_at" = 0 ] && { grep -qs 'fatal=1' "$gdir/status1" "$gdir/status2" ||
         { grep -qs 'game_over=0' "$gdir/status1" "$gdir/status2" &&
           ! grep -qsE '>(first|second) *: quit' "$gdir/debug.txt"; }; }; then
      crashed_at=$SECONDS
    fi
    if [ "$crashed_at" != 0 ] && [ $(( SECONDS - crashed_at )) -ge 2 ]; then
      echo "watchdog: engine died in mid-game" >> "$gdir/watchdog"; kill_tree "$xpid"; break
    fi
    if [ $(( SECONDS - start )) -ge "$game_limit" ]; then
      echo "watchdog: game over its time limit (${game_limit}s)" >> "$gdir/watchdog"; kill_tree "$xpid"; break
    fi
  done
  wait "$xpid" 2>/dev/null
}

# The opponent sometimes fails to finish its feature negotiation (gnuchess under load);
# xboard then treats it as a protocol-1 engine and the game means nothing: play it again.
run_game() {
  local g=$1 gdir try e2seat
  gdir="$out/games/$(printf %04d "$g")"
  for try in 1 2 3; do
    play_game "$g" "$gdir"
    e2seat=second
    grep -qs 'engine1 black' "$gdir/meta" && e2seat=first
    grep -qsE "<$e2seat *: feature done=1" "$gdir/debug.txt" && break
    [ "$try" = 3 ] || echo "game $g: engine2 did not finish its start-up, played again"
  done
  python3 "$here/match_summary.py" --game "$gdir"
}

worker() {
  local w=$1 g
  for (( g = w; g < games; g += jobs )); do run_game "$g"; done
}


for (( w = 0; w < jobs; w++ )); do worker "$w" & done
wait
python3 "$here/match_summary.py" "$out" | tee "$out/summary.txt"
