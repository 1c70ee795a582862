#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in their own build folder and runs each for a while.
#
# Usage: scripts/fuzz.sh [SECONDS] [TARGET ...]
#   SECONDS   how long each target runs (default 60)
#   TARGET    which targets (default: every *_fuzz program built)
# Environment:
#   FUZZ_BUILD_DIR   build folder (default build/fuzz)
#   FUZZ_PARALLEL    how many targets run at the same time (default 1)
#
# The corpus each target grows is kept in $FUZZ_BUILD_DIR/corpus/<target> and reused by the next
# run; the seeds are written afresh into $FUZZ_BUILD_DIR/seeds. A finding is saved under
# $FUZZ_BUILD_DIR/findings/<target>/ and makes the script fail; reproduce it with
#   $FUZZ_BUILD_DIR/fuzz/<target> <finding file>
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

seconds=${1:-60}
shift || true
build=${FUZZ_BUILD_DIR:-build/fuzz}
parallel=${FUZZ_PARALLEL:-1}

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTRELVISOR_FUZZ=ON -DTRELVISOR_GUI=OFF -DTRELVISOR_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzz_targets

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in "$build"/fuzz/*_fuzz; do targets+=("$(basename "$t")"); done
fi

rm -rf "$build/seeds"
"$build/fuzz/fuzz_seeds" "$build/seeds"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run_one() {
  local t=$1
  local corpus="$build/corpus/$t" findings="$build/findings/$t" seeds="$build/seeds/$t"
  mkdir -p "$corpus" "$findings" "$seeds"
  if "$build/fuzz/$t" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=1024 \
       -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$seeds" \
       >"$build/$t.log" 2>&1; then
    echo "$t: ${seconds} s, no finding ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/$t.log" | grep -o '[0-9]*$') runs)"
  else
    echo "$t: FINDING, see $build/$t.log and $findings/" >&2
    tail -n 40 "$build/$t.log" >&2
    return 1
  fi
}

failed=0
pids=()
for t in "${targets[@]}"; do
  if [ ! -x "$build/fuzz/$t" ]; then
    echo "No fuzz target named $t" >&2
    exit 2
  fi
  run_one "$t" &
  pids+=($!)
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || failed=1; done
done
for p in "${pids[@]}"; do wait "$p" || failed=1; done
exit $failed
