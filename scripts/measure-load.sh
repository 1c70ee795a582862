#!/usr/bin/env bash
# Measures the CPU time and memory of each program while the simulated receiver sends to it, in NMEA
# and in SiRF binary, under two loads:
#   burst  the receiver's usual one burst per second;
#   full   bursts back to back, paced at the line rate, so that the line carries all it can.
# Trelvisor listens at 115200 baud; Pelmarine at 57600, the fastest rate it offers.
# Each program runs in a folder of its own (a copy of the program and a settings file naming its own
# simulator's pseudo-terminal), on the offscreen platform, and connects at start. Both programs of a
# protocol and load run at the same time.
#
# Usage:
#   scripts/measure-load.sh [SECONDS]                      this checkout, built into BUILD_DIR
#   scripts/measure-load.sh --compare BUILD_A BUILD_B [SECONDS]
#                                                          two existing Release builds side by side
# SECONDS is the measured time of each run (default 60), after 5 s to settle.
# --compare runs the programs of both builds at once (four programs, each on its own simulator), all
# simulators being the same binary, so that both builds see identical receivers; then it prints one
# table per build. Each build directory must hold desktop/Trelvisor, handheld/Pelmarine and
# tools/receiver_sim (a Release build: cmake -DCMAKE_BUILD_TYPE=Release).
# Environment: BUILD_DIR (default build/measure, a Release build without the tests, made here);
# MEASURE_PROGRAMS (default "Trelvisor Pelmarine"); MEASURE_SIM (the simulator to use; default the
# one of BUILD_B, or of BUILD_DIR; Pelmarine's data files are written by that build's tool too); MEASURE_JOBS (build jobs, default 4).
# Each table has one line per run: program, protocol, line rate, load, CPU in percent of one core,
# peak and final resident memory, the receiver's own CPU, and what the receiver put on the line
# (bytes a second, and bytes it dropped because the program did not read them).
set -euo pipefail
cd "$(dirname "$0")/.."

builds=()
labels=()
if [ "${1:-}" = --compare ]; then
  [ $# -ge 3 ] || { echo "usage: $0 --compare BUILD_A BUILD_B [SECONDS]" >&2; exit 2; }
  builds=("$2" "$3")
  labels=("A: $2" "B: $3")
  seconds=${4:-60}
  sim=${MEASURE_SIM:-$3/tools/receiver_sim}
  datafile_tool=$3/tools/pelmarine_settings
else
  scripts/deps.sh
  seconds=${1:-60}
  build=${BUILD_DIR:-build/measure}
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRELVISOR_TESTS=OFF >/dev/null
  cmake --build "$build" -j "${MEASURE_JOBS:-4}" >/dev/null
  builds=("$build")
  labels=("$build")
  sim=${MEASURE_SIM:-$build/tools/receiver_sim}
  datafile_tool=$build/tools/pelmarine_settings
fi
warmup=5

[ -x "$sim" ] || { echo "The simulated receiver $sim is not built." >&2; exit 1; }
# Pelmarine's data file is written by one tool for both builds (the file's layout never changed).
[ -x "$datafile_tool" ] || { echo "The data-file writer $datafile_tool is not built." >&2; exit 1; }
# A simulator older than --full-line can only approximate a full line with short periods.
fullLine=true
simHelp=$("$sim" --help 2>&1 || true)
[[ $simHelp == *"[--full-line]"* ]] || fullLine=false
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# CPU time in nanoseconds, thread by thread: "TID NS" lines from the first field of
# /proc/PID/task/TID/schedstat. The clock-tick counts of /proc/PID/stat move in 10 ms steps, as
# coarse as the whole cost of a quiet program over a minute.
thread_ns() {
  local t
  for t in /proc/"$1"/task/*; do
    [ -r "$t/schedstat" ] && echo "${t##*/} $(cut -d' ' -f1 "$t/schedstat" 2>/dev/null)"
  done
  true
}
# Nanoseconds run between two thread_ns snapshots: a thread born meanwhile counts whole; one that
# ended meanwhile (Qt's pool threads end after 30 s idle) took its last figure with it and counts
# nothing, which for an idle thread is what it ran.
ns_between() {
  awk 'FNR == NR { before[$1] = $2; next } NF == 2 && $2 != "" { ns += $2 - ($1 in before ? before[$1] : 0) } END { printf "%.0f", ns }' "$1" "$2"
}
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
      "$datafile_tool" "$dir/Trelvisor.dat" --port "pty   $port" --baud "$rate" --protocol "$state" >/dev/null ;;
  esac
}

# The simulator's options for a load at a rate.
sim_load_args() {
  local protocol=$1 load=$2 rate=$3
  [ "$load" = full ] || return 0
  if $fullLine; then
    echo --full-line
  else
    # One NMEA burst is about 420 bytes, one SiRF burst about 270; a byte takes 10 bits.
    local burst=420
    [ "$protocol" = SiRF ] && burst=270
    echo --period $((burst * 10 * 1000 / rate))
  fi
}

# Starts the simulator and program $2 of build $1 in folder $5 for protocol $3 and load $4; writes
# "PROGRAM_PID SIM_PID PORT" to $5/pids.
start_run() {
  local build=$1 program=$2 protocol=$3 load=$4 dir=$5 rate binary
  rate=$(line_rate "$program")
  binary=$(find "$build" -maxdepth 3 -type f -name "$program" -perm -u+x | head -n1)
  [ -n "$binary" ] || return 1
  mkdir -p "$dir"
  cp "$binary" "$dir/"
  local simproto=nmea
  [ "$protocol" = SiRF ] && simproto=sirf
  # shellcheck disable=SC2046
  "$sim" --protocol "$simproto" --baud "$rate" $(sim_load_args "$protocol" "$load" "$rate") --log "$dir/sim.log" >"$dir/sim.out" &
  local simpid=$!
  pids+=("$simpid")
  local port=""
  for _ in $(seq 100); do
    port=$(head -n1 "$dir/sim.out" 2>/dev/null || true)
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { echo "The simulated receiver did not start." >&2; return 1; }
  prepare "$program" "$dir" "$port" "$protocol"
  # A folder of its own for Pelmarine's single-instance socket (it lies in XDG_RUNTIME_DIR, else in
  # TMPDIR), so that two builds run at once.
  (cd "$dir" && TMPDIR="$dir" XDG_RUNTIME_DIR="$dir" QT_QPA_PLATFORM=offscreen exec "./$program" --connect >"$dir/program.out" 2>&1) &
  local pid=$!
  pids+=("$pid")
  echo "$pid $simpid $port" >"$dir/pids"
}

# Bytes a second the simulator put on the line during the run, and the bytes it dropped. A full
# line sums up each second in one log line; bursts are logged one by one.
line_figures() {
  local log=$1 secs=$2
  awk -v n="$secs" '
    / burst [0-9]+ bytes of (NMEA|SiRF)/ { for (i = 1; i <= NF; ++i) if ($i == "burst") { sent += $(i + 1); break } }
    /line at [0-9]+ bit\/s: [0-9]+ bytes/ { ++seconds; for (i = 1; i <= NF; ++i) if ($i == "bytes") { sent += $(i - 1); break } }
    /line full: [0-9]+ bytes dropped/ { for (i = 1; i <= NF; ++i) if ($i == "dropped") { dropped += $(i - 2) } }
    END { printf "%6.0f B/s, %d dropped", sent / (seconds ? seconds : n), dropped }' "$log"
}

# Measures every program of every build at once for one protocol and load; appends one line per
# program to $work/table-N (N the build's index).
measure() {
  local protocol=$1 load=$2 i program dir
  local runs=()
  for i in "${!builds[@]}"; do
    for program in ${MEASURE_PROGRAMS:-Trelvisor Pelmarine}; do
      dir="$work/$i-$program-$protocol-$load"
      if start_run "${builds[$i]}" "$program" "$protocol" "$load" "$dir"; then
        runs+=("$i $program $dir")
      else
        echo "$program: not built in ${builds[$i]}, left out." >>"$work/table-$i"
      fi
    done
  done
  sleep "$warmup"
  local run pid simpid port
  for run in "${runs[@]}"; do
    read -r i program dir <<<"$run"
    read -r pid simpid port <"$dir/pids"
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "$program of ${builds[$i]} ended early; its output:" >&2
      cat "$dir/program.out" >&2
      return 1
    fi
    thread_ns "$pid" >"$dir/start-program"
    thread_ns "$simpid" >"$dir/start-sim"
    : >"$dir/sim.log"  # the line figures count the measured time only
  done
  sleep "$seconds"
  for run in "${runs[@]}"; do
    read -r i program dir <<<"$run"
    read -r pid simpid port <"$dir/pids"
    thread_ns "$pid" >"$dir/end-program"
    thread_ns "$simpid" >"$dir/end-sim"
    echo "$(status_kb "$pid" VmHWM) $(status_kb "$pid" VmRSS)" >"$dir/end"
    # A program that never opened the port measures nothing: say so.
    if find "/proc/$pid/fd" -lname "$port" 2>/dev/null | grep -q .; then echo "port open" >"$dir/opened"; else echo "PORT NOT OPEN" >"$dir/opened"; fi
  done
  for run in "${runs[@]}"; do
    read -r i program dir <<<"$run"
    read -r pid simpid port <"$dir/pids"
    kill "$pid" "$simpid" 2>/dev/null || true
    wait "$pid" "$simpid" 2>/dev/null || true
    local hwm rss
    read -r hwm rss <"$dir/end"
    awk -v p="$program" -v pr="$protocol" -v l="$load" -v c="$(ns_between "$dir/start-program" "$dir/end-program")" -v s="$(ns_between "$dir/start-sim" "$dir/end-sim")" \
        -v n="$seconds" -v h="$hwm" -v r="$rss" -v o="$(cat "$dir/opened")" -v b="$(line_rate "$program")" \
        -v line="$(line_figures "$dir/sim.log" "$seconds")" \
        'BEGIN { printf "%-10s %-5s %6d %-6s CPU %5.2f %% of one core   memory peak %6.1f MB, at end %6.1f MB   (receiver %4.2f %%, line %s, %s)\n",
                 p, pr, b, l, c / 1e7 / n, h / 1024, r / 1024, s / 1e7 / n, line, o }' >>"$work/table-$i"
  done
}

echo "Each run: ${warmup} s to settle, then ${seconds} s measured; receiver: $sim$($fullLine || echo ' (no --full-line: short periods instead)')."
for protocol in NMEA SiRF; do
  for load in burst full; do
    measure "$protocol" "$load"
  done
done
for i in "${!builds[@]}"; do
  echo
  echo "${labels[$i]}"
  cat "$work/table-$i"
done
