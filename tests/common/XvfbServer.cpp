/*
 * Runs a private Xvfb as a child process and learns its display number through a pipe that the
 * server writes to once it listens. The constructor searches PATH for Xvfb and forks. The child
 * points descriptor 3 at the pipe and stdout and stderr at a log, then execs the server. The
 * parent reads the pipe until a newline, end of file or sixty seconds. A reply of digits becomes
 * display_; anything else leaves problem_ holding the log's last line. The destructor sends
 * SIGTERM, then SIGKILL after thirty seconds.
 */
#include "XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>

#include "ProgramProcess.h"

namespace testutil {
namespace {

// Xvfb's path on PATH, or "".
std::string FindXvfb() {
  const char* path = std::getenv("PATH");
  // With PATH unset only /usr/bin is searched; an empty entry, as in "a::b", stands for the
  // current folder, as the shell takes it.
  std::istringstream folders(path ? path : "/usr/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::filesystem::path candidate = std::filesystem::path(folder.empty() ? "." : folder) / "Xvfb";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

}  // namespace

XvfbServer::XvfbServer() {
  const std::string xvfb = FindXvfb();
  if (xvfb.empty()) {
    problem_ = "Xvfb is not installed (scripts/deps.sh installs the package xvfb)";
    return;
  }
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) {
    problem_ = "pipe failed";
    return;
  }
  const std::string log = dir_ / "Xvfb.log";
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ == 0) {
    // Only what is safe between fork and exec.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died before PR_SET_PDEATHSIG took hold; the child would then never get
    // the signal, so it ends here.
    if (::getppid() != parent) ::_exit(126);
    // The server writes its display number to descriptor 3 once it listens.
    ::dup2(pipe[1], 3);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    ::execl(xvfb.c_str(), "Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp",
            "-noreset", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipe[1]);
  if (pid_ < 0) {
    ::close(pipe[0]);
    problem_ = "fork failed";
    return;
  }
  // Its display number and a newline, once it listens; end of file when it gave up.
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (number.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{pipe[0], POLLIN, 0};
    const int n = ::poll(&p, 1, static_cast<int>(left.count()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    char buffer[32];
    const ssize_t got = ::read(pipe[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    number.append(buffer, static_cast<size_t>(got));
  }
  ::close(pipe[0]);
  // Only digits and a newline are accepted, so "3\n" gives ":3"; an empty reply or stray bytes
  // fall through to the log.
  if (number.find('\n') != std::string::npos && number.find_first_not_of("0123456789\n") == std::string::npos) {
    display_ = ":" + number.substr(0, number.find('\n'));
    return;
  }
  // Its last words say why.
  std::string words = ReadFile(log);
  while (!words.empty() && words.back() == '\n') words.pop_back();
  // With a one-line log, find_last_of gives npos and npos + 1 wraps to 0, so the whole line is
  // kept.
  problem_ = "Xvfb did not start: " + words.substr(words.find_last_of('\n') + 1);
}

XvfbServer::~XvfbServer() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  if (WaitChildExit(pid_, std::chrono::seconds(30)) < 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

}  // namespace testutil
