#!/usr/bin/env bash
# smoke.sh BUILD_DIR SECONDS — runs every fuzz target for a few seconds each.
# For a longer hunt: fuzz/run.sh TARGET SECONDS.
set -euo pipefail
build=$1; secs=${2:-5}
found=0
for t in "$build"/fuzz/*/fuzz_*; do
  [ -x "$t" ] || continue
  found=1
  echo "fuzz: $(basename "$t") for ${secs}s"
  corpus=$(mktemp -d)
  "$t" -max_total_time="$secs" -max_len=4096 -print_final_stats=0 "$corpus" >/dev/null 2>"$corpus.log" \
    || { cat "$corpus.log"; exit 1; }
  rm -rf "$corpus" "$corpus.log"
done
[ $found -eq 1 ] || echo "fuzz: no targets built"
