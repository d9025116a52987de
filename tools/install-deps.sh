#!/usr/bin/env bash
# Installs everything KESTOVA needs to build, test and run on Debian 12.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config python3 tzdata
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools libqt6opengl6-dev
  qt6-webengine-dev libqt6webenginecore6-bin
  libsqlite3-dev libicu-dev libgtest-dev libgmock-dev googletest
  fonts-noto-cjk xvfb xauth openbox xdotool libxcb1-dev qt6-translations-l10n
  poppler-utils poppler-data
  wine wine64 g++-mingw-w64-x86-64 btrfs-progs mount
  clang libclang-rt-14-dev
  dbus-daemon at-spi2-core libatspi2.0-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
