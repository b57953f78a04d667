#!/usr/bin/env bash
# Runs a window test program on an X server of its own (Xvfb), once under
# each window manager installed of openbox and icewm (without one when
# neither is), so that the test sees what a window manager makes of its
# windows and no other test's windows meet a window manager.
# TOVEL_WINDOW_MANAGER names the manager started, for the test to wait for
# it. Ends with status 77 (skipped) when Xvfb is missing. Run by CTest.
#
#   scripts/window-manager-test.sh PROGRAM [ARGUMENT...]
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: scripts/window-manager-test.sh PROGRAM [ARGUMENT...]" >&2; exit 2; }

if [ -z "${TOVEL_OWN_DISPLAY:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "SKIPPED: xvfb-run is not installed"; exit 77; }
  managers=()
  for m in openbox icewm; do
    if command -v "$m" >/dev/null; then managers+=("$m"); fi
  done
  if [ ${#managers[@]} -eq 0 ]; then
    echo "neither openbox nor icewm is installed: the borders are checked without a window manager"
    managers=("")
  fi
  status=0
  for m in "${managers[@]}"; do
    echo "=== under ${m:-no window manager}"
    TOVEL_OWN_DISPLAY=1 TOVEL_WINDOW_MANAGER=$m xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@" || status=1
  done
  exit $status
fi

# On the new display: the window manager keeps its settings and cache in a
# folder of its own, gone at the end with the manager.
if [ -n "$TOVEL_WINDOW_MANAGER" ]; then
  home=$(mktemp -d)
  options=()
  [ "$TOVEL_WINDOW_MANAGER" != openbox ] || options=(--sm-disable)
  HOME=$home XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache XDG_DATA_HOME=$home/data \
    "$TOVEL_WINDOW_MANAGER" "${options[@]}" >"$home/log" 2>&1 &
  manager=$!
  trap 'kill "$manager" 2>/dev/null; wait "$manager" 2>/dev/null; rm -rf "$home"' EXIT
fi
status=0
QT_QPA_PLATFORM=xcb "$@" || status=$?
exit $status
