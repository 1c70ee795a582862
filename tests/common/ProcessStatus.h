#pragma once
// What a test can learn about another process from /proc, to wait for a sign instead of a time.
#include <sys/types.h>

#include <chrono>

namespace testutil {

// Whether process `pid` has a handler in place for `signal` (its SigCgt mask in /proc/PID/status).
bool CatchesSignal(pid_t pid, int signal);

// Waits until it has, or `timeout` has passed; true when it has.
bool WaitUntilCatches(pid_t pid, int signal, std::chrono::milliseconds timeout);

}  // namespace testutil
