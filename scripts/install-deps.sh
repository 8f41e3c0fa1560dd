#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the demonstration need
# (with the argument `fuzz`: what the fuzz tree needs besides).
# Does nothing when everything is already there.
set -euo pipefail
pkgs=(build-essential cmake pkg-config git
      qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
      libsqlite3-dev libsodium-dev libmimalloc-dev libqt6sql6-sqlite
      libgtest-dev libgmock-dev libbenchmark-dev
      fonts-wqy-zenhei fonts-dejavu-core
      xvfb xdotool x11-utils imagemagick sqlite3
      postgresql libpq-dev
      clang-format clang-tidy lld
      doxygen desktop-file-utils)
# `install-deps.sh fuzz`: clang and its libFuzzer runtime, for `make fuzz` only.
if [ "${1:-}" = fuzz ]; then
  pkgs=(clang libclang-rt-dev)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
