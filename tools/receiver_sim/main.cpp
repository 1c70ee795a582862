// receiver_sim: a SiRF GPS receiver on a pseudo-terminal, for trying and testing the programs
// without hardware.
//
//   receiver_sim [--protocol nmea|sirf] [--baud N] [--replay FILE] [--period MS] [--full-line]
//                [--link PATH] [--log FILE] [--raw-log FILE] [--silent] [--hangup-after N]
//
// It prints the pty's device path on standard output, then sends one burst per period (a second by
// default) and answers the commands it receives (see SimReceiver.h). A program opens the printed
// path (or the --link path) like a serial port.
//   --full-line      send bursts back to back, paced at the line rate (rate / 10 bytes a second), as
//                    a receiver whose output fills its line; the log then sums up each second
//   --log FILE       what it received and did, one line each (default: standard error)
//   --raw-log FILE   every byte received, exactly as received
//   --silent         start without sending; SIGUSR1 switches sending off and on
//   --hangup-after N close the pty after N bursts sent while a program had the port open, as a
//                    receiver pulled off the port; SIGUSR2 now
// SIGTERM and SIGINT end it cleanly (the link is removed). Exit 0, or 2 for a bad option.
//
// While no program has the port open, what the receiver sends goes to nobody: bytes still unread at
// the end of a period in which the port was never open are discarded. A program that has it open
// keeps what it has not read yet, as a UART's buffer would, until the pty is full.
//
// One thread: a poll loop over the pty master, a signalfd and a watch on the port's opens, with the
// next burst's (or paced run's) deadline as the timeout, so it sleeps between events.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/receiver_sim/BurstSchedule.h"
#include "tools/receiver_sim/Capture.h"
#include "tools/receiver_sim/HexText.h"
#include "tools/receiver_sim/LineRate.h"
#include "tools/receiver_sim/LineWriter.h"
#include "tools/receiver_sim/OpenWatch.h"
#include "tools/receiver_sim/PacedOutput.h"
#include "tools/receiver_sim/SimReceiver.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  bool sirf = false;
  uint32_t baud = 4800;
  std::string replay;
  int periodMs = 1000;
  std::string link;
  std::string log;
  std::string rawLog;
  bool silent = false;
  bool fullLine = false;
  long hangupAfter = -1;
};

[[noreturn]] void Usage(const std::string& problem) {
  std::fprintf(stderr,
               "receiver_sim: %s\n"
               "usage: receiver_sim [--protocol nmea|sirf] [--baud N] [--replay FILE] [--period MS] [--full-line]\n"
               "                    [--link PATH] [--log FILE] [--raw-log FILE] [--silent] [--hangup-after N]\n",
               problem.c_str());
  std::exit(2);
}

long PositiveNumber(const std::string& option, const char* text, long max) {
  long v = 0;
  const char* end = text + std::strlen(text);
  const auto [p, ec] = std::from_chars(text, end, v);
  if (ec != std::errc() || p != end || v <= 0 || v > max) Usage(option + " needs a number from 1 to " + std::to_string(max));
  return v;
}

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) Usage(a + " needs a value");
      return argv[++i];
    };
    if (a == "--protocol") {
      const std::string p = value();
      if (p == "nmea") o.sirf = false;
      else if (p == "sirf") o.sirf = true;
      else Usage("--protocol is nmea or sirf, not " + p);
    } else if (a == "--baud") {
      o.baud = static_cast<uint32_t>(PositiveNumber(a, value(), 4000000));
    } else if (a == "--replay") {
      o.replay = value();
    } else if (a == "--period") {
      o.periodMs = static_cast<int>(PositiveNumber(a, value(), 3600000));
    } else if (a == "--link") {
      o.link = value();
    } else if (a == "--log") {
      o.log = value();
    } else if (a == "--raw-log") {
      o.rawLog = value();
    } else if (a == "--silent") {
      o.silent = true;
    } else if (a == "--full-line") {
      o.fullLine = true;
    } else if (a == "--hangup-after") {
      o.hangupAfter = PositiveNumber(a, value(), 1000000000);
    } else if (a == "--help" || a == "-h") {
      Usage("a simulated SiRF receiver on a pseudo-terminal");
    } else {
      Usage("unknown option " + a);
    }
  }
  return o;
}

int64_t UtcNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

class Logger {
 public:
  Logger(const std::string& file, Clock::time_point start) : start_(start) {
    if (!file.empty()) {
      out_ = std::fopen(file.c_str(), "a");
      if (!out_) throw std::runtime_error("cannot open the log " + file + ": " + std::strerror(errno));
      owned_ = true;
    }
  }
  ~Logger() {
    if (owned_) std::fclose(out_);
  }
  void operator()(const std::string& line) {
    const double t = std::chrono::duration<double>(Clock::now() - start_).count();
    std::fprintf(out_, "[%9.3f] %s\n", t, line.c_str());
    std::fflush(out_);
  }

 private:
  std::FILE* out_ = stderr;
  bool owned_ = false;
  Clock::time_point start_;
};

// The log line of a burst or an answer (`what`) written in one run.
std::string Describe(const std::string& what, const LineWriter::Run& r, size_t cleanSize, const SimReceiver& receiver) {
  const std::string rate = r.rate ? std::to_string(*r.rate) : std::string("?");
  std::string line;
  if (r.heard.clean) {
    line = what + " " + std::to_string(cleanSize) + " bytes of " + (receiver.Sirf() ? "SiRF" : "NMEA") + " at " + rate;
  } else {
    const std::string pattern =
        r.heard.pattern.empty() ? std::string("no detection bytes") : "detection bytes " + HexText(r.heard.pattern, " ");
    line = what + " " + std::to_string(r.heard.bytes.size()) + " bytes of noise, line at " + rate +
           " bit/s, receiver at " + std::to_string(receiver.Baud()) + ", " + pattern;
  }
  if (r.dropped) line += "; line full: " + std::to_string(r.dropped) + " bytes dropped";
  if (r.takenBack) line += "; the line's rate changed while it was written: taken back";
  return line;
}

int Run(const Options& o) {
  const Clock::time_point start = Clock::now();
  Logger log(o.log, start);

  std::optional<Capture> capture;
  if (!o.replay.empty()) capture = LoadCapture(o.replay);
  const bool sirf = capture ? capture->sirf : o.sirf;

  std::FILE* raw = nullptr;
  if (!o.rawLog.empty()) {
    raw = std::fopen(o.rawLog.c_str(), "ab");
    if (!raw) throw std::runtime_error("cannot open " + o.rawLog + ": " + std::strerror(errno));
  }

  // Signals arrive through a descriptor, so the loop handles them between events.
  sigset_t signals;
  sigemptyset(&signals);
  for (int s : {SIGTERM, SIGINT, SIGUSR1, SIGUSR2}) sigaddset(&signals, s);
  if (sigprocmask(SIG_BLOCK, &signals, nullptr) != 0) throw std::runtime_error("cannot block signals");
  const int sigfd = signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
  if (sigfd < 0) throw std::runtime_error(std::string("signalfd: ") + std::strerror(errno));
  ::signal(SIGPIPE, SIG_IGN);

  int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    throw std::runtime_error(std::string("cannot open a pseudo-terminal: ") + std::strerror(errno));
  }
  char name[128];
  if (::ptsname_r(master, name, sizeof name) != 0) throw std::runtime_error("ptsname failed");
  const std::string slavePath = name;
  // The simulator keeps the slave open itself, so the master never reads as hung up while the
  // program has the port closed, and the settings the program makes stay readable.
  int slave = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (slave < 0) throw std::runtime_error("cannot open " + slavePath + ": " + std::strerror(errno));
  if (!SetRawLine(slave, o.baud)) throw std::runtime_error(std::string("cannot set up the pty: ") + std::strerror(errno));

  bool linked = false;
  if (!o.link.empty()) {
    struct stat st {};
    if (::lstat(o.link.c_str(), &st) == 0) {
      if (!S_ISLNK(st.st_mode)) throw std::runtime_error(o.link + " exists and is not a symbolic link; not replaced");
      ::unlink(o.link.c_str());
    }
    if (::symlink(slavePath.c_str(), o.link.c_str()) != 0) {
      throw std::runtime_error("cannot make the link " + o.link + ": " + std::strerror(errno));
    }
    linked = true;
  }

  // Opens from now on are the programs'.
  OpenWatch watch(slavePath);
  SimReceiver receiver(sirf, o.baud, capture ? &*capture : nullptr, [&](const std::string& l) { log(l); });
  LineWriter line(master, slave, receiver);
  log(std::string("start pty=") + slavePath + " protocol=" + (sirf ? "SiRF" : "NMEA") + " baud=" + std::to_string(o.baud) +
      (capture ? " replay=" + o.replay : std::string()) + (o.fullLine ? " full line" : ""));
  std::printf("%s\n", slavePath.c_str());
  std::fflush(stdout);

  // A full line has no bursts of its own period; once a second it looks at its listener and logs.
  const auto period = o.fullLine ? std::chrono::milliseconds(1000) : std::chrono::milliseconds(o.periodMs);
  BurstSchedule schedule(period, Clock::now());
  PacedOutput paced(receiver, line, Clock::now());
  bool sending = !o.silent;
  long bursts = 0;  // made while a program had the port open
  bool hangup = false;
  bool stop = false;
  std::vector<uint8_t> buffer(4096);

  while (!stop && !hangup) {
    auto deadline = schedule.Next();
    if (o.fullLine) deadline = std::min(deadline, Clock::now() + LinePacer::kSlice);
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    struct pollfd fds[3] = {{master, POLLIN, 0}, {sigfd, POLLIN, 0}, {watch.Fd(), POLLIN, 0}};
    const int ready = ::poll(fds, 3, wait > 0 ? static_cast<int>(wait) + 1 : 0);
    if (ready < 0 && errno != EINTR) throw std::runtime_error(std::string("poll: ") + std::strerror(errno));

    if (ready > 0 && (fds[2].revents & POLLIN)) watch.Update();
    if (ready > 0 && (fds[1].revents & POLLIN)) {
      struct signalfd_siginfo info {};
      while (::read(sigfd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        if (info.ssi_signo == SIGTERM || info.ssi_signo == SIGINT) {
          log("stop on signal " + std::to_string(info.ssi_signo));
          stop = true;
        } else if (info.ssi_signo == SIGUSR1) {
          sending = !sending;
          log(sending ? "sending" : "silent");
        } else if (info.ssi_signo == SIGUSR2) {
          hangup = true;
        }
      }
    }
    if (ready > 0 && (fds[0].revents & POLLIN)) {
      const ssize_t n = ::read(master, buffer.data(), buffer.size());
      if (n > 0) {
        const std::vector<uint8_t> chunk(buffer.begin(), buffer.begin() + n);
        if (raw) {
          std::fwrite(chunk.data(), 1, chunk.size(), raw);
          std::fflush(raw);
        }
        log("rx " + HexText(chunk, ""));
        const uint32_t heardAt = receiver.Baud();
        const std::vector<uint8_t> answer = receiver.Receive(chunk.data(), chunk.size(), ReadLineRate(master), UtcNowMs());
        if (sending && !answer.empty()) {
          if (o.fullLine) {
            paced.QueueAnswer(answer, heardAt);
          } else {
            log(Describe("answer", line.Write(answer, false, false, heardAt), answer.size(), receiver));
          }
        }
      }
    }
    if (receiver.TakeRestart() && !o.fullLine) schedule.Restart(Clock::now());
    if (stop || hangup) break;

    if (o.fullLine) {
      const long started = paced.Pump(Clock::now(), UtcNowMs(), sending);
      if (watch.IsOpen()) bursts += started;
    }
    if (schedule.Due(Clock::now())) {
      // Unread output of a period in which no program had the port open went to nobody: a
      // receiver's output is not kept for a later listener.
      watch.Update();
      int unread = 0;
      if (!watch.TakeWasOpen() && ::ioctl(slave, FIONREAD, &unread) == 0 && unread > 0) ::tcflush(slave, TCIFLUSH);
      if (o.fullLine) {
        log(paced.TakeSummary());
      } else {
        const std::vector<uint8_t> burst = receiver.NextBurst(UtcNowMs());
        if (sending) log(Describe("burst", line.Write(burst, true, false, receiver.Baud()), burst.size(), receiver));
        if (watch.IsOpen()) ++bursts;
      }
      schedule.Sent(Clock::now());
    }
    if (o.hangupAfter > 0 && bursts >= o.hangupAfter) hangup = true;
  }

  if (hangup) log("hangup");
  ::close(slave);
  ::close(master);
  if (linked) ::unlink(o.link.c_str());
  if (raw) std::fclose(raw);
  ::close(sigfd);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = Parse(argc, argv);
  try {
    return Run(o);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "receiver_sim: %s\n", e.what());
    return 1;
  }
}
