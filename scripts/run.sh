#!/usr/bin/env bash
# run.sh [DEVICE] — builds and starts the program: on DEVICE when given,
# otherwise on a simulated board.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build -DZENTAVO_TESTS=OFF -DZENTAVO_BENCH=OFF
if [ -x build/src/gui/zentavo ]; then
  if [ $# -ge 1 ]; then exec build/src/gui/zentavo --port "$1"; fi
  exec build/src/gui/zentavo --demo
fi
exec build/sim/zentavo-boardsim "$@"
