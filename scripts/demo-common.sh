# Shared by scripts/run-desktop.sh and scripts/run-handheld.sh (sourced from the top of the tree):
# building the programs, choosing between the receiver and the demonstration, and starting the
# simulated receiver for a demonstration. Sourcing it only defines functions.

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

# The settings file that the program in folder $1 reads, named $2: beside the program when that
# folder takes new files, else the user's own in the configuration folder, else one an installation
# put beside the program (where the programs look, see platform/ProgramPaths.h).
settings_read_path() {
  local dir=$1 name=$2 config home
  if [ -d "$dir" ] && [ -w "$dir" ] && [ -x "$dir" ]; then
    echo "$dir/$name"
    return
  fi
  home=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}
  case ${XDG_CONFIG_HOME:-} in
    /*) config=$XDG_CONFIG_HOME/trelvisor ;;
    *) config=$home/.config/trelvisor ;;
  esac
  if [ -e "$config/$name" ] && [ ! -d "$config/$name" ]; then
    echo "$config/$name"
  elif [ -e "$dir/$name" ] && [ ! -d "$dir/$name" ]; then
    echo "$dir/$name"
  else
    echo "$config/$name"
  fi
}

# The device that Trelvisor's settings file $1 names (Port= of the first [Trelvisor] section; names
# and sections without regard to case), as the program opens it: a path as it is, "COMn" as
# ttyS(n-1), any other text as COM1. Nothing when the file or the entry is not there.
trelvisor_settings_port() {
  local file=$1 port n
  [ -f "$file" ] && [ -r "$file" ] || return 0
  port=$(head -c 1048576 "$file" | tr '\r' '\n' | awk '
    function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t]+$/, "", s); return s }
    { t = trim($0) }
    substr(t, 1, 1) == "[" && index(t, "]") > 0 {
      if (tolower(trim(substr(t, 2, index(t, "]") - 2))) != "trelvisor") { inside = 0; next }
      if (seen) exit
      seen = inside = 1
      next
    }
    inside && index(t, "=") > 1 && substr(t, 1, 1) != ";" && substr(t, 1, 1) != "#" {
      if (tolower(trim(substr(t, 1, index(t, "=") - 1))) == "port") { print "=" trim(substr(t, index(t, "=") + 1)); exit }
    }') || true
  # "=" marks an entry that is there (its value may be empty); awk's early end may cut the pipe.
  [[ $port == =* ]] || return 0
  port=${port#=}
  case $port in
    /*) echo "$port"; return ;;
  esac
  n=${port#[Cc][Oo][Mm]}
  n=${n#+}
  if [[ $n =~ ^0*([0-9]{1,3})$ ]] && [ "${BASH_REMATCH[1]}" -ge 1 ] && [ "${BASH_REMATCH[1]}" -le 256 ]; then
    n=$((10#${BASH_REMATCH[1]}))
  else
    n=1
  fi
  echo "$dev_root/ttyS$((n - 1))"
}

# The device that Pelmarine's data file $1 names: its port text (32 UTF-16 units at byte 4, up to
# the first zero) after the last run of blanks; "COMn" or "COMn:" as ttyS(n-1), a path as it is,
# any other name below the device folder. Nothing when the file holds no usable port text.
pelmarine_settings_port() {
  local file=$1 text name
  [ -f "$file" ] && [ -r "$file" ] || return 0
  [ "$(stat -c %s -- "$file")" -ge 68 ] || return 0
  text=$(head -c 68 -- "$file" | tail -c 64 | iconv -f UTF-16LE -t UTF-8 2>/dev/null | tr '\0' '\n' | head -n 1) || true
  text=${text%"${text##*[! ]}"}
  name=${text##* }
  case $name in
    "") return 0 ;;
    /*) echo "$name" ;;
    COM*)
      if [[ $name =~ ^COM([0-9]+):?$ ]]; then
        [ ${#BASH_REMATCH[1]} -le 9 ] && [ "$((10#${BASH_REMATCH[1]}))" -ge 1 ] && [ "$((10#${BASH_REMATCH[1]}))" -le 256 ] &&
          echo "$dev_root/ttyS$((10#${BASH_REMATCH[1]} - 1))"
      else
        echo "$dev_root/$name"
      fi ;;
    *) echo "$dev_root/$name" ;;
  esac
  return 0
}

# Whether the device $1 can carry a receiver: it is there, and it is neither a serial port without
# a chip behind it (the kernel makes ttyS0, ttyS1 ... whether or not a UART is there; sysfs gives
# them type 0) nor the system console, which the programs never open for a receiver.
port_present() {
  local path=$1 real dev name consoles
  [ -e "$path" ] || return 1
  dev=$(realpath -- "$dev_root" 2>/dev/null) || dev=$dev_root
  real=$(realpath -- "$path" 2>/dev/null) || real=$path
  consoles=" $(cat -- "$sys_root/class/tty/console/active" 2>/dev/null || true) "
  for name in "$path" "$real"; do
    [ "$(realpath -- "$(dirname -- "$name")" 2>/dev/null)" = "$dev" ] || continue
    name=${name##*/}
    [ "$name" = console ] && return 1
    [[ $consoles == *" $name "* ]] && return 1
    [ "$(tr -d ' \t\n' 2>/dev/null <"$sys_root/class/tty/$name/type" || true)" = 0 ] && return 1
  done
  return 0
}

# The first port of the kinds receivers come on that is present: USB serial, USB ACM, Bluetooth.
receiver_port_found() {
  local port
  for port in "$dev_root"/ttyUSB* "$dev_root"/ttyACM* "$dev_root"/rfcomm*; do
    if [ -e "$port" ] && port_present "$port"; then
      echo "$port"
      return
    fi
  done
}

# Chooses what program $1 (Trelvisor or Pelmarine) starts on, with start_switch (parse_start_switch)
# and the program built in $build, and says in one line which was chosen and how to choose the
# other ($2 is the script's name). Sets start to receiver or demo, and start_port to the port the
# settings name when it is present (the program then connects to it at start).
choose_start() {
  local program=$1 script=$2 settings named found how
  dev_root=${TRELVISOR_DEV_ROOT:-/dev}
  sys_root=${TRELVISOR_SYS_ROOT:-/sys}
  if [ "$program" = Trelvisor ]; then
    settings=${TRELVISOR_SETTINGS:-$(settings_read_path "${build:-build/release}/desktop" Trelvisor.INI)}
    named=$(trelvisor_settings_port "$settings")
    how="press Connect, and pick the receiver's port if it asks"
  else
    settings=${TRELVISOR_SETTINGS:-$(settings_read_path "${build:-build/release}/handheld" Trelvisor.dat)}
    named=$(pelmarine_settings_port "$settings")
    how="choose the receiver's port in Tools > Port Setting..., then Connect"
  fi
  start_port=""
  if [ -n "$named" ] && port_present "$named"; then start_port=$named; fi
  found=""
  [ -n "$start_port" ] || found=$(receiver_port_found)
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
