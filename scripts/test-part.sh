#!/usr/bin/env bash
# Runs one part of a GoogleTest program (GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX in the environment
# pick the part) and, when the part ends in the middle of a case or before it has started all of its
# cases, names the case during which it ended, then each case that did not run on a line
# "[ NOT RUN  ] Suite.Case".
#
#   scripts/test-part.sh PROGRAM [ARGUMENT ...]
#
# A part that aborts (a sanitizer report, a crash) takes the cases after the failing one with it;
# GoogleTest's own output then stops without a word about them. The exit code is the program's;
# a part that left cases out fails even when the program's exit code said otherwise.
set -uo pipefail

program=$1
shift
output=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$output" "$errors"' EXIT

"$program" "$@" 2>&1 | tee "$output"
status=${PIPESTATUS[0]}

# A run that came to its end prints GoogleTest's closing count; with that and exit code 0, every case
# of the part ran.
if [ "$status" -eq 0 ] && grep -q '^\[==========\] .* ran\.' "$output"; then
  exit 0
fi

# The part's cases, as GoogleTest deals them out: the listing names every case that matches the
# filter (the sharding is left out of it), of which the disabled ones are not dealt; case k of the
# others belongs to part k mod GTEST_TOTAL_SHARDS.
listing=$("$program" "$@" --gtest_list_tests 2>"$errors")
listed=$?
if [ "$listed" -ne 0 ]; then
  echo "The cases of this part are unknown: listing them failed (exit code $listed):"
  cat "$errors"
  [ "$status" -eq 0 ] && exit 1
  exit "$status"
fi
cases=$(awk -v total="${GTEST_TOTAL_SHARDS:-1}" -v part="${GTEST_SHARD_INDEX:-0}" '
  function disabled(name) { return name ~ /^DISABLED_/ || name ~ /\/DISABLED_/ }
  /^[^ ]+\.( |$)/ { suite = $1; sub(/\.$/, "", suite); next }
  /^  [^ ]/ {
    name = $1
    if (disabled(suite) || disabled(name)) next
    if (dealt++ % total == part) print suite "." name
  }
' <<<"$listing")

# "[ RUN      ] Suite.Case" opens each case that started; one of the closing lines ends it.
started=$(sed -n 's/^\[ RUN      \] //p' "$output")
# A failed case of a parameterized test is named with ", where GetParam() = ..." after it.
finished=$(sed -n -E 's/^\[ +(OK|FAILED|SKIPPED) +\] ([^ ,]+).*/\2/p' "$output")
not_run=$(comm -23 <(sort <<<"$cases") <(sort <<<"$started"))
unfinished=$(comm -23 <(sort <<<"$started") <(sort <<<"$finished") | grep . || true)

# A case that started and never ended is the one during which the part ended; it is named even when
# it was the part's last.
if [ -n "$not_run" ] || [ -n "$unfinished" ]; then
  echo
  how="exit code $status"
  [ "$status" -gt 128 ] && how="signal $((status - 128)) (exit code $status)"
  ended="This part ended by $how"
  [ -n "$unfinished" ] && ended+=" during $(paste -sd ' ' <<<"$unfinished")"
  if [ -n "$not_run" ]; then
    echo "$ended; $(grep -c . <<<"$not_run") of its cases did not run:"
    # In the order the part would have run them.
    grep -Fxf <(echo "$not_run") <<<"$cases" | sed 's/^/[ NOT RUN  ] /'
  else
    echo "$ended."
  fi
  [ "$status" -eq 0 ] && exit 1
fi
exit "$status"
