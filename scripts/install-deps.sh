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
# installs the missing ones through apt-get, as root or through sudo; a user
# who is neither root nor has sudo is told which packages are missing and the
# command that installs them as root, and the script ends with status 1.
#
# Environment, for the script's own test: INSTALL_DEPS_PACKAGES (names
# separated by spaces) stands for the lists, INSTALL_DEPS_UID for the user's
# id, INSTALL_DEPS_SUDO for the sudo program looked up on PATH.
set -euo pipefail

packages=(build-essential cmake ninja-build g++ libgtest-dev libbenchmark-dev python3 pkg-config
  # the client: Qt 6, the cache, sound, and a display server and fonts for
  # the window tests and Korean texts
  qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-l10n-tools qt6-tools-dev qt6-tools-dev-tools
  libsqlite3-dev sqlite3 portaudio19-dev libmpg123-dev
  xvfb xauth fonts-noto-cjk qt6-translations-l10n qt6-wayland)

# The encoders the sound-cue tests make their MP3s with.
test_packages=(sox lame openbox icewm)  # and the window managers the window-border test runs under
# The controller, the adapter and the display of the interoperability check.
interop_packages=(xboard polyglot xvfb xauth)

[ $# -gt 0 ] || set -- build
wanted=()
for group in "$@"; do
  case $group in
    build) wanted+=("${packages[@]}") ;;
    tests) wanted+=("${test_packages[@]}") ;;
    interop) wanted+=("${interop_packages[@]}") ;;
    *) echo "usage: scripts/install-deps.sh [build] [tests] [interop]" >&2; exit 2 ;;
  esac
done
if [ -n "${INSTALL_DEPS_PACKAGES+set}" ]; then read -r -a wanted <<<"$INSTALL_DEPS_PACKAGES"; fi

missing=()
declare -A seen
for p in "${wanted[@]}"; do
  [ -z "${seen[$p]:-}" ] || continue
  seen[$p]=1
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

# Without recommended packages, so that no other engine or GUI comes along.
install=(apt-get install -y -q --no-install-recommends "${missing[@]}")
rootCommand="apt-get update && ${install[*]}"
tell_root_command() {
  echo "Install them as root with this command, then run this one again:" >&2
  echo "    $rootCommand" >&2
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
