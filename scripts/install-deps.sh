#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
#
#   scripts/install-deps.sh [build] [tests] [interop]
#
# build (alone the default): the build's and the client's packages; tests:
# the tools the unit tests use; interop: the controller and the adapter of
# the interoperability check (scripts/interop.sh).
#
# Does nothing, and needs no root, when every package is there. Otherwise
# installs the missing ones through apt-get, as root or through sudo. A user
# who is neither root nor has sudo (or whose sudo fails) is told which
# packages are missing and the one command that installs, as root, every
# missing package of all three groups, so that the run and the test commands
# need it only once; the script then ends with status 1.
#
# Environment, for the script's own test: INSTALL_DEPS_BUILD,
# INSTALL_DEPS_TESTS and INSTALL_DEPS_INTEROP (names separated by spaces)
# stand for the three lists, INSTALL_DEPS_UID for the user's id,
# INSTALL_DEPS_SUDO for the sudo program looked up on PATH.
set -euo pipefail

build_packages=(build-essential cmake ninja-build g++ libgtest-dev libbenchmark-dev python3 pkg-config
  # the client: Qt 6, the cache, sound, and a display server and fonts for
  # the window tests and Korean texts
  qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-l10n-tools qt6-tools-dev qt6-tools-dev-tools
  libsqlite3-dev sqlite3 portaudio19-dev libmpg123-dev
  xvfb xauth fonts-noto-cjk qt6-translations-l10n qt6-wayland)

# The encoders the sound-cue tests make their MP3s with.
tests_packages=(sox lame openbox icewm)  # and the window managers the window-border test runs under
# The controller, the adapter and the display of the interoperability check.
interop_packages=(xboard polyglot xvfb xauth)

groups=(build tests interop)
for group in "${groups[@]}"; do
  override=INSTALL_DEPS_${group^^}
  if [ -n "${!override+set}" ]; then read -r -a "${group}_packages" <<<"${!override}"; fi
done

[ $# -gt 0 ] || set -- build
for group in "$@"; do
  case $group in
    build | tests | interop) ;;
    *) echo "usage: scripts/install-deps.sh [build] [tests] [interop]" >&2; exit 2 ;;
  esac
done

# missing_of GROUP...: the packages of the groups that are not installed, each
# once, into the array `found`.
missing_of() {
  found=()
  local -A seen=()
  local group p
  for group in "$@"; do
    local -n list="${group}_packages"
    for p in "${list[@]}"; do
      [ -z "${seen[$p]:-}" ] || continue
      seen[$p]=1
      if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        found+=("$p")
      fi
    done
    unset -n list
  done
}
missing_of "$@"
missing=("${found[@]}")
[ ${#missing[@]} -eq 0 ] && exit 0

# Without recommended packages, so that no other engine or GUI comes along.
install=(apt-get install -y -q --no-install-recommends "${missing[@]}")
# The user who must ask root is told every missing package of the run and
# the test commands, so that one command serves both.
tell_root_command() {
  local -A here=()
  local p others=()
  for p in "${missing[@]}"; do here[$p]=1; done
  missing_of "${groups[@]}"
  for p in "${found[@]}"; do [ -n "${here[$p]:-}" ] || others+=("$p"); done
  if [ ${#others[@]} -gt 0 ]; then
    echo "The test command (scripts/test.sh) also needs: ${others[*]}" >&2
    echo "Install them all as root with this command, then run this one again:" >&2
  else
    echo "Install them as root with this command, then run this one again:" >&2
  fi
  echo "    apt-get update && apt-get install -y -q --no-install-recommends ${missing[*]}${others[*]:+ ${others[*]}}" >&2
}

echo "install-deps: missing Debian packages: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
prefix=()
if [ "${INSTALL_DEPS_UID:-$(id -u)}" -ne 0 ]; then
  sudo=$(command -v "${INSTALL_DEPS_SUDO:-sudo}" || true)
  if [ -z "$sudo" ]; then
    echo "install-deps: you are not root and sudo is not installed." >&2
    tell_root_command
    exit 1
  fi
  prefix=("$sudo" DEBIAN_FRONTEND=noninteractive)
fi
if ! { "${prefix[@]}" apt-get update -q && "${prefix[@]}" "${install[@]}"; }; then
  echo "install-deps: installing failed (see above)." >&2
  tell_root_command
  exit 1
fi
