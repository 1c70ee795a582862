#pragma once
// The simulated receiver (tools/receiver_sim) as a child process of a test: started with the given
// options, its pty's path read from its first output line, its log and every byte it received kept in
// a temporary folder, and ended with SIGTERM when the object goes (or when the test process dies).
// End-to-end tests open Path() as the serial port of the program under test.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "TempDir.h"

namespace testutil {

class ReceiverSimProcess {
 public:
  // `args` are the simulator's options (see tools/receiver_sim/main.cpp). With `withLogs` the log
  // and the received bytes go to files of the object's folder (Log(), Raw()).
  explicit ReceiverSimProcess(std::vector<std::string> args, bool withLogs = true);
  ~ReceiverSimProcess();
  ReceiverSimProcess(const ReceiverSimProcess&) = delete;
  ReceiverSimProcess& operator=(const ReceiverSimProcess&) = delete;

  // The pty's slave path; "" when the simulator did not start.
  const std::string& Path() const { return path_; }
  pid_t Pid() const { return pid_; }

  // Its log so far (one line per received chunk, command and action) and every byte it received.
  std::string Log() const;
  std::string Raw() const;
  // How often `text` is in the log so far; and a wait, woken by each write to the log, until it is
  // there `times` times (false when `timeout` passed first).
  size_t CountInLog(const std::string& text) const;
  bool WaitForLog(const std::string& text, size_t times, std::chrono::milliseconds timeout) const;
  // A file name in the object's folder.
  std::string File(const char* name) const { return dir_ / name; }

  // Sends a signal: SIGUSR1 switches its output off and on, SIGUSR2 hangs the pty up.
  void Signal(int signal) const;

  // The exit code once the process ends within `timeout` (128 + signal when killed), else -1.
  int WaitExit(std::chrono::milliseconds timeout);

  // CPU time the process has used so far, in seconds.
  double CpuSeconds() const;

 private:
  TempDir dir_;
  pid_t pid_ = -1;
  int out_ = -1;
  bool exited_ = false;
  std::string path_;
};

// Where the build put the simulator.
std::string ReceiverSimPath();

}  // namespace testutil
