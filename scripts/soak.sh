#!/usr/bin/env bash
# The client's soak run (a measurement, not a test; it takes about half an
# hour): builds the client and its soak driver with AddressSanitizer and
# UndefinedBehaviorSanitizer in build/soak, takes the engines from the release
# build (built there when missing), and runs the main window on a virtual
# display through a self-play series of --games games (default 32), saving
# every record, then reads each one back and replays it move by move on the
# engine. The closing note gives the games, plies, the client's peak memory
# and its longest event-loop stall; any sanitizer report fails the run.
#
#   scripts/soak.sh [--games N] [--plies N]
#
# Environment: JOBS (parallel build jobs, default 4). Everything of a run
# (settings, cache, records, protocol log, screenshots, the driver's output)
# stays in build/soak/run-<time>.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null; then export CMAKE_GENERATOR=Ninja; fi
jobs=${JOBS:-4}
dir=build/soak

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DCORVANTIS_LTO_JOBS="$jobs" >/dev/null
cmake --build build/release -j "$jobs" --target corvantis corvantis_amd64

# The client under the sanitizers; the engines' own sanitized runs are
# scripts/sanitize.sh. Debug information names the lines of a report.
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANTIS_SANITIZE=ON -DCORVANTIS_QUICK=ON \
  -DCORVANTIS_TESTS=OFF >/dev/null
cmake --build "$dir" -j "$jobs" --target tovel_soak_bench
cp -p build/release/bin/corvantis build/release/bin/corvantis_amd64 "$dir/bin/"

run="$dir/run-$(date +%Y%m%d-%H%M%S)"
mkdir -p "$run"
# Leaks are reported for our code only: the display, font and sound
# libraries keep some allocations to the end of the process by design.
cat >"$run/leaks.supp" <<'EOF'
leak:libQt6
leak:libfontconfig
leak:libfreetype
leak:libglib
leak:libgobject
leak:libdbus
leak:libX11
leak:libxcb
leak:libxkbcommon
leak:libportaudio
leak:libasound
leak:libmpg123
EOF
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/$run/leaks.supp:print_suppressions=0
export XDG_RUNTIME_DIR="$PWD/$run/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

status=0
xvfb-run -a -s "-screen 0 1280x1024x24" "$dir/bin/tovel_soak_bench" --out "$run" "$@" \
  >"$run/output.txt" 2>&1 || status=$?
grep -E '^(game|soak)' "$run/output.txt" || true
if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$run/output.txt"; then
  echo "soak: sanitizer report, see $run/output.txt"
  grep -E -A30 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$run/output.txt" | head -60
  status=1
fi
[ "$status" -eq 0 ] || echo "soak: failed with status $status; everything is in $run"
exit $status
