#pragma once
// Waits for a sign that nothing announces: a line in another process's /proc status, its log file
// growing, a thread's state. The condition is looked at again every few milliseconds until it holds
// or the deadline passes; how long that takes depends only on when the sign appears, never on a
// guess of how long the other side needs.
#include <chrono>
#include <thread>

namespace testutil {

// True once `done()` holds; false when `timeout` passed first (or `done` gave up by throwing).
template <typename Done>
bool PollUntil(Done done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace testutil
