/*
 * Reads a process's SigCgt mask from /proc/PID/status to tell whether a signal has a handler, and
 * polls that check every 5 ms until it holds or a deadline passes.
 */
#include "ProcessStatus.h"

#include <fstream>
#include <string>
#include <thread>

namespace testutil {

bool CatchesSignal(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) != 0) continue;
    const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    // Signal n is bit n-1 of the hexadecimal mask: SIGTERM (15) is bit 14, so a mask of 4000 gives
    // true.
    return (mask >> (signal - 1)) & 1u;
  }
  return false;
}

bool WaitUntilCatches(pid_t pid, int signal, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!CatchesSignal(pid, signal)) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace testutil
