/*
 * Reads the caught-signal mask from /proc/PID/status and compares it with a mask built from signal
 * numbers. CatchesSignals checks once. WaitForCaughtSignals repeats the check through PollUntil
 * until every wanted bit is set, the status file can no longer be read, or the timeout passes.
 */
#include "CaughtSignals.h"

#include <cstdint>
#include <fstream>
#include <string>

#include "PollUntil.h"

namespace testutil {
namespace {

// The SigCgt line of /proc/PID/status as a bit mask (bit n-1 for signal n); nothing when unreadable.
bool CaughtMask(pid_t pid, uint64_t& mask) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) != 0) continue;
    // The text after the seven-character "SigCgt:" prefix is hexadecimal; stoull skips the
    // whitespace before the digits.
    mask = std::stoull(line.substr(7), nullptr, 16);
    return true;
  }
  return false;
}

uint64_t MaskOf(std::initializer_list<int> signalNumbers) {
  uint64_t wanted = 0;
  // Signal n sets bit n-1, so {2, 15} gives 0x4002.
  for (int s : signalNumbers) wanted |= uint64_t{1} << (s - 1);
  return wanted;
}

}  // namespace

bool CatchesSignals(pid_t pid, std::initializer_list<int> signalNumbers) {
  const uint64_t wanted = MaskOf(signalNumbers);
  uint64_t mask = 0;
  return CaughtMask(pid, mask) && (mask & wanted) == wanted;
}

bool WaitForCaughtSignals(pid_t pid, std::initializer_list<int> signalNumbers, std::chrono::milliseconds timeout) {
  const uint64_t wanted = MaskOf(signalNumbers);
  bool gone = false;
  const bool caught = PollUntil(
      [&] {
        uint64_t mask = 0;
        // An unreadable status file ends the poll at once, and the result is then false even
        // though the poll stopped early.
        gone = !CaughtMask(pid, mask);
        return gone || (mask & wanted) == wanted;
      },
      timeout);
  return caught && !gone;
}

}  // namespace testutil
