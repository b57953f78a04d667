#!/usr/bin/env bash
# Runs a test program with TMPDIR and HOME naming empty folders of their own
# (the XDG configuration, cache, data and state folders unset, so that they
# are HOME's) and checks that the program leaves nothing in either: runs of
# two users (or two runs of one) cannot meet in the temporary folder, and no
# run writes into the user's home. With --shared-memory no process of the run
# may have started a client of the JACK library (the sound library's probe of
# JACK does, and that leaves the folder jack_db-<user id> in /dev/shm even
# without a JACK server; the dynamic linker's record of its bindings tells
# which processes did, whatever other programs of the user do meanwhile).
# With --screenshots DIR, the program must also have written a screenshot into
# DIR, the build's screenshots folder.
# Run by CTest.
#
#   scripts/leftover-files-test.sh [--shared-memory] [--screenshots DIR] PROGRAM [ARGUMENT...]
set -euo pipefail
usage="usage: scripts/leftover-files-test.sh [--shared-memory] [--screenshots DIR] PROGRAM [ARGUMENT...]"
shots=""
sharedMemory=0
while [ $# -gt 0 ]; do
  case $1 in
    --shared-memory) sharedMemory=1; shift ;;
    --screenshots) [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }; shots=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "$usage" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp" "$work/home"
touch "$work/start"
debug=()
if [ "$sharedMemory" -eq 1 ]; then
  mkdir "$work/bindings"
  debug=(LD_DEBUG=bindings LD_DEBUG_OUTPUT="$work/bindings/process")
fi

env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME \
  TMPDIR="$work/tmp" HOME="$work/home" "${debug[@]}" "$@"

status=0
for folder in tmp home; do
  left=$(cd "$work/$folder" && find . -mindepth 1 -maxdepth 3 | sed 's|^\./||')
  if [ -n "$left" ]; then
    [ "$folder" = tmp ] && where="the temporary folder" || where="the home folder"
    echo "FAILED: $(basename "$1") left in $where:"
    sed 's/^/   /' <<<"$left"
    status=1
  fi
done
if [ "$sharedMemory" -eq 1 ]; then
  # "binding file A [0] to B [0]: normal symbol `jack_client_open'"
  jackClients=$(grep -l "to [^ ]*libjack[^ ]* .*\`jack_client_open'" "$work"/bindings/process.* 2>/dev/null || true)
  if [ -n "$jackClients" ]; then
    echo "FAILED: $(basename "$1") started a JACK client in $(wc -l <<<"$jackClients") process(es)" \
         "(the JACK library keeps its folder in /dev/shm)"
    status=1
  fi
fi
if [ -n "$shots" ] && [ -z "$(find "$shots" -name '*.png' -newer "$work/start" 2>/dev/null)" ]; then
  echo "FAILED: $(basename "$1") wrote no screenshot into $shots"
  status=1
fi
[ "$status" -ne 0 ] || echo "left files: $(basename "$1") left nothing behind"
exit $status
