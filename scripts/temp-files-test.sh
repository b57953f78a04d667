#!/usr/bin/env bash
# Runs a test program with TMPDIR naming an empty folder of its own and
# checks that the program leaves nothing there, so runs of two users (or two
# runs of one) cannot meet in the temporary folder. With --screenshots DIR,
# the program must also have written a screenshot into DIR, the build's
# screenshots folder. Run by CTest.
#
#   scripts/temp-files-test.sh [--screenshots DIR] PROGRAM [ARGUMENT...]
set -euo pipefail
shots=""
if [ "${1:-}" = --screenshots ]; then
  shots=$2
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: scripts/temp-files-test.sh [--screenshots DIR] PROGRAM [ARGUMENT...]" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"
touch "$work/start"

TMPDIR="$work/tmp" "$@"

status=0
left=$(cd "$work/tmp" && find . -mindepth 1 -maxdepth 2 | sed 's|^\./||')
if [ -n "$left" ]; then
  echo "FAILED: $(basename "$1") left in the temporary folder:"
  sed 's/^/   /' <<<"$left"
  status=1
fi
if [ -n "$shots" ] && [ -z "$(find "$shots" -name '*.png' -newer "$work/start" 2>/dev/null)" ]; then
  echo "FAILED: $(basename "$1") wrote no screenshot into $shots"
  status=1
fi
[ "$status" -ne 0 ] || echo "temporary files: $(basename "$1") left nothing behind"
exit $status
