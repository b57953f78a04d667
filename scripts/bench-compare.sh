#!/usr/bin/env bash
# Compares the speed of two engine programs on the same searches.
#
#   bash scripts/bench-compare.sh [-n ROUNDS] [-c CORE] [-b BENCHES] [-v] OLD NEW
#
# Runs three benches on each program, old and new alternating, ROUNDS times
# (default 5), every run pinned to processor CORE (default 14):
#
#   default          "bench" (the chess list at depth 13, mixed evaluation)
#   janggi-nnue      "bench janggi 16 1 13 default depth NNUE" with the
#                    network file data/networks/janggi-9991472750de.nnue
#   janggi-classical "bench janggi 16 1 13 default depth classical"
#
# A change meant to make the engine faster must not change what it searches:
# every run of every bench must report the same node count, in both programs
# and in every round; when one differs the script names it and fails.
# Otherwise it prints, per bench, the median nodes/second of each program
# and the gain of NEW over OLD in percent; -v also prints every run's
# nodes/second, to judge the spread.
set -euo pipefail

rounds=5
core=14
verbose=0
benches=(default janggi-nnue janggi-classical)
usage() { echo "usage: $0 [-n ROUNDS] [-c CORE] [-b BENCHES] [-v] OLD NEW" >&2; exit 2; }
while getopts "n:c:b:v" opt; do
  case $opt in
    b) IFS=, read -r -a benches <<<"$OPTARG" ;;
    n) rounds=$OPTARG ;;
    c) core=$OPTARG ;;
    v) verbose=1 ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -eq 2 ] || usage
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "ROUNDS must be a positive number: $rounds" >&2; exit 2; }
[[ $core =~ ^[0-9]+$ ]] || { echo "CORE must be a processor number: $core" >&2; exit 2; }

programs=()
for p in "$1" "$2"; do
  [ -x "$p" ] || { echo "not an executable program: $p" >&2; exit 2; }
  programs+=("$(realpath "$p")")
done
network="$(realpath "$(dirname "$0")/..")/data/networks/janggi-9991472750de.nnue"
[ -f "$network" ] || { echo "network file missing: $network" >&2; exit 2; }

for bench in "${benches[@]}"; do
  case $bench in
    default | janggi-nnue | janggi-classical) ;;
    *) echo "unknown bench: $bench (default, janggi-nnue, janggi-classical)" >&2; exit 2 ;;
  esac
done
bench_input() {
  case $1 in
    default) printf 'bench\nquit\n' ;;
    janggi-nnue) printf 'setoption name EvalFile value %s\nbench janggi 16 1 13 default depth NNUE\nquit\n' "$network" ;;
    janggi-classical) printf 'bench janggi 16 1 13 default depth classical\nquit\n' ;;
  esac
}

# One run: prints "nodes nodes_per_second" from the bench statistics on
# standard error (standard output carries the search lines).
run_bench() {
  local program=$1 bench=$2 stats
  stats=$(bench_input "$bench" | taskset -c "$core" "$program" 2>&1 >/dev/null) || {
    echo "$program failed on bench $bench" >&2; return 1; }
  awk -F: '/^Nodes searched/ { n = $2 + 0 } /^Nodes\/second/ { s = $2 + 0 }
           END { if (n == 0 || s == 0) exit 1; print n, s }' <<<"$stats" || {
    echo "$program printed no bench statistics on bench $bench:" >&2
    echo "$stats" | tail -5 >&2; return 1; }
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

declare -A nodes speeds
for ((round = 1; round <= rounds; round++)); do
  for bench in "${benches[@]}"; do
    # Alternate which program goes first, so a slow phase of the machine
    # does not always fall on the same one.
    if ((round % 2)); then order=(0 1); else order=(1 0); fi
    for i in "${order[@]}"; do
      read -r n s < <(run_bench "${programs[$i]}" "$bench") || exit 1
      if [ -z "${nodes[$bench]:-}" ]; then
        nodes[$bench]=$n
      elif [ "${nodes[$bench]}" != "$n" ]; then
        echo "NODE COUNTS DIFFER on bench $bench: ${programs[$i]} searched $n nodes in round $round, the first run searched ${nodes[$bench]}" >&2
        exit 1
      fi
      speeds[$bench,$i]+="$s "
    done
  done
  echo "round $round of $rounds done" >&2
done

printf '%-17s %10s %12s %12s %8s\n' bench nodes "old nodes/s" "new nodes/s" gain
for bench in "${benches[@]}"; do
  old=$(tr ' ' '\n' <<<"${speeds[$bench,0]}" | grep . | median)
  new=$(tr ' ' '\n' <<<"${speeds[$bench,1]}" | grep . | median)
  gain=$(awk -v o="$old" -v n="$new" 'BEGIN { printf "%+.1f%%", (n - o) * 100 / o }')
  printf '%-17s %10s %12s %12s %8s\n' "$bench" "${nodes[$bench]}" "$old" "$new" "$gain"
done
if ((verbose)); then
  for bench in "${benches[@]}"; do
    echo "$bench old: ${speeds[$bench,0]}"
    echo "$bench new: ${speeds[$bench,1]}"
  done
fi
