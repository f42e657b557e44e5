#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the program need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
PKGS=(build-essential cmake ninja-build pkg-config
      googletest libgtest-dev libgmock-dev libbenchmark-dev
      clang libclang-rt-dev
      qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl1-mesa-dev
      xvfb)
# The window's English: lupdate/lrelease and their CMake functions; Qt's own
# catalogs (qtbase_ru, …) for its standard dialogs.
PKGS+=(qt6-l10n-tools qt6-tools-dev qt6-translations-l10n)
# The fleet runs' store; the shared store's client, and a server the tests start.
PKGS+=(libsqlite3-dev libpq-dev postgresql)
# Installing and packaging: scripts/package.sh and the package stage of test.sh.
PKGS+=(dpkg-dev file desktop-file-utils)
# The manual pages' check in the tests (groff -ww).
PKGS+=(groff-base)
PKGS+=(python3)   # makes the HTML manual (doc/manual/md2html.py)
PKGS+=(nlohmann-json3-dev)   # zentavo-cli's --json documents
# The Windows build and its tests under Wine (build-windows.sh, test-windows.sh,
# package-windows.sh); GoogleTest's sources come with googletest above.
PKGS+=(g++-mingw-w64-x86-64-posix wine64 zip unzip)
PKGS+=(fp-utils)   # chmcmd: the Windows zip's ZentavoHelp.chm
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
