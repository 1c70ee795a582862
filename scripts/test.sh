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

# After the run, from ctest's log of it (each part's whole output is there), the script says what
# ctest's own summary leaves out; its last words name what failed, so that the last lines are enough.
log=$build/Testing/Temporary/LastTest.log

# How many tests were skipped, each by name with its reason: ctest counts a skipped test as passed,
# and a clone without the receiver captures would otherwise skip the capture tests without a word.
report_skipped() {
  local skipped
  # GoogleTest prints "file:line: Skipped", the test's reason, the test's traces, then
  # "[  SKIPPED ] Suite.Case (N ms)".
  skipped=$(awk '
    /: Skipped$/ { grab = 1; trace = 0; reason = ""; next }
    grab && /^\[  SKIPPED \] / {
      grab = 0
      name = $0; sub(/^\[  SKIPPED \] /, "", name); sub(/ .*/, "", name)
      print "  " name ": " (reason == "" ? "(no reason given)" : reason)
      next
    }
    grab && /^Google Test trace:/ { trace = 1; next }
    grab && !trace && $0 != "" { reason = (reason == "" ? "" : reason " ") $0 }
  ' "$log" | sort)
  echo
  if [ -z "$skipped" ]; then
    echo "No test was skipped."
    return
  fi
  local count
  count=$(grep -c . <<<"$skipped")
  if [ "$count" -eq 1 ]; then echo "1 test was skipped:"; else echo "$count tests were skipped:"; fi
  echo "$skipped"
  if grep -q "captures" <<<"$skipped"; then
    echo "The capture tests read real receiver captures from a folder shared/fixtures beside the checkout"
    echo "(or from the folder that TRELVISOR_FIXTURES names); without it they are skipped."
  fi
}

# The captures of a folder of the user's own (TRELVISOR_FIXTURES) that tests/golden/captures.txt does
# not list: the golden test decodes each cleanly and marks it "[ NO GOLDEN ] capture".
report_unlisted_captures() {
  local captures
  captures=$(sed -n 's/^\[ NO GOLDEN \] //p' "$log" | sort -u)
  [ -n "$captures" ] || return 0
  echo
  if [ "$(grep -c . <<<"$captures")" -eq 1 ]; then
    echo "1 capture has no golden output: it decoded cleanly, but its decoding is compared with nothing:"
  else
    echo "$(grep -c . <<<"$captures") captures have no golden output: they decoded cleanly, but their decoding is compared with nothing:"
  fi
  sed 's/^/  /' <<<"$captures"
}

# The cases that never ran because their part of a test program ended early (a crash, a sanitizer
# report): scripts/test-part.sh marks each "[ NOT RUN  ] Suite.Case".
report_not_run() {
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

# Each failed part's failed cases, and the case during which a part ended (a crash, a sanitizer
# report, its time running out); ctest's summary names only the part.
report_failed() {
  local failed
  # Each part's section opens with "N/M Test: part"; its output ends at "<end of output>", and
  # "Test Passed." or "Test Failed." follows.
  failed=$(awk '
    function after(prefix, line) { sub(prefix, "", line); return line }
    /^[0-9]+\/[0-9]+ Test: / {
      part = after("^[0-9]+/[0-9]+ Test: ", $0)
      started = 0; nfailed = 0; how = ""; split("", ended); split("", failed)
      next
    }
    /^\[ RUN      \] / { run[++started] = after("^\\[ RUN      \\] ", $0); next }
    /^\[ +(OK|SKIPPED) +\] / { name = after("^\\[ +(OK|SKIPPED) +\\] ", $0); sub(/ .*/, "", name); ended[name] = 1; next }
    # GoogleTest names a failed case when it ends, and again in its closing list.
    /^\[  FAILED  \] [^ ,]+\./ {
      name = after("^\\[  FAILED  \\] ", $0); sub(/[ ,].*/, "", name)
      ended[name] = 1
      if (!(name in failed)) { failed[name] = 1; order[++nfailed] = name }
      next
    }
    /^This part ended by .* during / { how = after("^This part ended by ", $0); sub(/ during .*/, "", how); next }
    /^Test Failed\./ {
      named = 0
      for (i = 1; i <= nfailed; i++) { print "  " order[i] "   in " part; named = 1 }
      for (i = 1; i <= started; i++) {
        if (run[i] in ended) continue
        print "  " run[i] "   in " part ": the part ended during it" (how == "" ? " (it ran out of time, or was killed)" : ", by " how)
        named = 1
      }
      if (!named) print "  " part ", though none of its cases failed: see the end of its output above"
    }
  ' "$log")
  [ -n "$failed" ] || return 0
  echo
  echo "Failed (each part's whole output is above):"
  echo "$failed"
}

# The exit code stays the run's, whatever the reports meet.
trap 'status=$?; set +e; if [ -f "$log" ]; then report_skipped; report_unlisted_captures; report_not_run; report_failed; fi; exit $status' EXIT
# A log left by an earlier run would be reported as this one's.
rm -f "$log"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"

# ---------------------------------------------------------------------------------------------
# Fuzzing: every fuzz target for a short while, in its own clang build (build/fuzz). Longer runs:
# scripts/fuzz.sh SECONDS. Set FUZZ_SECONDS=0 to leave this out.
fuzz_seconds=${FUZZ_SECONDS:-25}
if [ "$fuzz_seconds" -gt 0 ]; then
  FUZZ_PARALLEL=${FUZZ_PARALLEL:-2} scripts/fuzz.sh "$fuzz_seconds"
fi
