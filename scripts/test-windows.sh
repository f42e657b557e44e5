#!/usr/bin/env bash
# test-windows.sh [LINUX_BUILD] [WINDOWS_BUILD] — the Windows build under Wine:
#   1. the core's unit tests (build-win/tests/*.exe);
#   2. zentavo-cli.exe against the Linux simulator on a pseudo-terminal that
#      a Wine COM port links to: read all and write all, direct and through
#      the system block, byte for byte as the Linux zentavo-cli does them on
#      a simulator started alike; a silent line, a missing COM port, a lost
#      device, a port name outside Windows-1251;
#   3. the zip of package-windows.sh;
#   4. the read-all benchmark through Wine beside the Linux figure.
# LINUX_BUILD (default build) must hold zentavo-cli, zentavo-boardsim and
# bench/wine/bench_wine. One Wine prefix is made for the whole run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
linux=$(realpath "${1:-build}")
win=${2:-build-win}
WINE=${WINE:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}

scripts/build-windows.sh "$win"
win=$(realpath "$win")
cli_linux=$linux/src/cli/zentavo-cli
boardsim=$linux/sim/zentavo-boardsim
cli_win=$win/src/cli/zentavo-cli.exe
for f in "$cli_linux" "$boardsim" "$cli_win"; do
  [ -x "$f" ] || { echo "missing $f" >&2; exit 1; }
done

work=$(mktemp -d /tmp/zentavo-wine.XXXXXX)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
sims=()
cleanup() {
  for p in "${sims[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${sims[@]}"; do wait "$p" 2>/dev/null || true; done
  "$WINESERVER" -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
ok() { passed=$((passed + 1)); echo "ok   $1"; }
bad() { failed=$((failed + 1)); echo "FAIL $1"; }
check() {  # check NAME COMMAND...: passes when the command succeeds
  local name=$1; shift
  if "$@"; then ok "$name"; else bad "$name"; fi
}

echo "-- Wine prefix"
start=$(date +%s)
"$WINE" wineboot -i >"$work/wineboot.log" 2>&1
echo "made in $(($(date +%s) - start)) s"

wine_run() { timeout 120 "$WINE" "$@"; }

echo "-- unit tests"
for t in "$win"/tests/*_tests.exe; do
  name=$(basename "$t" .exe)
  if (cd "$(dirname "$t")" && wine_run "$t" --gtest_brief=1 >"$work/$name.log" 2>&1); then
    ok "$name ($(grep -o '[0-9]* tests\? from [0-9]* test suites\? ran' "$work/$name.log" | head -1))"
  else
    bad "$name"
    cat "$work/$name.log"
  fi
done

# start_sim NAME [boardsim options...]: a simulator linked at $work/NAME and
# as COM port n (n from the table below) in the prefix.
declare -A com=([linux]=6 [win]=5 [silent]=8 [lost]=9)
start_sim() {
  local name=$1; shift
  rm -f "$work/$name"
  "$boardsim" --link "$work/$name" "$@" >"$work/$name.sim.log" 2>&1 &
  sims+=($!)
  for _ in $(seq 100); do [ -e "$work/$name" ] && break; sleep 0.05; done
  ln -sfn "$work/$name" "$WINEPREFIX/dosdevices/com${com[$name]}"
}
stop_sim() {  # stop_sim PID: SIGINT, so that --dump is written
  kill -INT "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

cd "$work"
echo "-- read all and write all against the simulator"
# Each CLI gets a simulator of its own, started alike: Wine cannot read back
# a line speed that Linux set with its own call (GetCommState error 87).
changed=""
for route in through direct; do
  opt=(); [ $route = direct ] && opt=(--direct)
  start_sim linux --dump "$work/dump-linux-$route.dat"
  lpid=${sims[-1]}
  start_sim win --dump "$work/dump-win-$route.dat"
  wpid=${sims[-1]}
  "$cli_linux" --port "$work/linux" "${opt[@]}" read-all -o "linux-$route.dat" 2>"linux-$route.err" || true
  wine_run "$cli_win" --port COM5 "${opt[@]}" read-all -o "win-$route.dat" 2>"win-$route.err" || true
  check "read-all $route: a settings file" test -s "linux-$route.dat"
  check "read-all $route: settings files byte for byte" cmp -s "linux-$route.dat" "win-$route.dat"
  check "read-all $route: messages alike" cmp -s "linux-$route.err" "win-$route.err"
  wine_run "$cli_win" --port COM5 "${opt[@]}" read-all >"win-$route.out" 2>/dev/null || true
  check "read-all $route to standard output keeps CR LF" cmp -s "linux-$route.dat" "win-$route.out"

  # A settings file that differs from what the simulators hold in a few
  # blocks: numbers and texts of the Linux read changed.
  if [ -z "$changed" ]; then
    changed=changed.dat
    LC_ALL=C sed -e 's/^ModemRestartPeriodMinutes=.*\r$/ModemRestartPeriodMinutes=720\r/' \
      -e 's/^OfficePhoneNumber=.*\r$/OfficePhoneNumber=+79161112233\r/' \
      -e 's/^TCPPort=.*\r$/TCPPort=5020\r/' \
      -e 's/^Server=.*\r$/Server=internet.example\r/' "linux-$route.dat" >"$changed"
    check "the changed settings file differs" bash -c "! cmp -s $changed linux-$route.dat"
  fi
  lrc=0; wrc=0
  "$cli_linux" --port "$work/linux" "${opt[@]}" write-all "$changed" 2>/dev/null || lrc=$?
  wine_run "$cli_win" --port COM5 "${opt[@]}" write-all "$changed" 2>/dev/null || wrc=$?
  "$cli_linux" --port "$work/linux" "${opt[@]}" read-all -o "back-linux-$route.dat" 2>/dev/null || true
  wine_run "$cli_win" --port COM5 "${opt[@]}" read-all -o "back-win-$route.dat" 2>/dev/null || true
  stop_sim "$lpid"
  stop_sim "$wpid"
  check "write-all $route: both end well" test "$lrc$wrc" = 00
  check "write-all $route: the boards hold the same settings" \
    cmp -s "dump-linux-$route.dat" "dump-win-$route.dat"
  check "write-all $route: read back alike" cmp -s "back-linux-$route.dat" "back-win-$route.dat"
  check "write-all $route: the board took the change" \
    bash -c "! cmp -s back-win-$route.dat linux-$route.dat"
done

echo "-- failures"
start_sim silent --fault no-reply
t0=$(date +%s%N)
rc=0
wine_run "$cli_win" --port COM8 --timeout 300 read-all -o silent.dat 2>silent-win.err || rc=$?
ms=$((($(date +%s%N) - t0) / 1000000))
lrc=0
"$cli_linux" --port "$work/silent" --timeout 300 read-all -o silent.dat 2>silent-linux.err || lrc=$?
check "silent line: ends with the exchange status (4), as on Linux" test "$rc$lrc" = 44
check "silent line: the same message as on Linux" cmp -s silent-linux.err silent-win.err
check "silent line: five tries of 300 ms end in bounded time (${ms} ms)" test "$ms" -lt 20000

rc=0
wine_run "$cli_win" --port COM4 read-all 2>missing.err || rc=$?
check "missing COM port: exit status 3" test "$rc" = 3
check "missing COM port: CreateFile ... failed with error 2 ..." \
  grep -q '^CreateFile \\\\.\\COM4 failed with error 2 ..*' missing.err

start_sim lost --fault close-line
rc=0
t0=$(date +%s%N)
wine_run "$cli_win" --port COM9 read-all -o lost.dat 2>lost.err || rc=$?
ms=$((($(date +%s%N) - t0) / 1000000))
check "lost device: ends with the exchange status (4)" test "$rc" = 4
check "lost device: ends in bounded time (${ms} ms)" test "$ms" -lt 20000
check "lost device: names the failed call" grep -q 'failed with error\|Too few bytes' lost.err

rc=0
wine_run "$cli_win" --port "COM串" read-all 2>badname.err || rc=$?
check "port name outside Windows-1251: refused (3)" test "$rc" = 3
check "port name outside Windows-1251: the message says so" grep -q 'Windows-1251' badname.err
cd "$root"

echo "-- package"
zip=$(cd "$work" && "$root/scripts/package-windows.sh" "$win" | tail -1)
check "package: $(basename "$zip") holds the program, the examples and the read-me" \
  bash -c "unzip -l '$zip' | grep -q '/zentavo-cli.exe\$' && unzip -l '$zip' | grep -q '/files/AtCmdToConn.txt\$' && unzip -l '$zip' | grep -q '/ReadMe.txt\$'"

echo "-- benchmark: read all at 115200 bit/s"
if [ -x "$linux/bench/wine/bench_wine" ]; then
  check "benchmark ran" "$linux/bench/wine/bench_wine" "$cli_linux" "$cli_win"
fi

echo "wine: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
