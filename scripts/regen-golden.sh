#!/usr/bin/env bash
# Rewrites the capture decoder's kept outputs (tests/golden/*.jsonl) from the shared receiver captures
# listed in tests/golden/captures.txt, building the tool first when needed. Review the diff: a
# change in them is a change in decoding. The captures themselves are never copied into the repository.
# Usage: scripts/regen-golden.sh   (BUILD_DIR: build folder, default build/test;
#                                   TRELVISOR_FIXTURES: captures folder, default the shared one)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/test}
golden=tests/golden

fixtures=${TRELVISOR_FIXTURES:-}
if [ -z "$fixtures" ]; then
  # The captures sit in a "shared" folder beside the checkout (one level higher for a worktree).
  dir=$(pwd)
  while [ "$dir" != / ]; do
    dir=$(dirname "$dir")
    if [ -d "$dir/shared/fixtures" ]; then fixtures=$dir/shared/fixtures; break; fi
  done
fi
if [ -z "$fixtures" ] || [ ! -d "$fixtures" ]; then
  echo "regen-golden: no captures folder found; set TRELVISOR_FIXTURES" >&2
  exit 1
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTRELVISOR_SANITIZE=ON
fi
cmake --build "$build" --target capture_decode
tool=$build/tools/capture_decode

while read -r capture protocol _; do
  case "$capture" in ''|'#'*) continue ;; esac
  if [ ! -f "$fixtures/$capture" ]; then
    echo "regen-golden: $fixtures/$capture is missing" >&2
    exit 1
  fi
  stem=${capture%.*}
  for mode in "" handheld; do
    out=$golden/$stem.$protocol${mode:+-$mode}.jsonl
    "$tool" "--$protocol" ${mode:+--$mode} "$fixtures/$capture" > "$out"
    echo "$out: $(wc -l < "$out") lines"
  done
done < "$golden/captures.txt"
