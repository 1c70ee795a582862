#!/usr/bin/env bash
# Builds the programs and starts the compact monitor Pelmarine.
#
#   scripts/run-handheld.sh [--receiver | --demo]
#
# On the receiver when one is found: when the data file names a port that is present, Pelmarine
# starts connected to it; when a USB serial adapter, a USB GPS receiver or a Bluetooth serial link is
# present (/dev/ttyUSB*, /dev/ttyACM*, /dev/rfcomm*), it starts on its own data file: choose the
# receiver in Tools > Port Setting... the first time. Otherwise it starts connected to the simulated
# receiver, so that it shows a moving fix within seconds. --receiver starts the program on its own
# data file all the same (a receiver on an on-board port such as /dev/ttyS0); --demo starts the
# demonstration all the same. The first line printed says which was chosen and how to choose the
# other; the build says nothing unless it fails. (PELMARINE_NO_SIMULATOR=1 still means --receiver.)
#
# Only one Pelmarine per user runs: when one is open already, it is brought forward instead, and the
# script says so (a demonstration then leaves its folder as it is and starts no simulated receiver).
#
# Pelmarine is a window: it needs a desktop session (DISPLAY or WAYLAND_DISPLAY), or a virtual one
# such as `xvfb-run scripts/run-handheld.sh`. On a display the program could not use, the script
# says so in the program's own line before it builds, starts or writes anything more.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/demo-common.sh
parse_start_switch scripts/run-handheld.sh "$@"
if [ "$start_switch" = auto ] && [ -n "${PELMARINE_NO_SIMULATOR:-}" ]; then start_switch=receiver; fi
# The display and the choice come first: only the small tool they ask is built before them, quietly;
# on a display the program could not use, nothing more is built, started or written.
prepare_build
build_start_choice
require_display Pelmarine scripts/run-handheld.sh
choose_start Pelmarine scripts/run-handheld.sh
build_programs handheld/Pelmarine
program="$build/handheld/Pelmarine"

if [ "$start" = receiver ]; then
  # A Pelmarine already open is brought forward instead; the program itself says so.
  if [ -n "$start_port" ]; then exec "$program" --connect; fi
  exec "$program"
fi

# A Pelmarine that is open already (perhaps the last demonstration, on this very folder, data file
# and simulated receiver's log) is brought forward instead, as a second start would bring it: looked
# for before anything of the demonstration is written.
open_one=0
"$build/tools/start_choice" --hand-over || open_one=$?
case $open_one in
  0) ;;
  3)
    echo "The demonstration did not start: the Pelmarine that was open goes on as it was. For the demonstration, close that Pelmarine and run scripts/run-handheld.sh again."
    exit 0 ;;
  *) exit 1 ;;
esac

# The demonstration runs a copy of the program in a folder of its own, so that its data file
# (pointing at the simulator) never replaces the one of a real receiver.
prepare_demo demo-handheld handheld/Pelmarine handheld/Trelvisor.htm
start_simulator "$demo"
# Pelmarine keeps at most 31 characters of port text, so it names the pseudo-terminal itself, which
# is new at every start; the rest of the data file stays as the last demonstration left it.
"$build/tools/pelmarine_settings" "$demo/Trelvisor.dat" --port "pty   $sim_port" --baud 4800 --protocol nmea >/dev/null
echo "The simulated receiver is on $sim_port (its log: $demo/receiver.log); the demonstration's files are in $demo."
# Its standard output is read as it comes, to tell a start from a hand-over to a Pelmarine that was
# opened meanwhile (in this folder, perhaps, so the line is kept in no file).
handed_over=false
while IFS= read -r line; do
  printf '%s\n' "$line"
  if [[ $line == "Pelmarine is already running"* ]]; then handed_over=true; fi
done < <("$demo/Pelmarine" --connect)
wait $!
if $handed_over; then
  echo "The demonstration did not start, and its simulated receiver is stopped again: the Pelmarine that was open goes on as it was. For the demonstration, close that Pelmarine and run scripts/run-handheld.sh again."
fi
