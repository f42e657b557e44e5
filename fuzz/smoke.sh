#!/usr/bin/env bash
# smoke.sh BUILD_DIR SECONDS — runs every fuzz target for a few seconds each,
# as many at once as there are cores (JOBS to say otherwise).
# For a longer hunt: fuzz/run.sh TARGET SECONDS.
set -euo pipefail
build=$1; secs=${2:-5}
jobs=${JOBS:-$(nproc)}
targets=()
for t in "$build"/fuzz/*/fuzz_*; do
  [ -x "$t" ] && targets+=("$t")
done
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: no targets built"; exit 0; }
one() {  # one TARGET: a fresh corpus; the log shown only when it fails
  local t=$1 corpus
  corpus=$(mktemp -d)
  echo "fuzz: $(basename "$t") for ${secs}s"
  if ! "$t" -max_total_time="$secs" -max_len=4096 -print_final_stats=0 "$corpus" \
      >/dev/null 2>"$corpus.log"; then
    cat "$corpus.log"
    rm -rf "$corpus" "$corpus.log"
    return 1
  fi
  rm -rf "$corpus" "$corpus.log"
}
export -f one
export secs
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'one "$1"' _ {}
