#!/usr/bin/env bash
# The client's soak run (a measurement, not a test; it takes about half an
# hour): builds the client and its soak driver with AddressSanitizer and
# UndefinedBehaviorSanitizer in build/soak, takes the engines from the release
# build (built there when missing), and runs the main window on a virtual
# display through a self-play series of --games games (default 32), saving
# every record, then reads each one back and replays it move by move on the
# engine. The closing note gives the games, plies, the records read back and
# replayed, the client's peak memory and its longest event-loop stall, then
# the verdict: the run fails on a failed check of the driver, on any address
# or undefined-behaviour report, and on a leak of ours.
#
# A leak is ours when its allocation stack has a frame in our sources
# (client/, engine/) or in our programs; the others (a library's own, or one
# from a library already unloaded at exit, whose frames no longer resolve)
# are listed as not ours and do not fail the run.
#
#   scripts/soak.sh [--games N] [--plies N]
#
# Environment: JOBS (parallel build jobs, default 4; the engines' link-time
# step takes the test command's default, so that neither relinks them).
# Everything of a run
# (settings, cache, records, protocol log, screenshots, the driver's output,
# the sanitizers' reports sanitizer.*) stays in build/soak/run-<time>.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null; then export CMAKE_GENERATOR=Ninja; fi
jobs=${JOBS:-4}
dir=build/soak

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DCORVANTIS_LTO_JOBS="${JOBS:-$(nproc)}" >/dev/null
cmake --build build/release -j "$jobs" --target corvantis corvantis_amd64

# The client under the sanitizers; the engines' own sanitized runs are
# scripts/sanitize.sh. Debug information names the lines of a report.
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANTIS_SANITIZE=ON -DCORVANTIS_QUICK=ON \
  -DCORVANTIS_TESTS=OFF >/dev/null
cmake --build "$dir" -j "$jobs" --target tovel_soak_bench
cp -p build/release/bin/corvantis build/release/bin/corvantis_amd64 "$dir/bin/"

run="$dir/run-$(date +%Y%m%d-%H%M%S)"
mkdir -p "$run"
# The sanitizers write their reports to files of the run, not among the
# driver's lines. A report ends the program with status 23 instead of an
# abort, and the leak report names every leak; which ones are ours is
# decided below.
report="log_path=$PWD/$run/sanitizer:log_exe_name=1"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:$report"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:$report"
export LSAN_OPTIONS=exitcode=23
export XDG_RUNTIME_DIR="$PWD/$run/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

status=0
xvfb-run -a -s "-screen 0 1280x1024x24" "$dir/bin/tovel_soak_bench" --out "$run" "$@" \
  >"$run/output.txt" 2>&1 || status=$?

# The summary first, whatever the verdict.
grep -E '^(game|soak)' "$run/output.txt" || true
failed=()
case $status in
  0 | 23) ;;
  *) failed+=("the driver ended with status $status") ;;
esac
grep -q '^soak: the checks of the games passed' "$run/output.txt" ||
  failed+=("the driver's checks did not pass (see $run/output.txt)")

shopt -s nullglob
reports=("$run"/sanitizer.*)
for report in "${reports[@]}" "$run/output.txt"; do
  if grep -qE 'ERROR: AddressSanitizer|runtime error:' "$report"; then
    echo "soak: sanitizer report in $report:"
    grep -E -A30 'ERROR: AddressSanitizer|runtime error:' "$report" | head -60
    failed+=("a sanitizer report")
  fi
done

# Every leak of the reports, one line each: "ours" with its first frame in
# our tree, or "not ours" with where it was allocated.
ours="$PWD/client/|$PWD/engine/|$dir/bin/"
leaks=$(awk -v ours="$ours" -v root="$PWD/" '
  BEGIN { places = split(ours, our, "|") }
  function is_ours(line,   i) {
    for (i = 1; i <= places; ++i) if (index(line, our[i])) return 1
    return 0
  }
  function relative(line,   i) {
    while ((i = index(line, root))) line = substr(line, 1, i - 1) substr(line, i + length(root))
    return line
  }
  function close_leak() {
    if (head == "") return
    if (mine != "") print "ours\t" head ", at " mine
    else print "not ours\t" head ", from " (from == "" ? "no frame" : from)
    head = ""
  }
  /^(Direct|Indirect) leak of/ {
    close_leak(); head = $0; sub(/ allocated from:$/, "", head); mine = from = ""; frame = 0; next
  }
  head != "" && /^ *#[0-9]+ / {
    line = $0; sub(/^ *#[0-9]+ 0x[0-9a-f]+ +(in )?/, "", line)
    if (mine == "" && is_ours(line)) mine = relative(line)
    # The first frame past the allocator says whose the allocation is.
    if (from == "" && frame > 0 && line !~ /libsanitizer|libasan|libstdc\+\+/)
      from = (line ~ /<unknown module>/) ? "<unknown module> (a library unloaded before exit)" : relative(line)
    ++frame; next
  }
  head != "" && /^ *$/ { close_leak() }
  END { close_leak() }
' "${reports[@]}" /dev/null)
if [ -n "$leaks" ]; then
  while IFS=$'\t' read -r whose what; do echo "soak: leak $whose: $what"; done <<<"$leaks"
fi
mine=$(grep -c '^ours' <<<"$leaks" || true)
others=$(grep -c '^not ours' <<<"$leaks" || true)
echo "soak: leak check: $mine leak(s) of ours, $others not ours"
[ "$mine" -eq 0 ] || failed+=("$mine leak(s) of ours")

if [ ${#failed[@]} -eq 0 ]; then
  echo "soak: passed"
  exit 0
fi
printf -v why '%s; ' "${failed[@]}"
echo "soak: FAILED: ${why}everything is in $run"
exit 1
