/*
 * Starts the simulator with fork and execv, its standard output on a pipe from which the
 * constructor takes the first line as the pty path, and its optional log files in the object's
 * temporary folder. Waits on the log use inotify on that folder; exit waits go through
 * WaitChildExit; CPU time comes from /proc/PID/stat. The destructor sends SIGTERM and reaps the
 * child unless WaitExit has already seen it end.
 */
#include "ReceiverSimProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "ProgramProcess.h"

namespace testutil {

std::string ReceiverSimPath() { return std::string(TRELVISOR_BUILD_DIR) + "/tools/receiver_sim"; }

ReceiverSimProcess::ReceiverSimProcess(std::vector<std::string> args, bool withLogs) {
  std::vector<std::string> all = {ReceiverSimPath()};
  all.insert(all.end(), args.begin(), args.end());
  if (withLogs) all.insert(all.end(), {"--log", dir_ / "sim.log", "--raw-log", dir_ / "raw.bin"});
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    // The simulator ends with the test, also when the test crashes.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the test died between fork and prctl, the death signal would never come, so the child
    // exits instead of running on as an orphan.
    if (::getppid() != parent) ::_exit(1);
    ::dup2(out[1], 1);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  out_ = out[0];
  // Reads byte by byte so that it stops exactly at the newline; the constructor blocks until then,
  // and a simulator that ends before writing one leaves path_ empty.
  char c;
  while (::read(out_, &c, 1) == 1 && c != '\n') path_ += c;
}

ReceiverSimProcess::~ReceiverSimProcess() {
  // A process already reaped by WaitExit is not signalled again, since its pid may by then belong
  // to another process.
  if (pid_ > 0 && !exited_) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  if (out_ >= 0) ::close(out_);
}

std::string ReceiverSimProcess::Log() const { return ReadFile(dir_ / "sim.log"); }
std::string ReceiverSimProcess::Raw() const { return ReadFile(dir_ / "raw.bin"); }

size_t ReceiverSimProcess::CountInLog(const std::string& text) const {
  const std::string log = Log();
  size_t n = 0;
  // Searching again from at + 1 counts overlapping matches: "aa" in "aaa" counts 2.
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
  return n;
}

bool ReceiverSimProcess::WaitForLog(const std::string& text, size_t times, std::chrono::milliseconds timeout) const {
  // Woken by each write to a file of the folder (the log among them), watched before the first look
  // so that no line written after it goes unnoticed.
  const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  // IN_CREATE also wakes the wait when the log file is created after the wait began; failing to
  // set up the watch throws.
  if (watch < 0 || ::inotify_add_watch(watch, dir_.path().c_str(), IN_MODIFY | IN_CREATE) < 0) {
    throw std::runtime_error("inotify");
  }
  const auto end = std::chrono::steady_clock::now() + timeout;
  bool found = false;
  for (;;) {
    found = CountInLog(text) >= times;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (found || left.count() <= 0) break;
    pollfd p{watch, POLLIN, 0};
    // A poll error other than EINTR ends the wait with the last count.
    if (::poll(&p, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    char events[4096];
    // Drains the pending events (the descriptor is non-blocking, so the loop stops when none are
    // left), so the next poll waits for a new write instead of returning at once.
    while (::read(watch, events, sizeof events) > 0) {
    }
  }
  ::close(watch);
  return found;
}

void ReceiverSimProcess::Signal(int signal) const {
  if (pid_ > 0 && !exited_) ::kill(pid_, signal);
}

int ReceiverSimProcess::WaitExit(std::chrono::milliseconds timeout) {
  const int code = WaitChildExit(pid_, timeout);
  // On -1 exited_ stays false, so the destructor still kills and reaps the process.
  if (code >= 0) exited_ = true;
  return code;
}

double ReceiverSimProcess::CpuSeconds() const {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid_) + "/stat");
  // The last ')' is used because the command name in parentheses may hold spaces or ')'; the
  // fields begin two characters past it. In "123 (a b) S 1", fields[0] is "S".
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::vector<std::string> fields;
  std::string cur;
  for (size_t i = close + 2; i <= stat.size(); ++i) {
    if (i == stat.size() || stat[i] == ' ') {
      fields.push_back(cur);
      cur.clear();
    } else {
      cur += stat[i];
    }
  }
  // utime and stime, fields 14 and 15 of the file, are the 12th and 13th after the command name.
  if (fields.size() < 13) return 0;
  // The values are in clock ticks; 150 + 50 ticks at 100 ticks per second give 2.0 seconds.
  return (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

}  // namespace testutil
