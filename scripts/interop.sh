#!/usr/bin/env bash
# Interoperability check with a real XBoard/CECP controller: the Debian
# "xboard" GUI on a virtual X display plays two short matches with the engine
# on both sides, a xiangqi match over the XBoard protocol and a chess match in
# which the second engine speaks UCI through the "polyglot" adapter.
#
#   scripts/interop.sh [engine-program] [work-folder]
#
# Without a work folder it uses a temporary one, removed at the end unless a
# match failed or the GUI refused a draw claim: its logs are then kept for a
# look, and the script names the folder.
#
# Environment: INTEROP_GAMES (games per match, default 1), INTEROP_TC (base
# time, default 0:20), INTEROP_INC (increment in seconds, default 0.2).
# Pondering is on, so the engines also ponder over the protocol. The GUI's
# settings file lives in the work folder and is not saved; no dialog waits
# for an answer, and every match has a hard time limit derived from the time
# control, so the script always ends within a few minutes.
#
# Exit status: 0 when every game of both matches finished normally (won, lost
# or drawn); 1 when a match shows a protocol error from either engine, an
# illegal move, a crashed engine, a loss on time or an unfinished game; 2 for
# a setup failure (no engine, no GUI). A failing run ends with the line
# "interop: FAILED: " and what failed. A draw claim the GUI refuses is printed
# as a note but does not fail the run: the GUI counts the xiangqi 50-move rule
# differently (see below), so such refusals are expected; a refused win claim
# fails it.
#
# Installs xboard, polyglot and xvfb when missing (scripts/install-deps.sh).
# Not part of the unit tests.
set -uo pipefail
cd "$(dirname "$0")/.."

engine="${1:-build/release/bin/corvantis_amd64}"
# A work folder of our own is removed at the end, unless a match failed: its
# logs are then kept for a look. A folder given by the caller stays.
if [ $# -ge 2 ]; then
  work="$2"
  ownWork=0
else
  work="$(mktemp -d /tmp/corvantis-interop.XXXXXX)" || exit 2
  ownWork=1
fi
keepWork=0
trap '[ "$ownWork" -eq 1 ] && [ "$keepWork" -eq 0 ] && rm -rf "$work"' EXIT
games="${INTEROP_GAMES:-1}"
timeControl="${INTEROP_TC:-0:20}"
increment="${INTEROP_INC:-0.2}"

if [ ! -x "$engine" ]; then
  jobs=${JOBS:-$(nproc)}
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DCORVANTIS_LTO_JOBS="$jobs" >/dev/null || exit 2
  cmake --build build/release -j "$jobs" --target corvantis_amd64 || exit 2
  engine=build/release/bin/corvantis_amd64
fi
engine="$(realpath "$engine")"

bash scripts/install-deps.sh interop || exit 2
# Debian installs the GUI and the adapter under /usr/games.
export PATH="$PATH:/usr/games"
mkdir -p "$work" || exit 2

# The GUI starts the engine through this wrapper, which records every start
# and exit status, so that a crash is seen even when the GUI only reports a
# lost game. The GUI sends a termination signal right after "quit": the
# wrapper defers it until the engine has ended and its status is written.
exits="$work/engine-exits"
wrapper="$work/engine.sh"
cat >"$wrapper" <<WRAP
#!/bin/sh
trap 'true' TERM INT
echo started >>"$exits"
"$engine" "\$@"
rc=\$?
echo "\$rc" >>"$exits"
exit \$rc
WRAP
chmod +x "$wrapper"

# Seconds a match may take: both clocks fully used over a long game, plus
# start-up and the pauses between games.
baseSeconds=$(awk -v t="$timeControl" 'BEGIN { n = split(t, p, ":"); print (n == 2 ? p[1] * 60 + p[2] : p[1] * 60) }')
matchLimit=$(awk -v b="$baseSeconds" -v i="$increment" -v g="$games" 'BEGIN { printf "%d", g * (2 * b + 2 * i * 150 + 20) + 30 }')

status=0
failures=()
fail() {
  echo "   FAILED: $*"
  failures+=("$match match: $*")
  status=1
}

# run_match NAME [xboard options...]: one match, its games saved as NAME.pgn.
run_match() {
  local name="$1"
  shift
  match=$name
  local pgn="$work/$name.pgn" debug="$work/$name.debug" log="$work/$name.log"
  rm -f "$pgn" "$debug" "$exits"
  echo "== $name match ($games games, $timeControl + $increment s, at most ${matchLimit} s)"
  timeout -k 10 "$matchLimit" xvfb-run -a xboard \
    -fcp "$wrapper" -fd "$work" -scp "$wrapper" -sd "$work" \
    -matchGames "$games" -matchPause 500 -tc "$timeControl" -inc "$increment" \
    -saveGameFile "$pgn" -debugMode true -nameOfDebugFile "$debug"\
    -popupExitMessage false -popupMoveErrors false -autoCallFlag true -testClaims true \
    -ponderNextMove true \
    -settingsFile "$work/xboardrc" -saveSettingsOnExit false "$@" >"$log" 2>&1
  local rc=$?
  [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ] && fail "the match did not end within ${matchLimit} s"

  local finished endings
  finished=$(grep -c '^\[Result "\(1-0\|0-1\|1/2-1/2\)"\]' "$pgn" 2>/dev/null)
  finished=${finished:-0}  # no game file: no game finished
  # Each game's closing comment and result.
  endings=$(grep -oE '\{[^{}]*\} (1-0|0-1|1/2-1/2|\*)$' "$pgn" 2>/dev/null)
  [ -n "$endings" ] && echo "$endings" | sed 's/^/   /'
  [ "${finished:-0}" -lt "$games" ] && fail "$finished of $games games finished"
  echo "$endings" | grep -qiE 'on time|time forfeit|flag' && fail "a game was lost on time"
  echo "$endings" | grep -qiE 'illegal|invalid' && fail "a game ended on an illegal move"
  echo "$endings" | grep -qiE 'crash|exit|terminat|unexpected|error' && fail "a game ended on an engine failure"
  # The engine claims the xiangqi 50-move draw once its move counter reaches
  # 100 plies, checks included; the GUI leaves checking moves out of its
  # count, so it refuses such claims when checks were given meanwhile. A
  # refused win or loss claim has no such excuse.
  if echo "$endings" | grep -qiE 'false draw claim'; then
    echo "   note: the GUI refused a draw claim (see $debug)"
    keepWork=1
  fi
  echo "$endings" | grep -iE 'false .*claim' | grep -qivE 'false draw claim' && fail "the GUI refused a result claim"

  # Protocol complaints from either side.
  local complaints
  complaints=$(grep -E '<(first|second): (Error|Illegal move|tellusererror)' "$debug" 2>/dev/null | head -5)
  if [ -n "$complaints" ]; then
    fail "protocol errors:"
    echo "$complaints" | sed 's/^/     /'
  fi

  # Engine processes that died on a signal or with a fatal error, or that
  # the GUI had to kill because they did not end after "quit".
  local started ended crashed
  started=$(grep -cx 'started' "$exits" 2>/dev/null)
  ended=$(grep -cvx 'started' "$exits" 2>/dev/null)
  crashed=$(grep -vx 'started' "$exits" 2>/dev/null | grep -cvx '0')
  [ "${started:-0}" -gt 0 ] || fail "no engine process was started (see $log)"
  [ "${crashed:-0}" -gt 0 ] && fail "$crashed engine processes ended with a non-zero status"
  [ "${ended:-0}" -lt "${started:-0}" ] && fail "$((started - ended)) of $started engine processes did not end by themselves"
}

run_match xiangqi -variant xiangqi
run_match chess -sUCI

if [ "$status" -eq 0 ]; then
  echo "interop: all games finished normally"
  [ "$keepWork" -eq 1 ] && echo "files in $work"
else
  keepWork=1
  echo "files in $work"
  (IFS=';'; echo "interop: FAILED: ${failures[*]}" | sed 's/;/; /g')
fi
exit $status
