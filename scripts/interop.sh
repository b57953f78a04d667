#!/usr/bin/env bash
# Interoperability check with a real XBoard/CECP controller: the Debian
# "xboard" GUI on a virtual X display plays two short matches with the engine
# on both sides, a xiangqi match over the XBoard protocol and a chess match in
# which the second engine speaks UCI through the "polyglot" adapter.
#
#   scripts/interop.sh [engine-program] [work-folder]
#
# Pondering is on, so the engines also ponder over the protocol. The GUI's
# settings file lives in the work folder and is not saved.
#
# Installs xboard, polyglot and xvfb when missing (without recommended
# packages, so that no other engine comes along). Prints each game's result
# and exits non-zero when a match produced no finished games or a protocol
# error. Not part of the test suite: it needs apt and takes a few minutes.
set -euo pipefail
cd "$(dirname "$0")/.."

engine="${1:-build/release/bin/corvantis_amd64}"
work="${2:-$(mktemp -d /tmp/corvantis-interop.XXXXXX)}"
games="${INTEROP_GAMES:-2}"
timeControl="${INTEROP_TC:-0:30}"
increment="${INTEROP_INC:-0.3}"

if [ ! -x "$engine" ]; then
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/release -j "$(nproc)" --target corvantis_amd64
  engine=build/release/bin/corvantis_amd64
fi
engine="$(realpath "$engine")"

missing=()
for p in xboard polyglot xvfb xauth; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# Debian installs the GUI and the adapter under /usr/games.
export PATH="$PATH:/usr/games"
mkdir -p "$work"

status=0

# run_match NAME [xboard options...]: one match, its games saved as NAME.pgn.
run_match() {
  local name="$1"
  shift
  local pgn="$work/$name.pgn" debug="$work/$name.debug"
  rm -f "$pgn" "$debug"
  echo "== $name match ($games games, $timeControl + $increment s)"
  timeout 1800 xvfb-run -a xboard \
    -fcp "$engine" -fd "$work" -scp "$engine" -sd "$work" \
    -matchGames "$games" -tc "$timeControl" -inc "$increment" \
    -saveGameFile "$pgn" -debugMode true -nameOfDebugFile "$debug" \
    -popupExitMessage false -autoCallFlag true -ponderNextMove true \
    -settingsFile "$work/xboardrc" -saveSettingsOnExit false "$@" >"$work/$name.log" 2>&1 || true
  local finished
  finished=$(grep -c '^\[Result "\(1-0\|0-1\|1/2-1/2\)"\]' "$pgn" 2>/dev/null || true)
  if [ -f "$pgn" ]; then
    # Each game's closing comment and result.
    grep -oE '\{[^{}]*\} (1-0|0-1|1/2-1/2|\*)$' "$pgn" | sed 's/^/   /' || true
  fi
  if [ "${finished:-0}" -lt "$games" ]; then
    echo "   FAILED: $finished of $games games finished (see $work/$name.log and $debug)"
    status=1
  fi
  # Protocol complaints from either side.
  if grep -E '<(first|second): (Error|Illegal move|tellusererror)' "$debug" >/dev/null 2>&1; then
    echo "   protocol errors:"
    grep -E '<(first|second): (Error|Illegal move|tellusererror)' "$debug" | head -5 | sed 's/^/     /'
    status=1
  fi
}

run_match xiangqi -variant xiangqi
run_match chess -sUCI

echo "files in $work"
exit $status
