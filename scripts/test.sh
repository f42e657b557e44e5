#!/usr/bin/env bash
# test.sh — installs what is needed, then builds and runs every test. Each
# configuration is built once:
#   1. the plain build (GCC, warnings as errors) and its tests; the Debian
#      package is made from the same build, unpacked and run from a scratch
#      folder;
#   2. the Windows build with its tests under Wine (test-windows.sh);
#   3. one clang build with AddressSanitizer + UndefinedBehaviorSanitizer and
#      libFuzzer's coverage: every test, then a short smoke of every fuzz target;
#   4. ThreadSanitizer: only the programs of the tests labelled "threaded".
# Each stage tells its duration when it ends, and the whole run a summary.
# The builds carry line tables only (-g1): enough for every backtrace and
# sanitizer report, and much cheaper to compile and link than full debug
# information. scripts/build.sh alone still builds with full -g.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
# Most tests wait on a line, a simulator or a server far more than they
# compute: three at a time per core keeps the cores busy (their bounds hold
# at twice that).
test_jobs=$((jobs * 3))
# GCC's builds at -O2 (at -O1 it finds format truncations in ranges a value
# never reaches); clang's sanitized one at -O1, as its sanitizers advise.
lines_only="-O2 -g1 -DNDEBUG"
clang_sanitized="-O1 -g1 -DNDEBUG"

summary=""
stage_name=""
stage_start=0
run_start=$SECONDS
stage() {  # stage NAME: ends the stage before (telling its time), starts NAME
  if [ -n "$stage_name" ]; then
    local took=$((SECONDS - stage_start))
    echo "== $stage_name: $((took / 60)) min $((took % 60)) s"
    summary+=$(printf '%-26s %4d s' "$stage_name" "$took")$'\n'
  fi
  stage_name=$1
  stage_start=$SECONDS
  [ -n "$stage_name" ] && echo "== $stage_name"
  return 0
}

stage "plain build"
scripts/build.sh build -DZENTAVO_TESTS=ON -DZENTAVO_BENCH=ON -DZENTAVO_GUI=ON \
  -DCMAKE_INSTALL_PREFIX=/usr "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$lines_only"
stage "plain tests"
ctest --test-dir build --output-on-failure --no-tests=error -j"$test_jobs"

stage "package"
# The .deb of the plain build, unpacked into a scratch folder, not installed:
# its programs run from there.
deb=$(scripts/package.sh --from build | tail -1)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch"
dpkg-deb -f "$deb" Depends | grep -q libc6
# Only the programs and their files: nothing of the tests or benchmarks.
if dpkg-deb -c "$deb" | grep -E '_tests?$|bench|pch'; then
  echo "the package holds test or benchmark files" >&2
  exit 1
fi
(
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
)

stage "windows"
scripts/test-windows.sh build build-win

stage "address + undefined build"
# clang, so that the same objects serve the fuzz targets (libFuzzer's coverage
# costs the tests little).
CC=clang CXX=clang++ scripts/build.sh build-asan -DZENTAVO_SANITIZE=address,undefined \
  -DZENTAVO_FUZZ=ON -DZENTAVO_TESTS=ON -DZENTAVO_BENCH=OFF -DZENTAVO_GUI=ON \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$clang_sanitized"
stage "address + undefined tests"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure --no-tests=error -j"$test_jobs"
stage "fuzz smoke"
fuzz/smoke.sh build-asan 5

stage "thread build"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENTAVO_SANITIZE=thread \
  -DZENTAVO_TESTS=ON -DZENTAVO_BENCH=OFF -DZENTAVO_GUI=ON \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$lines_only" >/dev/null
# The programs the tests labelled "threaded" run, as the plain build's ctest
# names them (a program is named as its target), and the programs they start.
threaded=$(ctest --test-dir build -L threaded --show-only=json-v1 | python3 -c '
import json, os, sys
build = os.path.realpath(sys.argv[1])
names = {"zentavo", "zentavo-cli", "zentavo-boardsim"}
for t in json.load(sys.stdin)["tests"]:
    cmd = t.get("command") or [""]
    if os.path.realpath(cmd[0]).startswith(build + "/"):
        names.add(os.path.basename(cmd[0]))
print(" ".join(sorted(names)))' build)
cmake --build build-tsan -j"$jobs" --target $threaded
stage "thread tests"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build-tsan --output-on-failure --no-tests=error -L threaded -j"$test_jobs"

stage ""
echo "== stage times"
printf '%s' "$summary"
echo "total                      $((SECONDS - run_start)) s"
echo "== all tests passed"
