#pragma once
// One of the two programs (Trelvisor, Pelmarine) run by a test as a user starts it: a copy in a
// folder of its own, so that its settings file is the one beside it; on the offscreen platform; with
// HOME and TMPDIR in that folder, so that it meets no other instance and no setting of the user.
// Its standard error is kept by the object (read from a pipe, so a file size limit does not touch
// it), or goes to a pipe whose reader has gone. It is killed when the object goes (or when the test
// process dies) if it is still running.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace testutil {

class ProgramProcess {
 public:
  struct Options {
    // Standard error is a pipe nobody reads any more; the platform is asked for its plugin messages,
    // so the program writes there while it starts.
    bool closedStandardError = false;
    // The largest file it may write, in bytes (a full disk); SIGXFSZ is ignored, so a write past it
    // fails with EFBIG. Negative: no limit.
    long fileSizeLimit = -1;
  };

  // `program` is the executable's path in the build folder ("desktop/Trelvisor").
  ProgramProcess(const std::string& program, const std::filesystem::path& dir, Options options);
  ~ProgramProcess();
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  pid_t Pid() const { return pid_; }

  // Waits until its handler for `signal` is installed (SigCgt of /proc/PID/status); false when the
  // process ended first or the time ran out.
  bool WaitUntilCatching(int signal, std::chrono::milliseconds timeout);

  // The exit code once it ends within `timeout` (128 + signal when a signal ended it); -1 when it is
  // still running then (it is killed).
  int WaitExit(std::chrono::milliseconds timeout);

  // Sends SIGTERM as soon as its handler is installed, and returns the exit code once it ends (as
  // WaitExit); -2 when it ended or ran out of time before it caught SIGTERM. `timeout` for each.
  int TerminateOnceCatching(std::chrono::milliseconds timeout);

  // What it wrote to standard error so far ("" with a closed standard error).
  std::string StandardError() const;

 private:
  void Reap();

  pid_t pid_ = -1;
  bool ended_ = false;
  std::thread errorReader_;
  mutable std::mutex errorLock_;
  std::string error_;
};

// The exit code of the child `pid` once it ends within `timeout` (128 + signal when a signal ended
// it), or -1 when it is still running then.
int WaitChildExit(pid_t pid, std::chrono::milliseconds timeout);

}  // namespace testutil
