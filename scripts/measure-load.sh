#!/usr/bin/env bash
# Measures the CPU time and memory of each program while the simulated receiver sends to it, in NMEA
# and in SiRF binary, under two loads:
#   burst  the receiver's usual one burst per second;
#   full   a burst every few milliseconds, so that the line carries about all it can.
# Trelvisor listens at 115200 baud; Pelmarine at 57600, the fastest rate it offers.
# Each program runs in a folder of its own (a copy of the program and a settings file naming the
# simulator's pseudo-terminal), on the offscreen platform, and connects at start.
#
# Usage: scripts/measure-load.sh [SECONDS]        (default 60 per run)
# Environment: BUILD_DIR (default build/measure, a Release build without the tests);
# MEASURE_PROGRAMS (default "Trelvisor Pelmarine").
# Prints one line per run: program, protocol, load, CPU in percent of one core, peak and final
# resident memory. A program that is not built is left out with a note.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

seconds=${1:-60}
warmup=5
build=${BUILD_DIR:-build/measure}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRELVISOR_TESTS=OFF >/dev/null
cmake --build "$build" >/dev/null

sim="$build/tools/receiver_sim"
[ -x "$sim" ] || { echo "The simulated receiver is not built." >&2; exit 1; }
tick=$(getconf CLK_TCK)
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# utime + stime of a process, in clock ticks (fields 14 and 15 of /proc/PID/stat; the command name
# in field 2 may hold blanks, so count from its closing parenthesis).
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
status_kb() { awk -v k="$2:" '$1 == k {print $2}' "/proc/$1/status"; }

line_rate() { if [ "$1" = Pelmarine ]; then echo 57600; else echo 115200; fi; }

# Writes the settings that make program $1 in folder $2 open port $3 in protocol $4.
prepare() {
  local program=$1 dir=$2 port=$3 protocol=$4 rate
  rate=$(line_rate "$program")
  case $program in
    Trelvisor)
      printf '[Trelvisor]\r\nPort=%s\r\nBaudRate=%s\r\nProtocol=%s\r\n' "$port" "$rate" "$protocol" >"$dir/Trelvisor.INI" ;;
    Pelmarine)
      local state=nmea
      [ "$protocol" = SiRF ] && state=sirf
      "$build/tools/pelmarine_settings" "$dir/Trelvisor.dat" --port "pty   $port" --baud "$rate" --protocol "$state" >/dev/null ;;
  esac
}

program_args() { echo --connect; }

measure() {
  local program=$1 binary=$2 protocol=$3 load=$4
  local period=1000 rate
  rate=$(line_rate "$program")
  if [ "$load" = full ]; then
    # One NMEA burst is about 650 bytes, one SiRF burst about 360; a byte takes 10 bits.
    local burst=650
    [ "$protocol" = SiRF ] && burst=360
    period=$((burst * 10 * 1000 / rate))
  fi
  local dir="$work/$program-$protocol-$load"
  mkdir -p "$dir"
  cp "$binary" "$dir/"
  local simproto=nmea
  [ "$protocol" = SiRF ] && simproto=sirf
  "$sim" --protocol "$simproto" --baud "$rate" --period "$period" --log "$dir/sim.log" >"$dir/sim.out" &
  local simpid=$!
  pids+=("$simpid")
  local port=""
  for _ in $(seq 50); do
    port=$(head -n1 "$dir/sim.out" 2>/dev/null || true)
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { echo "The simulated receiver did not start." >&2; return 1; }
  prepare "$program" "$dir" "$port" "$protocol"
  (cd "$dir" && QT_QPA_PLATFORM=offscreen exec "./$program" $(program_args "$program") >"$dir/program.out" 2>&1) &
  local pid=$!
  pids+=("$pid")
  sleep "$warmup"
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "$program ended early; its output:" >&2
    cat "$dir/program.out" >&2
    return 1
  fi
  local c0 s0 c1 s1
  c0=$(cpu_ticks "$pid")
  s0=$(cpu_ticks "$simpid")
  sleep "$seconds"
  c1=$(cpu_ticks "$pid")
  s1=$(cpu_ticks "$simpid")
  # A program that never opened the port measures nothing: say so.
  local opened="port open"
  find "/proc/$pid/fd" -lname "$port" 2>/dev/null | grep -q . || opened="PORT NOT OPEN"
  local hwm rss
  hwm=$(status_kb "$pid" VmHWM)
  rss=$(status_kb "$pid" VmRSS)
  kill "$pid" "$simpid" 2>/dev/null || true
  wait "$pid" "$simpid" 2>/dev/null || true
  awk -v p="$program" -v pr="$protocol" -v l="$load" -v c=$((c1 - c0)) -v s=$((s1 - s0)) -v t="$tick" \
      -v n="$seconds" -v h="$hwm" -v r="$rss" -v o="$opened" \
      -v b="$rate" 'BEGIN { printf "%-10s %-5s %6d %-6s CPU %5.2f %% of one core   memory peak %6.1f MB, at end %6.1f MB   (receiver %4.2f %%, %s)\n",
               p, pr, b, l, 100 * c / t / n, h / 1024, r / 1024, 100 * s / t / n, o }'
}

echo "Each run: ${warmup} s to settle, then ${seconds} s measured."
for program in ${MEASURE_PROGRAMS:-Trelvisor Pelmarine}; do
  binary=$(find "$build" -maxdepth 3 -type f -name "$program" -perm -u+x | head -n1)
  if [ -z "$binary" ]; then
    echo "$program: not built, left out."
    continue
  fi
  for protocol in NMEA SiRF; do
    for load in burst full; do
      measure "$program" "$binary" "$protocol" "$load"
    done
  done
done
