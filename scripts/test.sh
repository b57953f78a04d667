#!/usr/bin/env bash
# Checks that the engine's includes point down its layers
# (scripts/check-layers.sh), builds everything in Release and runs every
# test: first the unit, conversation and match tests (CTest), then the engine
# under a real XBoard/CECP controller and a UCI adapter (scripts/interop.sh,
# a few minutes), then the engine's tests again under the address and
# undefined-behaviour sanitizers with the long pondering stress test
# (scripts/sanitize.sh). All parts always run, so a failing check never hides
# the results of the others; the run ends with one verdict line per part,
# naming what failed, and a total. The status is 0 only when all pass.
#
#   scripts/test.sh [--unit]     --unit: the layer check and the CTest part only
#
# Environment: JOBS (parallel build and test jobs of every part, default:
# every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
unitOnly=0
case "${1:-}" in
  "") ;;
  --unit) unitOnly=1 ;;
  *) echo "usage: scripts/test.sh [--unit]" >&2; exit 2 ;;
esac
jobs="${JOBS:-$(nproc)}"
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "JOBS must be a positive number: $jobs" >&2; exit 2; }
export JOBS=$jobs
if [ "$unitOnly" -eq 1 ]; then bash scripts/install-deps.sh build tests; else bash scripts/install-deps.sh build tests interop; fi
# New build folders use Ninja; a folder made before keeps its own generator.
if [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null; then export CMAKE_GENERATOR=Ninja; fi

# Each part's output is kept here too, for the verdict.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
verdicts=()
failedParts=()
# verdict PART STATUS TEXT: the part's line of the verdict.
verdict() {
  verdicts+=("$1: $3")
  [ "$2" -eq 0 ] || failedParts+=("$1")
}
# The line of a part's log that names what failed ("PART: FAILED: ..."), or
# its exit status when it ended before it could say.
failed_line() {
  local line
  line=$(grep -E "^$1: FAILED" "$2" | tail -1 || true)
  echo "${line#"$1: "}"
  [ -n "$line" ] || echo "FAILED (status $3, see above)"
}

status=0
bash scripts/check-layers.sh || status=$?
verdict layers "$status" "$([ "$status" -eq 0 ] && echo passed || echo "FAILED (the includes above)")"

# The unit part: a build that fails still runs the tests that were built.
unitNotes=()
unit=0
if cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null; then
  cmake --build build/release -j "$jobs" || { unit=1; unitNotes+=("the build FAILED"); }
  # The client's window tests run on a virtual display of their own.
  xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24")
  if [ -n "${DISPLAY:-}" ] || ! command -v xvfb-run >/dev/null; then xvfb=(); fi
  ctestStatus=0
  "${xvfb[@]}" ctest --test-dir build/release -j "$jobs" --output-on-failure --timeout 900 2>&1 |
    tee "$logs/unit.txt" || ctestStatus=${PIPESTATUS[0]}
  [ "$ctestStatus" -eq 0 ] || unit=1
  # CTest's summary: "97% tests passed, 2 tests failed out of 63", then the
  # failed and the skipped tests, one "  12 - Name (Failed)" line each.
  read -r failed total < <(sed -nE 's/.* tests passed, ([0-9]+) tests failed out of ([0-9]+)$/\1 \2/p' \
    "$logs/unit.txt" | tail -1) || true
  if [ -n "${total:-}" ]; then
    skipped=$(grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$logs/unit.txt" || true)
    counts="$((total - failed - skipped)) passed, $failed failed"
    [ "$skipped" -eq 0 ] || counts+=", $skipped skipped"
    unitNotes=("$counts" "${unitNotes[@]}")
    names=$(sed -n '/^The following tests FAILED:/,/^[^[:space:]]/p' "$logs/unit.txt" |
      sed -nE 's/^[[:space:]]*[0-9]+ - (.*) \(([^)]*)\)$/\1 (\2)/p' | paste -sd, - | sed 's/,/, /g')
    [ -z "$names" ] || unitNotes+=("FAILED: $names")
  else
    unit=1
    unitNotes+=("CTest gave no results (status $ctestStatus, see above)")
  fi
else
  unit=1
  unitNotes+=("FAILED: the build could not be configured (see above)")
fi
verdict unit "$unit" "$(IFS=";"; notes="${unitNotes[*]}"; echo "${notes//;/; }")"

if [ "$unitOnly" -eq 0 ]; then
  for part in interop sanitizer; do
    case $part in
      interop) command=(bash scripts/interop.sh build/release/bin/corvantis_amd64) ;;
      sanitizer) command=(bash scripts/sanitize.sh) ;;
    esac
    partStatus=0
    "${command[@]}" 2>&1 | tee "$logs/$part.txt" || partStatus=${PIPESTATUS[0]}
    if [ "$partStatus" -eq 0 ]; then
      verdict "$part" 0 passed
    else
      verdict "$part" 1 "$(failed_line "$part" "$logs/$part.txt" "$partStatus")"
    fi
  done
fi

echo
echo "== verdict"
printf '%s\n' "${verdicts[@]}"
if [ ${#failedParts[@]} -eq 0 ]; then
  echo "total: passed"
  exit 0
fi
echo "total: FAILED (${failedParts[*]})"
exit 1
