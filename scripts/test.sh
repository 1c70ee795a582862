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

# Says, as the script's last words, how many tests were skipped and why, from ctest's log of the run:
# ctest counts a skipped test as passed, and a clone without the receiver captures would otherwise
# skip the capture tests without a word.
report_skipped() {
  local log="$build/Testing/Temporary/LastTest.log"
  [ -f "$log" ] || return 0
  local reasons
  # GoogleTest prints "file:line: Skipped", the test's reason, the test's traces, then
  # "[  SKIPPED ] name".
  reasons=$(awk '
    /: Skipped$/ { grab = 1; trace = 0; reason = ""; next }
    grab && /^\[  SKIPPED \]/ { grab = 0; print (reason == "" ? "(no reason given)" : reason); next }
    grab && /^Google Test trace:/ { trace = 1; next }
    grab && !trace && $0 != "" { reason = (reason == "" ? "" : reason " ") $0 }
  ' "$log")
  echo
  if [ -z "$reasons" ]; then
    echo "No test was skipped."
    return 0
  fi
  local count
  count=$(grep -c . <<<"$reasons")
  if [ "$count" -eq 1 ]; then echo "1 test was skipped:"; else echo "$count tests were skipped:"; fi
  sort <<<"$reasons" | uniq -c | sort -rn
  if grep -q "capture" <<<"$reasons"; then
    echo "The capture tests read real receiver captures from a folder shared/fixtures beside the checkout"
    echo "(or from the folder that TRELVISOR_FIXTURES names); without it they are skipped."
  fi
}

# Names, after the skipped ones, the cases that never ran because their part of a test program ended
# early (a crash, a sanitizer report): scripts/test-part.sh marks each "[ NOT RUN  ] Suite.Case".
report_not_run() {
  local log="$build/Testing/Temporary/LastTest.log"
  [ -f "$log" ] || return 0
  local cases
  cases=$(sed -n 's/^\[ NOT RUN  \] //p' "$log")
  [ -n "$cases" ] || return 0
  local count
  count=$(grep -c . <<<"$cases")
  echo
  if [ "$count" -eq 1 ]; then
    echo "1 case did not run: its part of the test program ended before it (see the part's output above):"
  else
    echo "$count cases did not run: their part of the test program ended before them (see the part's output above):"
  fi
  sed 's/^/  /' <<<"$cases"
}
trap 'report_skipped; report_not_run' EXIT
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"

# ---------------------------------------------------------------------------------------------
# Fuzzing: every fuzz target for a short while, in its own clang build (build/fuzz). Longer runs:
# scripts/fuzz.sh SECONDS. Set FUZZ_SECONDS=0 to leave this out.
fuzz_seconds=${FUZZ_SECONDS:-25}
if [ "$fuzz_seconds" -gt 0 ]; then
  FUZZ_PARALLEL=${FUZZ_PARALLEL:-2} scripts/fuzz.sh "$fuzz_seconds"
fi
