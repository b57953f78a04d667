#!/usr/bin/env bash
# The engine programs of one build differ only in the instructions they may
# use: each must search exactly as the first one does. Runs short benches
# (chess, Janggi classical, Janggi with the network file) and the start
# position's evaluation report in every program and compares them.
#
#   scripts/same-search.sh NETWORK_FILE PROGRAM...
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: scripts/same-search.sh NETWORK_FILE PROGRAM..." >&2
  exit 2
fi
network=$1
shift

# What a program says about the fixed searches, without times and speeds.
fingerprint() {
  {
    printf 'bench chess 16 1 8\nquit\n' | "$1" 2>&1 >/dev/null | grep '^Nodes searched'
    printf 'bench janggi 16 1 9 default depth classical\nquit\n' | "$1" 2>&1 >/dev/null | grep '^Nodes searched'
    printf 'setoption name EvalFile value %s\nbench janggi 16 1 9 default depth NNUE\nquit\n' "$network" |
      "$1" 2>&1 >/dev/null | grep '^Nodes searched'
    printf 'setoption name Use NNUE value false\nposition startpos\neval\nquit\n' | "$1" 2>&1 | grep -v '^Pellu-Corvantis'
  }
}

first=$1
expected=$(fingerprint "$first")
status=0
for program in "$@"; do
  actual=$(fingerprint "$program")
  if [ "$actual" = "$expected" ]; then
    echo "same search: $(basename "$program")"
  else
    echo "DIFFERENT search: $(basename "$program") against $(basename "$first"):"
    diff <(echo "$expected") <(echo "$actual") || true
    status=1
  fi
done
exit $status
