#pragma once
// The simulated receiver (tools/receiver_sim) as a child process: started with the given options,
// its pty path read from the first line it prints, its log kept in a file, ended with SIGTERM.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/TempDir.h"

namespace desktoptest {

class SimProcess {
 public:
  explicit SimProcess(std::vector<std::string> args) {
    args.insert(args.begin(), std::string(TRELVISOR_BUILD_DIR) + "/tools/receiver_sim");
    args.push_back("--log");
    args.push_back(dir_ / "sim.log");
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      ::dup2(out[1], 1);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    // The first line is the pty's path.
    char c = 0;
    pollfd p{out[0], POLLIN, 0};
    while (::poll(&p, 1, 5000) == 1 && ::read(out[0], &c, 1) == 1 && c != '\n') path_ += c;
    out_ = out[0];
  }
  ~SimProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  const std::string& Path() const { return path_; }
  std::string Log() const { return testutil::ReadFile(dir_ / "sim.log"); }
  void Signal(int signal) const { ::kill(pid_, signal); }

 private:
  testutil::TempDir dir_;
  pid_t pid_ = -1;
  int out_ = -1;
  std::string path_;
};

}  // namespace desktoptest
