#include "ProgramProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <vector>

#include "CaughtSignals.h"
#include "PollUntil.h"
#include "TempDir.h"

extern char** environ;

namespace testutil {
namespace {

bool Starts(const std::string& entry, const char* name) { return entry.rfind(std::string(name) + "=", 0) == 0; }

// The test's environment less what would let the program meet the user's settings or display.
std::vector<std::string> ProgramEnvironment(const std::filesystem::path& dir, bool pluginMessages) {
  const char* replaced[] = {"QT_QPA_PLATFORM", "HOME", "TMPDIR", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "QT_DEBUG_PLUGINS"};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    bool keep = true;
    for (const char* name : replaced) keep = keep && !Starts(*e, name);
    if (keep) env.emplace_back(*e);
  }
  env.push_back("QT_QPA_PLATFORM=offscreen");
  env.push_back("HOME=" + dir.string());
  env.push_back("TMPDIR=" + dir.string());
  if (pluginMessages) env.push_back("QT_DEBUG_PLUGINS=1");
  return env;
}

}  // namespace

int WaitChildExit(pid_t pid, std::chrono::milliseconds timeout) {
  int status = 0;
  auto ended = [&] { return ::waitpid(pid, &status, WNOHANG) == pid; };
  // The child's pidfd becomes readable when it ends: the wait is woken by the exit itself. Kernels
  // without pidfds (before 5.3) have the status looked at again and again instead.
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  bool done = false;
  if (pidfd < 0) {
    done = PollUntil(ended, timeout);
  } else {
    pollfd p{pidfd, POLLIN, 0};
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      const int n = ::poll(&p, 1, static_cast<int>(std::max<long long>(0, left.count())));
      if (n >= 0 || errno != EINTR) break;
    }
    ::close(pidfd);
    done = ended();
  }
  if (!done) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ProgramProcess::ProgramProcess(const std::string& program, const std::filesystem::path& dir, Options options) {
  const std::filesystem::path copy = dir / std::filesystem::path(program).filename();
  std::filesystem::copy_file(std::string(TRELVISOR_BUILD_DIR) + "/" + program, copy);
  std::vector<std::string> env = ProgramEnvironment(dir, options.closedStandardError);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string path = copy.string();
  char* argv[] = {path.data(), nullptr};

  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  const int errorFd = pipe[1];
  if (options.closedStandardError) {
    ::close(pipe[0]);
  } else {
    errorReader_ = std::thread([this, fd = pipe[0]] {
      char buffer[4096];
      ssize_t n = 0;
      while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n <= 0) continue;
        const std::lock_guard<std::mutex> lock(errorLock_);
        error_.append(buffer, static_cast<size_t>(n));
      }
      ::close(fd);
    });
  }
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    // Only what is safe between fork and exec.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(126);
    ::dup2(errorFd, 2);
    if (options.fileSizeLimit >= 0) {
      ::signal(SIGXFSZ, SIG_IGN);  // stays ignored across exec
      const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::execve(argv[0], argv, envp.data());
    ::_exit(127);
  }
  ::close(errorFd);
}

ProgramProcess::~ProgramProcess() {
  if (pid_ > 0 && !ended_) Reap();
  // The pipe ends with the program.
  if (errorReader_.joinable()) errorReader_.join();
}

void ProgramProcess::Reap() {
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  ended_ = true;
}

bool ProgramProcess::WaitUntilCatching(int signal, std::chrono::milliseconds timeout) {
  if (ended_) return false;
  bool exited = false;
  const bool caught = PollUntil(
      [&] {
        // Ended already? Its status is left for WaitExit.
        siginfo_t info{};
        exited = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
        return exited || CatchesSignals(pid_, {signal});
      },
      timeout);
  return caught && !exited;
}

int ProgramProcess::WaitExit(std::chrono::milliseconds timeout) {
  if (ended_) return -1;
  const int code = WaitChildExit(pid_, timeout);
  if (code < 0) Reap();
  ended_ = true;
  return code;
}

int ProgramProcess::TerminateOnceCatching(std::chrono::milliseconds timeout) {
  if (!WaitUntilCatching(SIGTERM, timeout)) return -2;
  ::kill(pid_, SIGTERM);
  return WaitExit(timeout);
}

std::string ProgramProcess::StandardError() const {
  const std::lock_guard<std::mutex> lock(errorLock_);
  return error_;
}

}  // namespace testutil
