# Shared by scripts/run-desktop.sh and scripts/run-handheld.sh (sourced from the top of the tree):
# building the programs, choosing between the receiver and the demonstration, and starting the
# simulated receiver for a demonstration. Sourcing it only defines functions.

# The programs are windows: asks the programs' own display check (tools/start_choice, built in
# $build) whether program $1 (Trelvisor or Pelmarine) could show its window here, and ends the script
# with exit code 1 when it could not: the check then has said why in one line, and how to run script
# $2 on a virtual display. A display that does not answer is waited for, and said to be (Ctrl-C
# stops it).
require_display() {
  "$build/tools/start_choice" --display "${1,,}" "$2" || exit 1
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

# The build folder $build (BUILD_DIR, default build/release), configured for the programs without
# the tests. The build is quiet: its output is kept in a log and shown only when it fails, so that
# the line that says what the script chose is the first it prints.
prepare_build() {
  scripts/deps.sh
  build=${BUILD_DIR:-build/release}
  mkdir -p "$build"
  build_log="$build/build-$$.log"
  build_quietly cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRELVISOR_TESTS=OFF
}

# Runs the build step "$@" with its output in the log; shows the log and ends the script when it
# fails.
build_quietly() {
  if ! "$@" >"$build_log" 2>&1; then
    cat "$build_log" >&2
    echo "The build failed (its output above is kept in $build_log)." >&2
    exit 1
  fi
  rm -f "$build_log"
}

# Builds the start choice's tool, which the choice needs.
build_start_choice() {
  build_quietly cmake --build "$build" --target start_choice
}

# Builds every program; $1 is the program the script starts, for the note that a first build takes
# a while.
build_programs() {
  if [ ! -e "$build/$1" ]; then
    echo "Building the programs in $build; a first build takes several minutes."
  fi
  build_quietly cmake --build "$build"
}

# ---- The receiver or the demonstration
#
# A run starts on the receiver when the program's settings name a port that is present, or when a
# port of the kinds receivers come on is present (USB serial adapters and USB receivers, ttyUSB and
# ttyACM; Bluetooth serial links, rfcomm); otherwise it starts the demonstration with the simulated
# receiver. --receiver and --demo choose either way. These variables point the choice elsewhere (the
# tests set them):
#   TRELVISOR_DEV_ROOT   the device folder (default /dev)
#   TRELVISOR_SYS_ROOT   sysfs (default /sys)
#   TRELVISOR_SETTINGS   the settings file to read the port from (default: the one the program reads)

# Sets start_switch from the script's arguments: auto, receiver or demo. $1 is the script's name.
parse_start_switch() {
  local script=$1 arg
  shift
  start_switch=auto
  for arg in "$@"; do
    case $arg in
      --receiver) start_switch=receiver ;;
      --demo) start_switch=demo ;;
      -h | --help)
        echo "usage: $script [--receiver | --demo]"
        echo "  --receiver  start the program on its own settings, for a receiver on any port"
        echo "  --demo      start the demonstration with the simulated receiver"
        echo "Without either: the receiver when one is found, else the demonstration."
        exit 0 ;;
      *)
        echo "usage: $script [--receiver | --demo]" >&2
        exit 2 ;;
    esac
  done
}

# Asks the programs' own code (tools/start_choice) about program $1 (Trelvisor or Pelmarine) built
# in $build: sets settings to the settings file it reads, named to the device that file names (or
# ""), named_present to yes or no, and found to the first USB serial, USB ACM or Bluetooth port
# present (or ""). The tool ends each answer with a NUL byte: a settings file may name any text,
# and the answers are only ever used as data.
ask_start_choice() {
  local program=$1 file answer=() args=()
  if [ "$program" = Trelvisor ]; then file=$build/desktop/Trelvisor; else file=$build/handheld/Pelmarine; fi
  args=("${program,,}" "$file" --dev "$dev_root" --sys "$sys_root")
  if [ -n "${TRELVISOR_SETTINGS:-}" ]; then args+=(--settings "$TRELVISOR_SETTINGS"); fi
  mapfile -d '' -t answer < <("$build/tools/start_choice" "${args[@]}")
  if [ ${#answer[@]} -ne 4 ]; then
    echo "Could not tell whether a receiver is there: $build/tools/start_choice gave no answer." >&2
    exit 1
  fi
  settings=${answer[0]}
  named=${answer[1]}
  named_present=${answer[2]}
  found=${answer[3]}
}

# Chooses what program $1 (Trelvisor or Pelmarine) starts on, with start_switch (parse_start_switch)
# and the start choice's tool built in $build, and says in one line which was chosen and how to
# choose the other ($2 is the script's name). Sets start to receiver or demo, and start_port to the
# port the settings name when it is present (the program then connects to it at start).
choose_start() {
  local program=$1 script=$2 settings named named_present found how
  dev_root=${TRELVISOR_DEV_ROOT:-/dev}
  sys_root=${TRELVISOR_SYS_ROOT:-/sys}
  ask_start_choice "$program"
  if [ "$program" = Trelvisor ]; then
    how="press Connect, and pick the receiver's port if it asks"
  else
    how="choose the receiver's port in Tools > Port Setting..., then Connect"
  fi
  start_port=""
  if [ "$named_present" = yes ]; then start_port=$named; found=""; fi
  case $start_switch in
    receiver | demo) start=$start_switch ;;
    *) if [ -n "$start_port$found" ]; then start=receiver; else start=demo; fi ;;
  esac
  [ "$start" = receiver ] || start_port=""
  local other="for the demonstration with the simulated receiver instead: $script --demo"
  if [ "$start" = demo ]; then
    if [ "$start_switch" = demo ]; then
      echo "Demonstration (--demo): $program starts connected to the simulated receiver; for a receiver instead: $script --receiver"
    else
      echo "Demonstration: no receiver found (no port that the settings name is present, nor /dev/ttyUSB*, /dev/ttyACM* or /dev/rfcomm*), so $program starts connected to the simulated receiver; for a receiver on another port, such as /dev/ttyS0: $script --receiver"
    fi
  elif [ -n "$start_port" ]; then
    echo "Receiver: $program starts connected to $start_port, the port named in $settings; $other"
  elif [ -n "$found" ]; then
    echo "Receiver: $found is present; $program starts on its own settings: $how; $other"
  else
    echo "Receiver (--receiver): $program starts on its own settings: $how; $other"
  fi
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
