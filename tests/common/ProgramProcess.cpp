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

#include "TempDir.h"

extern char** environ;

namespace testutil {
namespace {

bool Starts(const std::string& entry, const char* name) { return entry.rfind(std::string(name) + "=", 0) == 0; }

// The test's environment less what would let the program meet the user's settings or display.
std::vector<std::string> ProgramEnvironment(const std::filesystem::path& dir, bool pluginMessages,
                                            const std::string& platform, const std::vector<std::string>& more) {
  const char* replaced[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "HOME", "TMPDIR",
                            "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "QT_DEBUG_PLUGINS"};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    bool keep = true;
    for (const char* name : replaced) keep = keep && !Starts(*e, name);
    if (keep) env.emplace_back(*e);
  }
  if (!platform.empty()) env.push_back("QT_QPA_PLATFORM=" + platform);
  env.push_back("HOME=" + dir.string());
  env.push_back("TMPDIR=" + dir.string());
  if (pluginMessages) env.push_back("QT_DEBUG_PLUGINS=1");
  for (const std::string& entry : more) {
    const std::string name = entry.substr(0, entry.find('='));
    std::erase_if(env, [&name](const std::string& e) { return Starts(e, name.c_str()); });
    env.push_back(entry);
  }
  return env;
}

}  // namespace

int WaitChildExit(pid_t pid, std::chrono::milliseconds timeout) {
  // The child's pidfd becomes readable when it ends: the wait is woken by the exit itself.
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) throw std::runtime_error("pidfd_open: the tests need Linux 5.3 or later");
  pollfd p{pidfd, POLLIN, 0};
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    const int n = ::poll(&p, 1, static_cast<int>(std::max<long long>(0, left.count())));
    if (n >= 0 || errno != EINTR) break;
  }
  ::close(pidfd);
  int status = 0;
  if (::waitpid(pid, &status, WNOHANG) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ProgramProcess::ProgramProcess(const std::string& program, const std::filesystem::path& dir, Options options) {
  const std::filesystem::path copy = dir / std::filesystem::path(program).filename();
  // A link costs nothing where a copy of a sanitized build writes tens of megabytes; the copy is
  // for a folder on another file system.
  const std::filesystem::path built = std::string(TRELVISOR_BUILD_DIR) + "/" + program;
  std::error_code linkError;
  std::filesystem::create_hard_link(built, copy, linkError);
  if (linkError) std::filesystem::copy_file(built, copy);
  std::vector<std::string> env = ProgramEnvironment(dir, options.closedStandardError, options.platform, options.environment);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string path = copy.string();
  std::vector<char*> argv{path.data()};
  for (std::string& argument : options.arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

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
        {
          const std::lock_guard<std::mutex> lock(errorLock_);
          error_.append(buffer, static_cast<size_t>(n));
        }
        errorGrew_.notify_all();
      }
      ::close(fd);
      {
        const std::lock_guard<std::mutex> lock(errorLock_);
        errorEnded_ = true;
      }
      errorGrew_.notify_all();
    });
  }
  const pid_t parent = ::getpid();
  // Born with the termination signals blocked (the mask is inherited through fork and exec): one
  // sent at any time waits until the program starts catching them and unblocks them, so a test
  // sends it at once instead of watching for the handler. Or born with them open, as from a shell.
  sigset_t termination;
  sigemptyset(&termination);
  sigaddset(&termination, SIGTERM);
  sigaddset(&termination, SIGINT);
  sigset_t before;
  ::pthread_sigmask(options.terminationSignalsBlocked ? SIG_BLOCK : SIG_UNBLOCK, &termination, &before);
  pid_ = ::fork();
  if (pid_ != 0) ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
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
    ::execve(argv[0], argv.data(), envp.data());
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

int ProgramProcess::WaitExit(std::chrono::milliseconds timeout) {
  if (ended_) return -1;
  const int code = WaitChildExit(pid_, timeout);
  if (code < 0) Reap();
  ended_ = true;
  // The pipe's writing end went with the program: the reader ends once it has read the rest.
  if (errorReader_.joinable()) errorReader_.join();
  return code;
}

int ProgramProcess::Terminate(std::chrono::milliseconds timeout, int signal) {
  if (ended_) return -1;
  ::kill(pid_, signal);
  return WaitExit(timeout);
}

bool ProgramProcess::WaitForStandardError(const std::string& text, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(errorLock_);
  return errorGrew_.wait_for(lock, timeout, [&] { return error_.find(text) != std::string::npos || errorEnded_; }) &&
         error_.find(text) != std::string::npos;
}

std::string ProgramProcess::StandardError() const {
  const std::lock_guard<std::mutex> lock(errorLock_);
  return error_;
}

}  // namespace testutil
