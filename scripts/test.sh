#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer, runs every test, then
# runs each fuzz target for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build=${BUILD_DIR:-build/test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTRELVISOR_SANITIZE=ON
cmake --build "$build"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"

# ---------------------------------------------------------------------------------------------
# Fuzzing: every fuzz target for a short while, in its own clang build (build/fuzz). Longer runs:
# scripts/fuzz.sh SECONDS. Set FUZZ_SECONDS=0 to leave this out.
fuzz_seconds=${FUZZ_SECONDS:-25}
if [ "$fuzz_seconds" -gt 0 ]; then
  FUZZ_PARALLEL=${FUZZ_PARALLEL:-2} scripts/fuzz.sh "$fuzz_seconds"
fi
