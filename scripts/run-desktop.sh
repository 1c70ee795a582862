#!/usr/bin/env bash
# Builds the programs and starts the desktop monitor Trelvisor.
#
#   scripts/run-desktop.sh [--receiver | --demo]
#
# On the receiver when one is found: when the settings file names a port that is present, Trelvisor
# starts connected to it; when a USB serial adapter, a USB GPS receiver or a Bluetooth serial link is
# present (/dev/ttyUSB*, /dev/ttyACM*, /dev/rfcomm*), it starts on its own settings: press Connect
# and choose the port in the dialog the first time. Otherwise it starts connected to the simulated
# receiver, so that the panel shows a moving fix at once. --receiver starts the program on its own
# settings all the same (a receiver on an on-board port such as /dev/ttyS0); --demo starts the
# demonstration all the same. The first line printed says which was chosen and how to choose the
# other; the build says nothing unless it fails. (TRELVISOR_NO_SIMULATOR=1 still means --receiver.)
#
# Trelvisor is a window: it needs a desktop session (DISPLAY or WAYLAND_DISPLAY), or a virtual one
# such as `xvfb-run scripts/run-desktop.sh`. On a display the program could not use, the script
# says so in the program's own line before it builds, starts or writes anything more.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/demo-common.sh
parse_start_switch scripts/run-desktop.sh "$@"
if [ "$start_switch" = auto ] && [ -n "${TRELVISOR_NO_SIMULATOR:-}" ]; then start_switch=receiver; fi
# The display and the choice come first: only the small tool they ask is built before them, quietly;
# on a display the program could not use, nothing more is built, started or written.
prepare_build
build_start_choice
require_display Trelvisor scripts/run-desktop.sh
choose_start Trelvisor scripts/run-desktop.sh
build_programs desktop/Trelvisor
program="$build/desktop/Trelvisor"

if [ "$start" = receiver ]; then
  if [ -n "$start_port" ]; then exec "$program" --connect; fi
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
echo "The simulated receiver is on $link (its log: $demo/receiver.log); the demonstration's files are in $demo."
"$demo/Trelvisor" --connect
