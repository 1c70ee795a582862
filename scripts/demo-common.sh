# Shared by scripts/run-desktop.sh and scripts/run-handheld.sh (sourced from the top of the tree):
# building the programs, telling whether a receiver is attached, and starting the simulated
# receiver for a demonstration.

# The programs are windows: without a desktop session there is nothing to show them on. $1 names
# the program, $2 the script, for the message.
require_display() {
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "$1 is a window and there is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
    echo "Run this from a desktop session, or under a virtual display: xvfb-run $2" >&2
    exit 1
  fi
}

# Prepares the demonstration folder $build/$1 with a copy of the program $2 (a path under $build)
# and the help file $3 beside it, if it was built; sets demo to the folder.
prepare_demo() {
  demo="$build/$1"
  mkdir -p "$demo"
  cp -f "$build/$2" "$demo/"
  if [ -f "$build/$3" ]; then cp -f "$build/$3" "$demo/"; fi
}

# Takes a demonstration folder of its own for this run: $build/$1 when no other run uses it, else
# $build/$1-2, $build/$1-3 ... Sets demo_name to it. The folder stays this run's (a lock on a file in
# it, held until the run and the programs it started have ended), so two demonstrations side by side
# never share a settings file or a simulated receiver's link.
claim_demo_folder() {
  local name=$1 n=1
  while [ $n -le 20 ]; do
    demo_name=$name
    [ $n -gt 1 ] && demo_name=$name-$n
    mkdir -p "$build/$demo_name"
    exec {demo_lock}>"$build/$demo_name/.in-use"
    if flock -n "$demo_lock"; then
      return 0
    fi
    exec {demo_lock}>&-
    n=$((n + 1))
  done
  echo "Twenty demonstrations are running already (their folders: $build/$name, $build/$name-2 ...)." >&2
  exit 1
}

# Builds every program (without the tests) into $build (BUILD_DIR, default build/release).
build_programs() {
  scripts/deps.sh
  build=${BUILD_DIR:-build/release}
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRELVISOR_TESTS=OFF >/dev/null
  cmake --build "$build"
}

# Whether a receiver is plugged in: a USB serial adapter or a USB GPS mouse.
receiver_attached() {
  compgen -G "/dev/ttyUSB*" >/dev/null || compgen -G "/dev/ttyACM*" >/dev/null
}

# Starts the simulated receiver (NMEA at 4800 baud) for the demonstration folder $1, its log there;
# further arguments go to it. Sets sim_port to its pseudo-terminal. It is stopped when the script
# ends, however it ends.
start_simulator() {
  local demo=$1
  shift
  rm -f "$demo/receiver.out"
  "$build/tools/receiver_sim" --protocol nmea --baud 4800 --log "$demo/receiver.log" "$@" >"$demo/receiver.out" &
  sim=$!
  trap 'kill $sim 2>/dev/null || true' EXIT
  trap 'exit 1' INT TERM HUP
  sim_port=""
  for _ in $(seq 50); do
    sim_port=$(head -n1 "$demo/receiver.out" 2>/dev/null || true)
    [ -n "$sim_port" ] && return 0
    sleep 0.1
  done
  echo "The simulated receiver did not start; see $demo/receiver.log" >&2
  exit 1
}
