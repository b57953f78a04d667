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
# verdict PART STATUS SUMMARY [WHAT_FAILED]: the part's line of the verdict,
# with the time it took since the last one.
partStart=$SECONDS
verdict() {
  verdicts+=("$1: $3, $((SECONDS - partStart)) s${4:+; FAILED: $4}")
  partStart=$SECONDS
  [ "$2" -eq 0 ] || failedParts+=("$1")
}
# What a part's log names as failed (its last line "PART: FAILED: ..."), or
# its exit status when it ended before it could say.
failed_names() {
  local line
  line=$(grep -E "^$1: FAILED: " "$2" | tail -1 || true)
  if [ -n "$line" ]; then echo "${line#"$1: FAILED: "}"; else echo "status $3, see above"; fi
}

if bash scripts/check-layers.sh; then verdict layers 0 passed; else verdict layers 1 FAILED "the includes above"; fi

# The unit part: a build that fails still runs the tests that were built.
unitFailed=()
unitSummary="FAILED"
if cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DCORVANTIS_LTO_JOBS="$jobs" >/dev/null; then
  cmake --build build/release -j "$jobs" || unitFailed+=("the build (see above)")
  # The client's window tests run on a virtual display of their own.
  xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24")
  if [ -n "${DISPLAY:-}" ] || ! command -v xvfb-run >/dev/null; then xvfb=(); fi
  ctestStatus=0
  "${xvfb[@]}" ctest --test-dir build/release -j "$jobs" --output-on-failure --timeout 900 2>&1 |
    tee "$logs/unit.txt" || ctestStatus=${PIPESTATUS[0]}
  # CTest's summary: "97% tests passed, 2 tests failed out of 63", then the
  # failed and the skipped tests, one "  12 - Name (Failed)" line each.
  read -r failed total < <(sed -nE 's/.* tests passed, ([0-9]+) tests failed out of ([0-9]+)$/\1 \2/p' \
    "$logs/unit.txt" | tail -1) || true
  if [ -n "${total:-}" ]; then
    skipped=$(grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$logs/unit.txt" || true)
    unitSummary="$((total - failed - skipped)) passed, $failed failed"
    [ "$skipped" -eq 0 ] || unitSummary+=", $skipped skipped"
    while IFS= read -r name; do unitFailed+=("$name"); done < <(
      sed -n '/^The following tests FAILED:/,/^[^[:space:]]/p' "$logs/unit.txt" |
        sed -nE 's/^[[:space:]]*[0-9]+ - (.*) \(([^)]*)\)$/\1 (\2)/p')
  else
    unitFailed+=("CTest gave no results (status $ctestStatus, see above)")
  fi
  [ "$ctestStatus" -eq 0 ] || [ ${#unitFailed[@]} -gt 0 ] || unitFailed+=("CTest (status $ctestStatus, see above)")
else
  unitFailed+=("the build could not be configured (see above)")
fi
verdict unit "${#unitFailed[@]}" "$unitSummary" "$(IFS=$'\n'; echo "${unitFailed[*]}" | paste -sd, - | sed 's/,/, /g')"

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
      verdict "$part" 1 FAILED "$(failed_names "$part" "$logs/$part.txt" "$partStatus")"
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
