#!/usr/bin/env bash
# run.sh TARGET [SECONDS] — a longer fuzz run of one target, corpus kept in fuzz/corpus/TARGET.
set -euo pipefail
cd "$(dirname "$0")/.."
t=$1; secs=${2:-600}
CC=clang CXX=clang++ scripts/build.sh build-fuzz -DZENTAVO_FUZZ=ON -DZENTAVO_TESTS=OFF \
  -DZENTAVO_BENCH=OFF -DZENTAVO_GUI=OFF
exe=$(ls build-fuzz/fuzz/*/"$t")
mkdir -p "fuzz/corpus/$t"
"$exe" -max_total_time="$secs" -max_len=4096 "fuzz/corpus/$t"
