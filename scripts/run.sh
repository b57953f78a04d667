#!/usr/bin/env bash
# Builds everything in Release and starts the Janggi client with both engines
# beside it. On a machine without a display it says so and starts the engine
# in this console instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# New build folders use Ninja; a folder made before keeps its own generator.
if [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null; then export CMAKE_GENERATOR=Ninja; fi
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc)" --target tovel corvantis corvantis_amd64
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting the engine corvantis in this console instead of the window of tovel." >&2
  exec build/release/bin/corvantis "$@"
fi
exec build/release/bin/tovel "$@"
