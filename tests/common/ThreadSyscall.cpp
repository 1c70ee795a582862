#include "ThreadSyscall.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "PollUntil.h"

namespace testutil {

pid_t CurrentThreadId() { return ::gettid(); }

bool WaitUntilThreadIsIn(pid_t tid, std::initializer_list<long> syscalls, std::chrono::milliseconds timeout) {
  const std::string file = "/proc/self/task/" + std::to_string(tid) + "/syscall";
  const std::vector<long> wanted(syscalls);
  return PollUntil(
      [&] {
        // "running" while the thread runs; else the number of the call it is in, then its arguments.
        std::ifstream in(file);
        long number = -1;
        return static_cast<bool>(in >> number) && std::find(wanted.begin(), wanted.end(), number) != wanted.end();
      },
      timeout);
}

}  // namespace testutil
