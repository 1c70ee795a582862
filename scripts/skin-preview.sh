#!/usr/bin/env bash
# Draws the desktop skin's pictures into a folder for a look at the artwork: every button, LED,
# dial and image-list picture at its own size, and Sheet.png with the small ones enlarged.
# Usage: scripts/skin-preview.sh [FOLDER]   (default build/test/skin; BUILD_DIR: build folder,
#                                           default build/test)
# The window as it looks with a receiver's data is pictured by the desktop tests, in
# BUILD_DIR/screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/test}
folder=${1:-$build/skin}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTRELVISOR_SANITIZE=ON
fi
cmake --build "$build" --target skin_preview
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/tools/skin_preview" "$folder"
