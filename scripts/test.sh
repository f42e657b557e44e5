#!/usr/bin/env bash
# test.sh — installs what is needed, then builds and runs every test:
#   1. the plain build (warnings as errors),
#      then the Windows build with its tests under Wine (test-windows.sh),
#   2. AddressSanitizer + UndefinedBehaviorSanitizer,
#   3. ThreadSanitizer over the tests labelled "threaded",
#   4. a short smoke of every fuzz target (clang + libFuzzer),
#   5. the Debian package, unpacked and run from a scratch folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

echo "== plain build"
scripts/build.sh build -DZENTAVO_TESTS=ON -DZENTAVO_BENCH=ON -DZENTAVO_GUI=ON
ctest --test-dir build --output-on-failure --no-tests=error -j"$jobs"

echo "== windows (mingw-w64, tests under Wine)"
scripts/test-windows.sh build build-win

echo "== address + undefined"
scripts/build.sh build-asan -DZENTAVO_SANITIZE=address,undefined -DZENTAVO_TESTS=ON -DZENTAVO_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure --no-tests=error -j"$jobs"

echo "== thread"
scripts/build.sh build-tsan -DZENTAVO_SANITIZE=thread -DZENTAVO_TESTS=ON -DZENTAVO_BENCH=OFF
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build-tsan --output-on-failure --no-tests=error -L threaded -j"$jobs"

echo "== fuzz smoke"
CC=clang CXX=clang++ scripts/build.sh build-fuzz -DZENTAVO_FUZZ=ON -DZENTAVO_TESTS=OFF \
  -DZENTAVO_BENCH=OFF -DZENTAVO_GUI=OFF
fuzz/smoke.sh build-fuzz 5
echo "== package"
# The .deb unpacked into a scratch folder, not installed: its programs run from there.
deb=$(scripts/package.sh build-package | tail -1)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch"
dpkg-deb -f "$deb" Depends | grep -q libc6
export XDG_DATA_HOME="$scratch/data"
"$scratch/usr/bin/zentavo-cli" --version
"$scratch/usr/bin/zentavo-cli" --simulate read-all >/dev/null
"$scratch/usr/bin/zentavo-boardsim" --help >/dev/null
desktop-file-validate "$scratch/usr/share/applications/zentavo.desktop"
grep -q '<h1 id=' "$scratch/usr/share/doc/zentavo/manual.html"   # the user's manual ships
# "Справка" finds it from the programs' folder: bin/ beside share/doc/zentavo/.
test -f "$scratch/usr/bin/../share/doc/zentavo/manual.html"
# The English catalogs, where the window looks first (bin/../share/zentavo/translations).
ls "$scratch/usr/bin/../share/zentavo/translations/"gui_en.qm >/dev/null
# A desktop's first start: the programs' folder not writable by the user, an
# empty data folder; the window starts and seeds the full mode there.
first=$(mktemp -d -p "$scratch")
chmod 755 "$scratch" && chmod 777 "$first" && chmod a-w "$scratch/usr/bin"
as_user=()
[ "$(id -u)" = 0 ] && as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
XDG_DATA_HOME="$first" HOME="$first" timeout 5 "${as_user[@]}" "$scratch/usr/bin/zentavo" \
  || [ $? = 124 ]
grep -q '^program type = default' "$first/zentavo/files/Zentavo.ini"
chmod u+w "$scratch/usr/bin"
echo "== all tests passed"
