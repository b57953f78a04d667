#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# Idempotent; uses sudo when not run as root.
set -euo pipefail

packages=(build-essential cmake ninja-build g++ libgtest-dev libbenchmark-dev python3 pkg-config
  # the client: Qt 6, the cache, sound, and a display server and fonts for
  # the window tests and Korean texts
  qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-l10n-tools qt6-tools-dev qt6-tools-dev-tools
  libsqlite3-dev sqlite3 portaudio19-dev libmpg123-dev
  xvfb xauth fonts-noto-cjk qt6-translations-l10n qt6-wayland)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
