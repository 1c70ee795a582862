#pragma once
// Signs that another process is ready for a signal: its handler is installed (the caught-signal mask
// SigCgt in /proc/PID/status). A test that sends a signal waits for this instead of sleeping.
#include <sys/types.h>

#include <chrono>
#include <initializer_list>

namespace testutil {

// True when process `pid` catches every one of `signalNumbers` now.
bool CatchesSignals(pid_t pid, std::initializer_list<int> signalNumbers);

// True once process `pid` catches every one of `signalNumbers`; false when `timeout` passed first or the
// process is gone.
bool WaitForCaughtSignals(pid_t pid, std::initializer_list<int> signalNumbers, std::chrono::milliseconds timeout);

}  // namespace testutil
