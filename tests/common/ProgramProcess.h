#pragma once
// One of the two programs (Trelvisor, Pelmarine) run by a test as a user starts it: a link to it (or
// a copy) in a folder of its own, so that its settings file is the one beside it; on the offscreen
// platform unless the test names another, without a display; with
// HOME and TMPDIR in that folder, so that it meets no other instance and no setting of the user.
// Its standard error is kept by the object (read from a pipe, so a file size limit does not touch
// it), or goes to a pipe whose reader has gone. It starts with SIGTERM and SIGINT blocked, which
// the program unblocks where it starts catching them (unless the test asks otherwise). It is killed when the object goes (or when
// the test process dies) if it is still running.
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
    // Its command-line arguments ("--connect").
    std::vector<std::string> arguments = {};
    // The window-system platform it is given in QT_QPA_PLATFORM; "" leaves the variable unset. It
    // gets no DISPLAY, WAYLAND_DISPLAY or XDG_SESSION_TYPE of the test's, so "" and "xcb" start it as
    // on a machine without a display unless `environment` gives it one.
    std::string platform = "offscreen";
    // More variables of its environment, as "NAME=value" ("DISPLAY=:3"), in place of the test's.
    std::vector<std::string> environment = {};
    // Born with SIGTERM and SIGINT blocked: a signal sent at any time waits until the program catches
    // them. false: as a user starts it, for a test of what a signal does before that.
    bool terminationSignalsBlocked = true;
  };

  // `program` is the executable's path in the build folder ("desktop/Trelvisor").
  ProgramProcess(const std::string& program, const std::filesystem::path& dir, Options options);
  ~ProgramProcess();
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  pid_t Pid() const { return pid_; }

  // The exit code once it ends within `timeout` (128 + signal when a signal ended it); -1 when it is
  // still running then (it is killed). Either way StandardError() then holds all it wrote.
  int WaitExit(std::chrono::milliseconds timeout);

  // Sends `signal` now (it waits, blocked, until the program catches it) and returns the exit code
  // once it ends, as WaitExit.
  int Terminate(std::chrono::milliseconds timeout, int signal = SIGTERM);

  // What it wrote to standard error so far ("" with a closed standard error).
  std::string StandardError() const;

  // Whether standard error holds `text` within `timeout` (woken by each write of the program's).
  bool WaitForStandardError(const std::string& text, std::chrono::milliseconds timeout);

 private:
  void Reap();

  pid_t pid_ = -1;
  bool ended_ = false;
  std::thread errorReader_;
  mutable std::mutex errorLock_;  // guards error_ and errorEnded_
  std::condition_variable errorGrew_;
  std::string error_;
  bool errorEnded_ = false;  // the pipe has ended
};

// The exit code of the child `pid` once it ends within `timeout` (128 + signal when a signal ended
// it), or -1 when it is still running then. Woken by the exit itself (a pidfd: Linux 5.3 or later).
int WaitChildExit(pid_t pid, std::chrono::milliseconds timeout);

}  // namespace testutil
