#!/usr/bin/env bash
# Builds everything in Release and runs every test: the engine under a real
# XBoard/CECP controller and a UCI adapter first (scripts/interop.sh, which
# installs them), then the unit, conversation and match tests, then the
# sanitizer run (scripts/sanitize.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$jobs"
bash scripts/interop.sh build/release/bin/corvantis_amd64
ctest --test-dir build/release -j "$jobs" --output-on-failure --timeout 900
# The rules, search and front-end tests again under the address and
# undefined-behaviour sanitizers, with the long pondering stress test.
bash scripts/sanitize.sh
