#!/usr/bin/env bash
# Builds the programs and starts the desktop monitor Trelvisor.
#
# With a receiver attached (a USB serial adapter or a USB GPS mouse: /dev/ttyUSB*, /dev/ttyACM*),
# Trelvisor starts on its own settings file; press Connect, and choose the port in the dialog the first
# time. With none attached, it starts connected to the simulated receiver, so that the panel shows a
# moving fix at once (set TRELVISOR_NO_SIMULATOR=1 to start the program alone all the same).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build=${BUILD_DIR:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRELVISOR_TESTS=OFF >/dev/null
cmake --build "$build"
program="$build/desktop/Trelvisor"

if compgen -G "/dev/ttyUSB*" >/dev/null || compgen -G "/dev/ttyACM*" >/dev/null || [ -n "${TRELVISOR_NO_SIMULATOR:-}" ]; then
  exec "$program"
fi

# The demonstration runs a copy of the program in a folder of its own, so that its settings file
# (pointing at the simulator) never replaces the one of a real receiver.
demo="$build/demo"
mkdir -p "$demo"
cp -f "$program" "$demo/Trelvisor"
[ -f "$build/desktop/Trelvisor.html" ] && cp -f "$build/desktop/Trelvisor.html" "$demo/"
link="$demo/receiver"
"$build/tools/receiver_sim" --protocol nmea --baud 4800 --link "$link" --log "$demo/receiver.log" >"$demo/receiver.out" &
sim=$!
trap 'kill $sim 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ -s "$demo/receiver.out" ] && break
  sleep 0.1
done
if [ ! -e "$link" ]; then
  echo "The simulated receiver did not start; see $demo/receiver.log" >&2
  exit 1
fi
if [ ! -f "$demo/Trelvisor.INI" ]; then
  printf '[Trelvisor]\r\nPort=%s\r\nBaudRate=4800\r\nProtocol=NMEA\r\n' "$(realpath "$demo")/receiver" >"$demo/Trelvisor.INI"
fi
echo "No receiver attached: Trelvisor talks to the simulated receiver on $link (its log: $demo/receiver.log)."
"$demo/Trelvisor" --connect
