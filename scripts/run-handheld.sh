#!/usr/bin/env bash
# Builds the programs and starts the compact monitor Pelmarine.
#
# With a receiver attached (a USB serial adapter or a USB GPS mouse: /dev/ttyUSB*, /dev/ttyACM*),
# Pelmarine starts on its own data file; choose the receiver in Tools > Port Setting... the first
# time. With none attached, it starts connected to the simulated receiver, so that it shows a moving
# fix within seconds (set PELMARINE_NO_SIMULATOR=1 to start the program alone all the same).
#
# Pelmarine is a window: it needs a desktop session (DISPLAY or WAYLAND_DISPLAY), or a virtual one
# such as `xvfb-run scripts/run-handheld.sh`.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/demo-common.sh
require_display Pelmarine scripts/run-handheld.sh
build_programs
program="$build/handheld/Pelmarine"

if receiver_attached || [ -n "${PELMARINE_NO_SIMULATOR:-}" ]; then
  exec "$program"
fi

# The demonstration runs a copy of the program in a folder of its own, so that its data file
# (pointing at the simulator) never replaces the one of a real receiver.
prepare_demo demo-handheld handheld/Pelmarine handheld/Trelvisor.htm
start_simulator "$demo"
# Pelmarine keeps at most 31 characters of port text, so it names the pseudo-terminal itself, which
# is new at every start; the rest of the data file stays as the last demonstration left it.
"$build/tools/pelmarine_settings" "$demo/Trelvisor.dat" --port "pty   $sim_port" --baud 4800 --protocol nmea >/dev/null
echo "No receiver attached: Pelmarine talks to the simulated receiver on $sim_port (its log: $demo/receiver.log)."
"$demo/Pelmarine" --connect
