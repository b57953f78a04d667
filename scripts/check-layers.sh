#!/usr/bin/env bash
# Checks that the engine's includes point down its layers only:
#
#   system <- rules <- position <- eval <- search <- frontend
#
# A file under engine/<layer>/ (tests and benchmarks included) may include
# headers of its own layer and of the layers before it in that list, never of
# one after it. Prints every include that points up, as file:line: include,
# and fails when there is one. The build refuses the same includes (each layer
# is a library that sees only the headers below it); this check names them
# all at once, before anything is compiled. Called by scripts/test.sh and by
# CTest.
set -euo pipefail
cd "$(dirname "$0")/../engine"
layers=(system rules position eval search frontend)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

status=0
for layer in "${layers[@]}"; do
  [ -d "$layer" ] || continue
  while IFS=: read -r file line text; do
    target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([a-z_]+)\/.*/\1/' <<<"$text")
    [ -n "${rank[$target]:-}" ] || continue
    if [ "${rank[$target]}" -gt "${rank[$layer]}" ]; then
      echo "engine/$file:$line: $layer includes $target: $(sed -E 's/^[[:space:]]+//' <<<"$text")"
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' "$layer" \
             --include='*.h' --include='*.cpp' --include='*.inc' || true)
done
if [ "$status" -ne 0 ]; then
  echo "layer check: includes above point up a layer (order: ${layers[*]})" >&2
else
  echo "layer check: every include points down (${layers[*]})"
fi
exit $status
