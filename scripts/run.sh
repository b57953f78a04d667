#!/usr/bin/env bash
# Builds the three programs a player needs in Release (the Janggi client
# tovel, its main engine corvantis and its helper engine corvantis_amd64) and
# starts the client with both engines beside it. On a machine without a
# display it says so and starts the engine in this console instead.
#
# Environment: JOBS (parallel build jobs, default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-$(nproc)}"
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "JOBS must be a positive number: $jobs" >&2; exit 2; }
bash scripts/install-deps.sh
# New build folders use Ninja; a folder made before keeps its own generator.
if [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null; then export CMAKE_GENERATOR=Ninja; fi
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DCORVANTIS_LTO_JOBS="$jobs" >/dev/null
cmake --build build/release -j "$jobs" --target tovel corvantis corvantis_amd64
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting the engine corvantis in this console instead of the window of tovel." >&2
  exec build/release/bin/corvantis "$@"
fi
exec build/release/bin/tovel "$@"
