#!/usr/bin/env bash
# build-windows.sh [DIR] — cross-builds the core, zentavo-cli.exe and the
# core's unit tests for 64-bit Windows with mingw-w64 (default DIR build-win).
# GoogleTest is built from Debian's sources with the same compiler.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-win}
[ $# -gt 0 ] && shift
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DZENTAVO_GUI=OFF -DZENTAVO_BENCH=OFF -DZENTAVO_TESTS=ON "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
