#!/usr/bin/env bash
# Makes the README's picture docs/tovel-game.png again from the current
# client: builds the client's picture maker and the engines in the release
# build and runs it on a virtual display, where it plays a few opening moves
# against the real engine (client/tools/readme_picture.cpp).
#
# Environment: JOBS (parallel build jobs, default 4; the engines' link-time
# step takes the test command's default, so that neither relinks them).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null; then export CMAKE_GENERATOR=Ninja; fi
jobs=${JOBS:-4}
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "JOBS must be a positive number: $jobs" >&2; exit 2; }
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DCORVANTIS_LTO_JOBS="${JOBS:-$(nproc)}" >/dev/null
cmake --build build/release -j "$jobs" --target tovel_readme_picture corvantis corvantis_amd64
xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bin/tovel_readme_picture docs/tovel-game.png
