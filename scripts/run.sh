#!/usr/bin/env bash
# run.sh [DEVICE] — builds and starts the program: on DEVICE when given,
# otherwise on a simulated board. Without a display the window cannot open:
# it says so in one line and reads the board's settings with zentavo-cli
# instead (xvfb-run scripts/run.sh gives the window anyway).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build-run -DZENTAVO_TESTS=OFF -DZENTAVO_BENCH=OFF -DZENTAVO_GUI=ON
no_display=3  # the window's status when it finds no display
if [ -x build-run/src/gui/zentavo ]; then
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
    rc=0
    if [ $# -ge 1 ]; then
      build-run/src/gui/zentavo --port "$1" || rc=$?
    else
      build-run/src/gui/zentavo --demo || rc=$?
    fi
    [ "$rc" -eq "$no_display" ] || exit "$rc"
  else
    echo "run.sh: нет дисплея - окно не открыть; вместо него zentavo-cli читает настройки платы (окно без дисплея: xvfb-run scripts/run.sh)" >&2
  fi
fi
# The headless form: the board's settings file on standard output, readable
# on a terminal.
cli=(build-run/src/cli/zentavo-cli)
if [ $# -ge 1 ]; then cli+=(--port "$1"); else cli+=(--simulate); fi
if [ -t 1 ]; then
  "${cli[@]}" read-all | iconv -f CP1251 -t UTF-8
else
  exec "${cli[@]}" read-all
fi
