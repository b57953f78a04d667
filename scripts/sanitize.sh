#!/usr/bin/env bash
# Builds the engine's tests of every layer with AddressSanitizer and
# UndefinedBehaviorSanitizer (the "sanitize" preset: build/sanitize, the
# baseline build only) and runs them, the conversation tests against the
# sanitized engine program, and the XBoard pondering stress test for
# $CORVANTIS_STRESS_ROUNDS rounds (default 3000) beside them. Any sanitizer
# report ends the program that made it, and so fails its test. A failing run
# ends with the line "sanitizer: FAILED: " and what failed. Called by
# scripts/test.sh.
#
# Environment: JOBS (parallel build jobs, default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
# New build folders use Ninja; a folder made before keeps its own generator.
if [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null; then export CMAKE_GENERATOR=Ninja; fi
jobs=${JOBS:-$(nproc)}
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "JOBS must be a positive number: $jobs" >&2; exit 2; }
rounds=${CORVANTIS_STRESS_ROUNDS:-3000}
dir=build/sanitize

if ! { cmake --preset sanitize >/dev/null &&
       cmake --build "$dir" -j "$jobs" --target rules_tests position_tests eval_tests search_tests frontend_tests; }; then
  echo "sanitizer: FAILED: the build"
  exit 1
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# The stress test runs alone in its executable, beside the other suites.
start=$(date +%s)
CORVANTIS_STRESS_ROUNDS=$rounds "$dir/engine/frontend_tests" --gtest_filter='XBoardPonderStress.*' \
  >"$logs/stress.txt" 2>&1 &
stress=$!

failed=()
# What failed in a suite's log: "name (Test.One, Test.Two)", or the test it
# ended in when it ended without a result (a sanitizer report, a crash).
failed_in() {
  local tests
  tests=$(sed -nE 's/^\[  FAILED  \] ([A-Za-z0-9_./]+)(, | \().*/\1/p' "$2" | sort -u | paste -sd, - | sed 's/,/, /g')
  if [ -z "$tests" ]; then
    tests=$(sed -nE 's/^\[ RUN      \] ([A-Za-z0-9_./]+).*/\1/p' "$2" | tail -1)
    tests=${tests:+ended in $tests}
  fi
  echo "$1${tests:+ ($tests)}"
}
for suite in rules_tests position_tests eval_tests search_tests "frontend_tests --gtest_filter=-XBoardPonderStress.*"; do
  name=${suite%% *}
  # shellcheck disable=SC2086
  if ! "$dir/engine/"$suite >"$logs/$name.txt" 2>&1; then
    cat "$logs/$name.txt"
    failed+=("$(failed_in "$name" "$logs/$name.txt")")
  fi
  grep -E '^\[  (PASSED|FAILED)  \]' "$logs/$name.txt" | sed "s/^/sanitized $name: /" || true
done

if ! wait "$stress"; then
  cat "$logs/stress.txt"
  failed+=("$(failed_in "stress test" "$logs/stress.txt")")
fi
grep -E 'rounds in|^\[  (PASSED|FAILED)  \]' "$logs/stress.txt" | sed 's/^/sanitized stress test: /' || true
echo "sanitized tests: $(( $(date +%s) - start )) s"
if [ ${#failed[@]} -gt 0 ]; then
  (IFS=';'; echo "sanitizer: FAILED: ${failed[*]}" | sed 's/;/; /g')
  exit 1
fi
echo "sanitizer: passed"
