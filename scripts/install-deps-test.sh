#!/usr/bin/env bash
# Checks scripts/install-deps.sh as a user without root: with every package
# there it needs nothing, with one missing it names it and the root command
# (no sudo) or installs it through sudo; the root command also names what
# the other groups miss, so that the run and the test commands send the user
# to root once. A stand-in sudo records what it was asked, so nothing is
# installed. Run by CTest.
set -euo pipefail
script="$(cd "$(dirname "$0")" && pwd)/install-deps.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# dpkg is on every Debian machine; the other names are on none.
present=dpkg
absent=corvantis-test-no-such-package
absentTool=corvantis-test-no-such-tool
absentGui=corvantis-test-no-such-gui

cat >"$work/sudo" <<'SUDO'
#!/bin/sh
echo "$*" >>"$(dirname "$0")/sudo.log"
exit "${FAKE_SUDO_STATUS:-0}"
SUDO
chmod +x "$work/sudo"

failures=0
# check NAME EXPECTED_STATUS EXPECTED_OUTPUT SUDO_LOG SUDO PACKAGES [ARGUMENT...]:
# runs the script as user 1000 with the sudo program SUDO, the build's
# packages PACKAGES, the tests' TESTS_LIST and the interoperability check's
# INTEROP_LIST (none when unset); the output (standard error included) must
# hold every line of EXPECTED_OUTPUT and the sudo log must be SUDO_LOG.
check() {
  local name=$1 expectedStatus=$2 expectedOutput=$3 expectedLog=$4 sudo=$5 packages=$6
  shift 6
  rm -f "$work/sudo.log"
  local status=0 output log line
  output=$(INSTALL_DEPS_BUILD="$packages" INSTALL_DEPS_TESTS="${TESTS_LIST:-}" \
           INSTALL_DEPS_INTEROP="${INTEROP_LIST:-}" INSTALL_DEPS_UID=1000 INSTALL_DEPS_SUDO="$sudo" \
           bash "$script" "$@" 2>&1) || status=$?
  log=$(cat "$work/sudo.log" 2>/dev/null || true)
  local problems=()
  [ "$status" -eq "$expectedStatus" ] || problems+=("status $status, expected $expectedStatus")
  while IFS= read -r line; do
    [ -z "$line" ] || grep -qxF -- "$line" <<<"$output" || problems+=("no line: $line")
  done <<<"$expectedOutput"
  [ -n "$expectedOutput" ] || [ -z "$output" ] || problems+=("output where none was expected")
  [ "$log" = "$expectedLog" ] || problems+=("sudo was asked: '$log', expected: '$expectedLog'")
  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok: $name"
  else
    echo "FAILED: $name"
    printf '   %s\n' "${problems[@]}"
    echo "   output:"
    sed 's/^/     /' <<<"$output"
    failures=$((failures + 1))
  fi
}

install="apt-get install -y -q --no-install-recommends $absent"
noSudo="$work/no-such-dir/sudo"

check "nothing missing: no root, no sudo, no output" 0 "" "" "$noSudo" "$present"
check "nothing missing: sudo is not asked" 0 "" "" "$work/sudo" "$present"
check "missing, no sudo: the packages and the root command" 1 \
  "install-deps: missing Debian packages: $absent
install-deps: you are not root and sudo is not installed.
    apt-get update && $install" "" "$noSudo" "$present $absent"
check "missing, with sudo: installed through it" 0 "install-deps: missing Debian packages: $absent" \
  "DEBIAN_FRONTEND=noninteractive apt-get update -q
DEBIAN_FRONTEND=noninteractive $install" "$work/sudo" "$present $absent"
FAKE_SUDO_STATUS=1 check "missing, sudo refuses: the root command" 1 \
  "install-deps: installing failed (see above).
    apt-get update && $install" "DEBIAN_FRONTEND=noninteractive apt-get update -q" "$work/sudo" "$absent"
# The run command misses a build package, the test command would miss
# more: the user without sudo is sent to root once for all of them; with
# sudo each command installs its own.
TESTS_LIST="$present $absentTool" INTEROP_LIST="$absentGui $absent" check \
  "missing, no sudo: the root command names what the other commands miss too" 1 \
  "install-deps: missing Debian packages: $absent
The test command (scripts/test.sh) also needs: $absentTool $absentGui
    apt-get update && $install $absentTool $absentGui" "" "$noSudo" "$present $absent"
TESTS_LIST="$absentTool" INTEROP_LIST="$absentGui" check "missing, with sudo: only this command's are installed" 0 \
  "install-deps: missing Debian packages: $absent" \
  "DEBIAN_FRONTEND=noninteractive apt-get update -q
DEBIAN_FRONTEND=noninteractive $install" "$work/sudo" "$absent"
TESTS_LIST="$absentTool" INTEROP_LIST="$absentGui" check "missing in every group, no sudo: each once" 1 \
  "install-deps: missing Debian packages: $absent $absentTool $absentGui
Install them as root with this command, then run this one again:
    apt-get update && $install $absentTool $absentGui" "" "$noSudo" "$absent" build tests interop
check "unknown group" 2 "usage: scripts/install-deps.sh [build] [tests] [interop]" "" "$noSudo" "$present" everything

if [ "$failures" -gt 0 ]; then
  echo "install-deps test: $failures failed"
  exit 1
fi
echo "install-deps test: all passed"
