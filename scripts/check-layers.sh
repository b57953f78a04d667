#!/usr/bin/env bash
# Checks that the includes of the engine and of the client point down their
# layers only:
#
#   engine: system <- rules <- position <- eval <- search <- frontend
#   client: records <- link <- game <- windows <- program, tools
#
# A file under engine/<layer>/ (tests and benchmarks included) may include
# headers of its own layer and of the layers before it in that list, never of
# one after it. The client includes its own headers by bare name ("connect.h"):
# a header's layer is the client folder that holds it, and a file may include
# headers of its own layer and of the layers before it (program and tools are
# both on top and include nothing of each other). A client header included
# with a path, or two client headers of one name, defeat the build's check and
# fail this one. Prints every include that points up, as file:line: include,
# and fails when there is one. The build refuses the same includes (each layer
# is a library that sees only the headers below it); this check names them
# all at once, before anything is compiled. Called by scripts/test.sh and by
# CTest.
#
#   check-layers.sh [engine] [client]      the include check (default: both)
#   check-layers.sh --refused BUILD_DIR TARGET HEADER [TARGET HEADER ...]
#       builds each TARGET of the build folder, and passes when every one
#       fails to compile at its HEADER, not found: the test that the build
#       itself refuses an upward include (CTest).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

if [ "${1:-}" = "--refused" ]; then
  [ $# -ge 4 ] && [ $(( ($# - 2) % 2 )) -eq 0 ] || {
    echo "usage: check-layers.sh --refused BUILD_DIR TARGET HEADER [TARGET HEADER ...]" >&2
    exit 2
  }
  build=$2
  shift 2
  status=0
  while [ $# -gt 0 ]; do
    target=$1 header=$2
    shift 2
    if output=$(cmake --build "$build" --target "$target" 2>&1); then
      echo "layer check: $target compiled, but it includes $header, which its layer must not see" >&2
      status=1
      continue
    fi
    # The compilers' words for a header that is not on the include path.
    missing=$(grep -E "(: No such file or directory|' file not found)" <<<"$output" || true)
    if grep -qF "$header" <<<"$missing" && [ "$(wc -l <<<"$missing")" -eq 1 ]; then
      echo "layer check: $target refused, as it must: $(sed -E 's/^.*(fatal )?error: //' <<<"$missing")"
    else
      echo "layer check: $target failed for another reason than $header:" >&2
      echo "$output" >&2
      status=1
    fi
  done
  exit $status
fi

parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(engine client)
status=0

check_engine() {
  cd "$root/engine"
  local layers=(system rules position eval search frontend)
  local -A rank
  local i layer file line text target
  for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done
  local failed=0
  for layer in "${layers[@]}"; do
    [ -d "$layer" ] || continue
    while IFS=: read -r file line text; do
      target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([a-z_]+)\/.*/\1/' <<<"$text")
      [ -n "${rank[$target]:-}" ] || continue
      if [ "${rank[$target]}" -gt "${rank[$layer]}" ]; then
        echo "engine/$file:$line: $layer includes $target: $(sed -E 's/^[[:space:]]+//' <<<"$text")"
        failed=1
      fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' "$layer" \
               --include='*.h' --include='*.cpp' --include='*.inc' || true)
  done
  if [ "$failed" -ne 0 ]; then
    echo "layer check: engine includes above point up a layer (order: ${layers[*]})" >&2
    return 1
  else
    echo "layer check: every engine include points down (${layers[*]})"
  fi
}

check_client() {
  cd "$root/client"
  local layers=(records link game windows program tools)
  local -A rank=([records]=0 [link]=1 [game]=2 [windows]=3 [program]=4 [tools]=4)
  local -A home
  local layer header name file line text target failed=0
  # Where each client header lives.
  for layer in "${layers[@]}"; do
    [ -d "$layer" ] || continue
    for header in "$layer"/*.h; do
      [ -e "$header" ] || continue
      name=${header##*/}
      if [ -n "${home[$name]:-}" ]; then
        echo "client/$header: a header of this name is in client/${home[$name]} too"
        failed=1
      fi
      home[$name]=$layer
    done
  done
  for layer in "${layers[@]}"; do
    [ -d "$layer" ] || continue
    while IFS=: read -r file line text; do
      [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"\<]([^\"\>]+)[\"\>] ]] || continue
      target=${BASH_REMATCH[1]}
      name=${target##*/}
      [ -n "${home[$name]:-}" ] || continue
      text=$(sed -E 's/^[[:space:]]+//' <<<"$text")
      if [ "$target" != "$name" ]; then
        echo "client/$file:$line: includes a client header by path, not by its bare name: $text"
        failed=1
      elif [ "${home[$name]}" != "$layer" ] && [ "${rank[${home[$name]}]}" -ge "${rank[$layer]}" ]; then
        echo "client/$file:$line: $layer includes ${home[$name]}: $text"
        failed=1
      fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include' "$layer" --include='*.h' --include='*.cpp' || true)
  done
  if [ "$failed" -ne 0 ]; then
    echo "layer check: client includes above point up a layer (order: records link game windows, then program and tools)" >&2
    return 1
  else
    echo "layer check: every client include points down (records link game windows, then program and tools)"
  fi
}

for part in "${parts[@]}"; do
  case $part in
    engine) (check_engine) || status=1 ;;
    client) (check_client) || status=1 ;;
    *) echo "check-layers.sh: unknown part '$part' (engine, client)" >&2; exit 2 ;;
  esac
done
exit $status
