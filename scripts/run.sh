#!/usr/bin/env bash
# run.sh [DEVICE] — builds and starts the program: on DEVICE when given,
# otherwise on a simulated board.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build-run -DZENTAVO_TESTS=OFF -DZENTAVO_BENCH=OFF -DZENTAVO_GUI=ON
if [ -x build-run/src/gui/zentavo ]; then
  if [ $# -ge 1 ]; then exec build-run/src/gui/zentavo --port "$1"; fi
  exec build-run/src/gui/zentavo --demo
fi
exec build-run/sim/zentavo-boardsim "$@"
