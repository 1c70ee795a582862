#!/usr/bin/env bash
# Builds the programs and starts the desktop monitor Trelvisor.
#
# With a receiver attached (a USB serial adapter or a USB GPS mouse: /dev/ttyUSB*, /dev/ttyACM*),
# Trelvisor starts on its own settings file; press Connect, and choose the port in the dialog the first
# time. With none attached, it starts connected to the simulated receiver, so that the panel shows a
# moving fix at once (set TRELVISOR_NO_SIMULATOR=1 to start the program alone all the same).
#
# Trelvisor is a window: it needs a desktop session (DISPLAY or WAYLAND_DISPLAY), or a virtual one
# such as `xvfb-run scripts/run-desktop.sh`.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/demo-common.sh
require_display Trelvisor scripts/run-desktop.sh
build_programs
program="$build/desktop/Trelvisor"

if receiver_attached || [ -n "${TRELVISOR_NO_SIMULATOR:-}" ]; then
  exec "$program"
fi

# The demonstration runs a copy of the program in a folder of its own, so that its settings file
# (pointing at the simulator) never replaces the one of a real receiver; a second demonstration
# started meanwhile gets another folder, with its own simulated receiver.
claim_demo_folder demo
prepare_demo "$demo_name" desktop/Trelvisor desktop/Trelvisor.html
link="$demo/receiver"
start_simulator "$demo" --link "$link"
if [ ! -e "$link" ]; then
  echo "The simulated receiver did not start; see $demo/receiver.log" >&2
  exit 1
fi
if [ ! -f "$demo/Trelvisor.INI" ]; then
  printf '[Trelvisor]\r\nPort=%s\r\nBaudRate=4800\r\nProtocol=NMEA\r\n' "$(realpath "$demo")/receiver" >"$demo/Trelvisor.INI"
fi
echo "No receiver attached: Trelvisor talks to the simulated receiver on $link (its log: $demo/receiver.log)."
"$demo/Trelvisor" --connect
