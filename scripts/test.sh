#!/usr/bin/env bash
# Checks that the engine's includes point down its layers
# (scripts/check-layers.sh), builds everything in Release and runs every
# test: first the unit, conversation and match tests (CTest), then the engine
# under a real XBoard/CECP controller and a UCI adapter (scripts/interop.sh,
# which installs them and takes a few minutes), then the engine's tests
# again under the address and undefined-behaviour sanitizers with the long
# pondering stress test (scripts/sanitize.sh). All
# parts always run, so a failing check never hides the results of the
# others; the status is 0 only when all pass.
#
#   scripts/test.sh [--unit]     --unit: the layer check and the CTest part only
#
# Environment: JOBS (parallel build and test jobs, default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
unitOnly=0
case "${1:-}" in
  "") ;;
  --unit) unitOnly=1 ;;
  *) echo "usage: scripts/test.sh [--unit]" >&2; exit 2 ;;
esac
bash scripts/install-deps.sh
# New build folders use Ninja; a folder made before keeps its own generator.
if [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null; then export CMAKE_GENERATOR=Ninja; fi
jobs="${JOBS:-$(nproc)}"
status=0
bash scripts/check-layers.sh || status=1
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$jobs"
# The client's window tests run on a virtual display of their own.
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24")
if [ -n "${DISPLAY:-}" ] || ! command -v xvfb-run >/dev/null; then xvfb=(); fi
"${xvfb[@]}" ctest --test-dir build/release -j "$jobs" --output-on-failure --timeout 900 || status=1
if [ "$unitOnly" -eq 0 ]; then
  bash scripts/interop.sh build/release/bin/corvantis_amd64 || status=1
  bash scripts/sanitize.sh || status=1
fi
exit $status
