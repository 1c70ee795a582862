#!/usr/bin/env bash
# Builds the programs and starts the desktop monitor.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build=${BUILD_DIR:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRELVISOR_TESTS=OFF
cmake --build "$build"
if [ ! -x "$build/desktop/Trelvisor" ]; then
  echo "Everything is built; the desktop monitor Trelvisor is not part of this version yet."
  exit 0
fi
exec "$build/desktop/Trelvisor" "$@"
