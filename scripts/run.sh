#!/usr/bin/env bash
# Builds the engine in Release and starts it in this console.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc)" --target corvantis corvantis_amd64
exec build/release/bin/corvantis "$@"
