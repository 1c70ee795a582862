// The simulated receiver, run as the programs will run it: a separate process on a pseudo-terminal,
// read and commanded through the pty's slave side as a serial port. Its bursts are told apart by
// the message each one opens with, never by the quiet between them, and its pace is read from its
// own log: a test holds however late the machine runs either side.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "PtyLine.h"
#include "common/Fixtures.h"
#include "common/NmeaSentence.h"
#include "common/ReceiverSimProcess.h"
#include "common/SirfFrame.h"
#include "common/TempDir.h"
#include "tools/receiver_sim/BurstSchedule.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;
using testutil::NmeaSentence;
using testutil::ReadFile;
using testutil::SirfFrame;
using testutil::TempDir;

// One run of the simulator, its logs in a temporary folder.
using Simulator = testutil::ReceiverSimProcess;

// How long a test waits for what the simulator surely sends; only a simulator that is gone or
// wrong takes it all.
constexpr std::chrono::seconds kPatience{10};

// The program's side of the line. What it reads is kept until a test takes it, so nothing is lost
// between two looks.
class Port {
 public:
  explicit Port(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
  }
  ~Port() { Close(); }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd() const { return fd_; }

  // The line at `rate`; what came at the old one is dropped.
  void SetRate(uint32_t rate, bool withBother = true) {
    ASSERT_TRUE(SetLineRate(fd_, rate, withBother)) << std::strerror(errno);
    Discard();
  }
  // Drops what has come so far, read or not.
  void Discard() {
    ::tcflush(fd_, TCIFLUSH);
    pending_.clear();
  }

  void Write(const Bytes& bytes) { ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  void Write(const std::string& text) { Write(Bytes(text.begin(), text.end())); }

  // Reads until `done` holds for what came and has not been taken; false when it did not within
  // kPatience.
  bool ReadUntil(const std::function<bool(const Bytes&)>& done) {
    const auto end = Clock::now() + kPatience;
    while (!done(pending_)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0) return false;
      struct pollfd p = {fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      uint8_t buf[4096];
      ssize_t n;
      while ((n = ::read(fd_, buf, sizeof buf)) > 0) pending_.insert(pending_.end(), buf, buf + n);
    }
    return true;
  }

  // The next `count` whole bursts, each from one `opening` (the bytes of the message every burst
  // opens with) to the next. What comes before the first opening is dropped: the end of a burst
  // the last change cut, or an answer. Fewer when they did not come.
  std::vector<Bytes> Bursts(size_t count, const Bytes& opening) {
    std::vector<Bytes> bursts;
    if (!ReadUntil([&](const Bytes& b) { return Find(b, opening).size() > count; })) return bursts;
    const std::vector<size_t> at = Find(pending_, opening);
    for (size_t i = 0; i < count; ++i) bursts.emplace_back(pending_.begin() + Offset(at[i]), pending_.begin() + Offset(at[i + 1]));
    pending_.erase(pending_.begin(), pending_.begin() + Offset(at[count]));
    return bursts;
  }

  // Reads until `wanted` has come, and takes what came up to its end; false when it did not come.
  bool Await(const Bytes& wanted) {
    if (!ReadUntil([&](const Bytes& b) { return !Find(b, wanted).empty(); })) return false;
    pending_.erase(pending_.begin(), pending_.begin() + Offset(Find(pending_, wanted).front() + wanted.size()));
    return true;
  }

  // What came and was not taken.
  const Bytes& Pending() const { return pending_; }

  // Where `what` is in `bytes`.
  static std::vector<size_t> Find(const Bytes& bytes, const Bytes& what) {
    std::vector<size_t> at;
    for (auto it = std::search(bytes.begin(), bytes.end(), what.begin(), what.end()); it != bytes.end();
         it = std::search(it + 1, bytes.end(), what.begin(), what.end())) {
      at.push_back(static_cast<size_t>(it - bytes.begin()));
    }
    return at;
  }

 private:
  static std::ptrdiff_t Offset(size_t at) { return static_cast<std::ptrdiff_t>(at); }

  int fd_ = -1;
  Bytes pending_;
};

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Every generated NMEA burst opens with GGA; every SiRF one with message 2, 41 bytes.
const Bytes kNmeaOpening = Text("$GPGGA,");
const Bytes kSirfOpening = {0xA0, 0xA2, 0x00, 0x29, 0x02};

// The simulator's log lines, in order, whose text (after the time) starts with `kind`; and the time
// of each, in seconds since the simulator started.
struct LogLine {
  double at;
  std::string text;
};
std::vector<LogLine> LogLines(const std::string& log, const std::string& kind) {
  std::vector<LogLine> lines;
  size_t pos = 0;
  while (pos < log.size()) {
    size_t end = log.find('\n', pos);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(pos, end - pos);
    pos = end + 1;
    const size_t close = line.find("] ");
    if (line.empty() || line[0] != '[' || close == std::string::npos) continue;
    if (line.compare(close + 2, kind.size(), kind) != 0) continue;
    lines.push_back({std::stod(line.substr(1, close - 1)), line.substr(close + 2)});
  }
  return lines;
}

// The sentences of an NMEA burst; fails the test when the burst is not made of whole, checked ones.
// The checksums are worked out by the test's own NmeaSentence, not by the writer the simulator uses.
std::vector<std::string> Sentences(const Bytes& burst) {
  std::vector<std::string> out;
  const std::string text(burst.begin(), burst.end());
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = text.find("\r\n", pos);
    EXPECT_NE(end, std::string::npos) << "sentence without CR LF: " << text.substr(pos);
    if (end == std::string::npos) break;
    const std::string s = text.substr(pos, end - pos);
    EXPECT_EQ(s.front(), '$') << s;
    EXPECT_EQ(NmeaSentence(s.substr(1, s.size() - 4)), s + "\r\n") << "checksum of " << s;
    out.push_back(s);
    pos = end + 2;
  }
  return out;
}

std::vector<std::string> Addresses(const Bytes& burst) {
  std::vector<std::string> out;
  for (const std::string& s : Sentences(burst)) {
    const std::string a = s.substr(0, s.find(','));
    if (out.empty() || out.back() != a) out.push_back(a);
  }
  return out;
}

// The payloads of a SiRF burst; fails the test when the burst is not made of whole, good frames
// (each the test's own SirfFrame of its payload: start, length, checksum and end as they should be).
std::vector<Bytes> Payloads(const Bytes& burst) {
  std::vector<Bytes> out;
  // Start (2 bytes), length (2), checksum (2) and end (2) around each payload.
  constexpr size_t kOverhead = 8;
  size_t pos = 0;
  while (pos < burst.size()) {
    if (burst.size() - pos < kOverhead) {
      ADD_FAILURE() << "trailing bytes";
      break;
    }
    const size_t len = (static_cast<size_t>(burst[pos + 2]) << 8) | burst[pos + 3];
    if (pos + len + kOverhead > burst.size()) {
      ADD_FAILURE() << "frame cut";
      break;
    }
    const auto at = [&](size_t i) { return burst.begin() + static_cast<std::ptrdiff_t>(i); };
    const Bytes payload(at(pos + 4), at(pos + 4 + len));
    EXPECT_EQ(Bytes(at(pos), at(pos + len + kOverhead)), SirfFrame(payload)) << "frame at " << pos;
    out.push_back(payload);
    pos += len + kOverhead;
  }
  return out;
}

bool HoldsFrameOrSentenceStart(const Bytes& b, size_t from) {
  for (size_t i = from; i < b.size(); ++i) {
    if (b[i] == '$') return true;
    if (b[i] == 0xA0 && i + 1 < b.size() && b[i + 1] == 0xA2) return true;
  }
  return false;
}

using std::chrono::milliseconds;

TEST(ReceiverSim, NmeaBurstsArriveOnceASecondEachStartingWithASentence) {
  Simulator sim({"--protocol", "nmea", "--baud", "4800"});
  ASSERT_FALSE(sim.Path().empty());
  Port port(sim.Path());
  port.SetRate(4800, false);
  const auto bursts = port.Bursts(3, kNmeaOpening);
  ASSERT_EQ(bursts.size(), 3u);
  for (const Bytes& b : bursts) {
    EXPECT_EQ(Addresses(b), (std::vector<std::string>{"$GPGGA", "$GPGLL", "$GPGSA", "$GPGSV", "$GPRMC", "$GPVTG"}));
  }
  // The fix moves: two bursts never carry the same GGA.
  EXPECT_NE(Sentences(bursts[0]).front(), Sentences(bursts[1]).front());
  // A burst a second by the receiver's own clock: the k-th never before k seconds from its start,
  // however late it went out (when each falls due is BurstSchedule's, below).
  ASSERT_TRUE(sim.WaitForLog("] burst ", 4, kPatience));
  const std::vector<LogLine> sent = LogLines(sim.Log(), "burst ");
  ASSERT_GE(sent.size(), 4u);
  for (size_t k = 0; k < sent.size(); ++k) EXPECT_GE(sent[k].at, static_cast<double>(k + 1) - 0.001) << sent[k].text;
}

TEST(ReceiverSim, BurstsFallDueOnAScheduleKeptFromTheStart) {
  using namespace std::chrono_literals;
  const BurstSchedule::Clock::time_point t0{1000s};
  BurstSchedule schedule(1000ms, t0);
  // When the next burst is due, in milliseconds from the start.
  const auto nextMs = [&] { return (schedule.Next() - t0) / 1ms; };
  EXPECT_FALSE(schedule.Due(t0 + 999ms));
  EXPECT_TRUE(schedule.Due(t0 + 1000ms));
  // Sent 300 ms late: the next one is still due at 2 s, not 2.3 s.
  schedule.Sent(t0 + 1300ms);
  EXPECT_EQ(nextMs(), 2000);
  schedule.Sent(t0 + 2000ms);
  EXPECT_EQ(nextMs(), 3000);
  // More than a period late (the simulator was not run): no bursts in a row to make up for it;
  // the schedule starts again from when the burst went out.
  schedule.Sent(t0 + 4500ms);
  EXPECT_EQ(nextMs(), 5500);
  EXPECT_FALSE(schedule.Due(t0 + 5499ms));
  // A restart command: the first burst a period after it.
  schedule.Restart(t0 + 5100ms);
  EXPECT_EQ(nextMs(), 6100);
}

TEST(ReceiverSim, SirfBurstsCarryNavigationTrackerAndClockMessages) {
  Simulator sim({"--protocol", "sirf", "--baud", "38400", "--period", "200"});
  Port port(sim.Path());
  port.SetRate(38400);
  const auto bursts = port.Bursts(2, kSirfOpening);
  ASSERT_EQ(bursts.size(), 2u);
  for (const Bytes& b : bursts) {
    const auto payloads = Payloads(b);
    ASSERT_EQ(payloads.size(), 3u);
    EXPECT_EQ(payloads[0][0], 2);
    EXPECT_EQ(payloads[0].size(), 41u);
    EXPECT_EQ(payloads[1][0], 4);
    EXPECT_EQ(payloads[1].size(), 188u);
    EXPECT_EQ(payloads[2][0], 7);
    EXPECT_EQ(payloads[2].size(), 20u);
    const Bytes& nav = payloads[0];
    EXPECT_TRUE(nav[21] & 0x02) << "the fix is valid";
    EXPECT_EQ(nav[28], 6) << "satellites in the solution";
    const auto s32 = [&](size_t at) {
      return static_cast<int32_t>((uint32_t(nav[at]) << 24) | (uint32_t(nav[at + 1]) << 16) | (uint32_t(nav[at + 2]) << 8) | nav[at + 3]);
    };
    const double r = std::sqrt(double(s32(1)) * s32(1) + double(s32(5)) * s32(5) + double(s32(9)) * s32(9));
    EXPECT_NEAR(r, 6.3785e6, 2e4) << "a position on the earth's surface";
    EXPECT_LT(uint16_t((nav[22] << 8) | nav[23]), 1024) << "10-bit week";
  }
}

TEST(ReceiverSim, AtAWrongRateItSendsTheDetectionBytesAt19200AndOtherwiseOnlyNoise) {
  struct Case {
    const char* protocol;
    const char* baud;
    uint32_t listen;
    std::vector<Bytes> starts;  // one of these begins every burst; none: noise from the first byte
  };
  const Case cases[] = {
      {"nmea", "4800", 19200, {{0x00, 0x80, 0x80, 0xF8, 0x00}, {0x80, 0x80, 0xF8, 0xF8}}},
      {"nmea", "9600", 19200, {{0x60, 0x86, 0x7E, 0x98}, {0x86, 0x98, 0xE6, 0x98}}},
      {"nmea", "38400", 19200, {{0x29}}},
      {"nmea", "57600", 19200, {}},
      {"sirf", "4800", 19200, {{0x00, 0xF8, 0x80, 0x00, 0xF8, 0x00, 0x00}}},
      {"sirf", "9600", 19200, {{0x00, 0x1E, 0x60, 0x00}, {0x00, 0x7E, 0x06, 0x7E}}},
      {"sirf", "38400", 19200, {{0xA8}, {0xAC}}},
      {"sirf", "57600", 19200, {{0x2C}}},
      {"nmea", "4800", 9600, {}},
      {"sirf", "38400", 4800, {}},
  };
  const std::vector<uint8_t> patternStarts = {0x00, 0x80, 0x60, 0x86, 0x29, 0x2C, 0xA8, 0xAC, 0xA0, 0x24};
  const auto startsPattern = [&](uint8_t byte) {
    return std::count(patternStarts.begin(), patternStarts.end(), byte) > 0;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.protocol) + " at " + c.baud + " heard at " + std::to_string(c.listen));
    Simulator sim({"--protocol", c.protocol, "--baud", c.baud, "--period", "150"});
    Port port(sim.Path());
    port.SetRate(c.listen);
    if (c.starts.empty()) {
      // Noise from the first byte of every burst to the last, two bursts' worth at least.
      ASSERT_TRUE(port.ReadUntil([](const Bytes& b) { return b.size() >= 600; }));
      const Bytes& noise = port.Pending();
      EXPECT_EQ(std::count_if(noise.begin(), noise.end(), startsPattern), 0);
      EXPECT_FALSE(HoldsFrameOrSentenceStart(noise, 0));
      continue;
    }
    // Noise holds no byte that starts a pattern, so every such byte opens a burst, with its
    // pattern. The pattern where a burst opens, and the bytes of the patterns.
    const auto patternAt = [&](const Bytes& b, size_t at) -> const Bytes* {
      for (const Bytes& s : c.starts) {
        if (b.size() - at >= s.size() && std::equal(s.begin(), s.end(), b.begin() + static_cast<std::ptrdiff_t>(at))) return &s;
      }
      return nullptr;
    };
    size_t longest = 0;
    for (const Bytes& s : c.starts) longest = std::max(longest, s.size());
    const auto opens = [&](const Bytes& b) {
      std::vector<size_t> at;
      for (size_t i = 0; i + longest <= b.size(); ++i) {
        if (!startsPattern(b[i])) continue;
        at.push_back(i);
        if (const Bytes* s = patternAt(b, i)) i += s->size() - 1;
      }
      return at;
    };
    // The first burst may have been cut by the change of rate: three whole ones follow it.
    ASSERT_TRUE(port.ReadUntil([&](const Bytes& b) { return opens(b).size() >= 4; }));
    const std::vector<size_t> at = opens(port.Pending());
    for (size_t k = 1; k + 1 < at.size(); ++k) {
      const Bytes burst(port.Pending().begin() + static_cast<std::ptrdiff_t>(at[k]),
                        port.Pending().begin() + static_cast<std::ptrdiff_t>(at[k + 1]));
      const Bytes* pattern = patternAt(burst, 0);
      ASSERT_NE(pattern, nullptr) << "burst opens with " << int(burst[0]);
      EXPECT_GT(burst.size(), pattern->size() + 16) << "noise follows";
      EXPECT_FALSE(HoldsFrameOrSentenceStart(burst, pattern->size()));
    }
  }
}

TEST(ReceiverSim, NmeaCommandsSetRatesAndSwitchProtocolAndRate) {
  Simulator sim({"--protocol", "nmea", "--baud", "4800", "--period", "200"});
  Port port(sim.Path());
  port.SetRate(4800);
  std::string sent;
  auto send = [&](const std::string& s) {
    port.Write(s);
    sent += s;
  };

  // GSV off, GLL every second burst; the bursts from before both were applied are dropped.
  send(NmeaSentence("PSRF103,03,00,00,01"));
  send(NmeaSentence("PSRF103,01,00,02,01"));
  ASSERT_TRUE(sim.WaitForLog("applied ", 2, kPatience));
  port.Discard();
  auto bursts = port.Bursts(4, kNmeaOpening);
  ASSERT_EQ(bursts.size(), 4u);
  int withGll = 0;
  for (const Bytes& b : bursts) {
    const auto a = Addresses(b);
    EXPECT_EQ(std::count(a.begin(), a.end(), "$GPGSV"), 0);
    EXPECT_EQ(a.back(), "$GPVTG");
    withGll += std::count(a.begin(), a.end(), "$GPGLL") ? 1 : 0;
  }
  EXPECT_EQ(withGll, 2);

  // Query: the sentence comes at once, between bursts (where an RMC follows a VTG, which closes
  // a burst), and is sent before any further burst.
  send(NmeaSentence("PSRF103,04,01,00,01"));
  ASSERT_TRUE(port.ReadUntil([](const Bytes& b) {
    std::vector<std::string> whole;  // the addresses of the whole sentences so far
    const std::string text(b.begin(), b.end());
    for (size_t pos = 0, end; (end = text.find("\r\n", pos)) != std::string::npos; pos = end + 2)
      whole.push_back(text.substr(pos, text.find(',', pos) - pos));
    for (size_t i = 1; i < whole.size(); ++i) {
      if (whole[i - 1] == "$GPVTG" && whole[i] == "$GPRMC") return true;
    }
    return false;
  })) << std::string(port.Pending().begin(), port.Pending().end());
  // The simulator logs an answer once it is on the line: the test may have read it first.
  ASSERT_TRUE(sim.WaitForLog("] answer ", 1, kPatience)) << sim.Log();
  const std::string answered = sim.Log();
  const std::vector<LogLine> out = LogLines(answered, "");
  const auto query = std::find_if(out.begin(), out.end(), [](const LogLine& l) { return l.text == "query RMC"; });
  ASSERT_TRUE(query != out.end()) << answered;
  const auto next = std::find_if(query, out.end(), [](const LogLine& l) {
    return l.text.rfind("answer ", 0) == 0 || l.text.rfind("burst ", 0) == 0;
  });
  ASSERT_TRUE(next != out.end()) << answered;
  EXPECT_EQ(next->text.rfind("answer ", 0), 0u) << answered;

  // Switch to SiRF binary at 9600: at the old rate only noise, at the new rate frames.
  send("$PSRF100,0,9600,8,1,0*0C\r\n");
  ASSERT_TRUE(sim.WaitForLog("applied protocol=SiRF baud=9600", 1, kPatience));
  port.Discard();
  ASSERT_TRUE(port.ReadUntil([](const Bytes& b) { return b.size() >= 200; }));
  EXPECT_FALSE(HoldsFrameOrSentenceStart(port.Pending(), 0));
  port.SetRate(9600);
  bursts = port.Bursts(1, kSirfOpening);
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_EQ(Payloads(bursts[0]).size(), 3u);

  // Every byte written reached the receiver unchanged, and each command was read whole.
  EXPECT_EQ(sim.Raw(), sent);
  const std::string log = sim.Log();
  EXPECT_NE(log.find("command $PSRF103,03,00,00,01*27\n"), std::string::npos) << log;
  EXPECT_NE(log.find("command $PSRF100,0,9600,8,1,0*0C\n"), std::string::npos) << log;
  EXPECT_NE(log.find("applied protocol=SiRF baud=9600"), std::string::npos) << log;
}

TEST(ReceiverSim, SirfCommandsAreAcknowledgedAndObeyed) {
  Simulator sim({"--protocol", "sirf", "--baud", "9600", "--period", "200"});
  Port port(sim.Path());
  port.SetRate(9600);

  // Message 134: 38400 baud, 8 data bits, 1 stop bit, no parity. Acknowledged at the old rate.
  const Bytes setPort = SirfFrame({0x86, 0x00, 0x00, 0x96, 0x00, 0x08, 0x01, 0x00, 0x00});
  ASSERT_EQ(setPort, (Bytes{0xA0, 0xA2, 0x00, 0x09, 0x86, 0x00, 0x00, 0x96, 0x00, 0x08, 0x01, 0x00, 0x00, 0x01, 0x25, 0xB0, 0xB3}));
  port.Write(setPort);
  EXPECT_TRUE(port.Await(SirfFrame({0x0B, 0x86}))) << "no acknowledgement at 9600";
  port.SetRate(38400);
  auto bursts = port.Bursts(1, kSirfOpening);
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_EQ(Payloads(bursts[0]).size(), 3u);

  // Message 128, cold start: acknowledged, output restarts.
  Bytes init(25, 0);
  init[0] = 0x80;
  init[23] = 12;
  init[24] = 0x04;
  port.Write(SirfFrame(init));
  EXPECT_TRUE(port.Await(SirfFrame({0x0B, 0x80}))) << "no acknowledgement of the restart";

  // An ID it does not take is refused.
  port.Write(SirfFrame({0x85, 0x01}));
  EXPECT_TRUE(port.Await(SirfFrame({0x0C, 0x85}))) << "no refusal";

  // Message 129: NMEA at 4800 with GGA every second and RMC every second burst, the rest off.
  Bytes nmea = {0x81, 0x02};
  const uint8_t rates[10] = {1, 0, 0, 0, 2, 0, 0, 0, 0, 0};
  for (uint8_t r : rates) {
    nmea.push_back(r);
    nmea.push_back(1);
  }
  nmea.push_back(0x12);
  nmea.push_back(0xC0);
  port.Write(SirfFrame(nmea));
  // The bytes leave at the old rate: the rate changes once the receiver has taken them.
  ASSERT_TRUE(sim.WaitForLog("applied protocol=NMEA baud=4800", 1, kPatience));
  port.SetRate(4800);
  bursts = port.Bursts(2, kNmeaOpening);
  ASSERT_EQ(bursts.size(), 2u);
  const auto first = Addresses(bursts[0]);
  const auto second = Addresses(bursts[1]);
  EXPECT_EQ(first.size() + second.size(), 3u) << "RMC in one of the two";

  const std::string log = sim.Log();
  EXPECT_NE(log.find("restart reset=0x4"), std::string::npos) << log;
  EXPECT_NE(log.find("command A0 A2 00 09 86 00 00 96 00 08 01 00 00 01 25 B0 B3\n"), std::string::npos) << log;
  EXPECT_NE(log.find("applied protocol=NMEA baud=4800 rates=1,0,0,0,2,0,0,0,0,0"), std::string::npos) << log;
  // Each answer went out at once, clean, at the rate the receiver had when the command came. (The
  // simulator may note that the test changed the line's rate right after the first: the test had
  // read it by then.)
  const std::vector<LogLine> answers = LogLines(log, "answer ");
  ASSERT_EQ(answers.size(), 3u) << log;
  const auto opensWith = [](const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; };
  EXPECT_PRED2(opensWith, answers[0].text, "answer 10 bytes of SiRF at 9600");
  EXPECT_PRED2(opensWith, answers[1].text, "answer 10 bytes of SiRF at 38400");
  EXPECT_PRED2(opensWith, answers[2].text, "answer 10 bytes of SiRF at 38400");
}

TEST(ReceiverSim, CommandsHeardAtAWrongRateOrInTheOtherProtocolAreIgnored) {
  Simulator sim({"--protocol", "nmea", "--baud", "4800", "--period", "200"});
  Port port(sim.Path());
  port.SetRate(9600);
  port.Write("$PSRF100,1,38400,8,1,0*3D\r\n");
  // The receiver hears bytes at the rate the line has when it reads them; a program changes the rate
  // only after its bytes have left, so the test waits until the receiver has heard them.
  ASSERT_TRUE(sim.WaitForLog("ignored: the line runs at 9600", 1, kPatience));
  port.SetRate(4800);
  port.Write(SirfFrame({0x86, 0x00, 0x00, 0x96, 0x00, 0x08, 0x01, 0x00, 0x00}));
  port.Write("$PSRF100,1,4800,8,1,0*0F\r\n");  // bad checksum
  ASSERT_TRUE(sim.WaitForLog("rejected sentence", 1, kPatience));
  port.Discard();
  const auto bursts = port.Bursts(1, kNmeaOpening);
  ASSERT_EQ(bursts.size(), 1u) << "still NMEA at 4800";
  EXPECT_EQ(Addresses(bursts[0]).back(), "$GPVTG");
  const std::string log = sim.Log();
  EXPECT_NE(log.find("ignored: the line runs at 9600 bit/s, the receiver at 4800"), std::string::npos) << log;
  EXPECT_NE(log.find("ignored: the receiver talks NMEA"), std::string::npos) << log;
  EXPECT_NE(log.find("rejected sentence $PSRF100,1,4800,8,1,0*0F (checksum)"), std::string::npos) << log;
}

TEST(ReceiverSim, ReplaysACaptureBurstByBurst) {
  TempDir dir;
  testutil::WriteFile(dir / "cap.log",
                      "# a capture\n# second comment\n$GPGGA,1*00\r\n$GPRMC,1*00\n$GPGGA,2*00\n$GPGSA,2*00\n$GPRMC,2*00\n");
  Simulator sim({"--replay", dir / "cap.log", "--baud", "4800", "--period", "150"});
  Port port(sim.Path());
  port.SetRate(4800);
  const auto bursts = port.Bursts(4, Text("$GPGGA"));
  ASSERT_EQ(bursts.size(), 4u);
  std::vector<std::string> seen;
  for (const Bytes& b : bursts) seen.push_back(std::string(b.begin(), b.end()));
  const std::string one = "$GPGGA,1*00\r\n$GPRMC,1*00\r\n";
  const std::string two = "$GPGGA,2*00\r\n$GPGSA,2*00\r\n$GPRMC,2*00\r\n";
  // The replay loops; where the reading began in the loop is not fixed.
  const bool startsWithOne = seen[0] == one;
  EXPECT_EQ(seen, startsWithOne ? (std::vector<std::string>{one, two, one, two}) : (std::vector<std::string>{two, one, two, one}));
  // One burst of the capture a period, never two together nor one in parts: the bursts sent so
  // far, 26 and 39 bytes by turns.
  ASSERT_TRUE(sim.WaitForLog("] burst ", 5, kPatience));
  const std::vector<LogLine> sent = LogLines(sim.Log(), "burst ");
  ASSERT_GE(sent.size(), 5u);
  const std::string ofOne = "burst 26 bytes of NMEA at 4800", ofTwo = "burst 39 bytes of NMEA at 4800";
  const bool oneFirst = sent[0].text == ofOne;
  for (size_t k = 0; k < sent.size(); ++k) EXPECT_EQ(sent[k].text, (k % 2 == 0) == oneFirst ? ofOne : ofTwo) << k;
}

TEST(ReceiverSim, ReplaysRealCaptures) {
  struct Case {
    const char* file;
    bool sirf;
  };
  for (const Case& c : {Case{"bu303-moving.log", true}, Case{"gpslim236.log", false}, Case{"bu353s4.log", false}}) {
    SCOPED_TRACE(c.file);
    TRELVISOR_REQUIRE_FIXTURE(capture, c.file);
    ASSERT_FALSE(capture.empty());
    // A burst opens with the capture's first message: its frame's head (start, length, ID) or its
    // sentence's address.
    Bytes opening;
    if (c.sirf) {
      const std::vector<size_t> starts = Port::Find(capture, {0xA0, 0xA2});
      ASSERT_FALSE(starts.empty());
      opening.assign(capture.begin() + static_cast<std::ptrdiff_t>(starts[0]), capture.begin() + static_cast<std::ptrdiff_t>(starts[0] + 5));
    } else {
      const std::string text(capture.begin(), capture.end());
      const size_t dollar = text.find('$');
      ASSERT_NE(dollar, std::string::npos);
      opening = Text(text.substr(dollar, text.find(',', dollar) - dollar + 1));
    }
    Simulator sim({"--replay", testutil::FixturesDir() + "/" + c.file, "--baud", "4800", "--period", "150"});
    Port port(sim.Path());
    port.SetRate(4800);
    const auto bursts = port.Bursts(3, opening);
    ASSERT_EQ(bursts.size(), 3u);
    for (const Bytes& b : bursts) {
      if (c.sirf) {
        // Whole frames with good checksums.
        EXPECT_FALSE(Payloads(b).empty());
      } else {
        // Stored with LF line ends, sent with CR LF.
        const std::string text(b.begin(), b.end());
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
        for (size_t i = 0; i < text.size(); ++i) {
          if (text[i] == '\n') {
            EXPECT_EQ(text[i - 1], '\r') << "lone LF at " << i;
          }
        }
      }
    }
    EXPECT_NE(sim.Log().find(c.sirf ? "protocol=SiRF" : "protocol=NMEA"), std::string::npos);
  }
}

TEST(ReceiverSim, SilenceHangUpAndSignalsEndItCleanlyWithoutSpinning) {
  // Starts silent: the periods a program listens to pass without a byte (the hang-up after three of
  // them ends the listening).
  {
    Simulator sim({"--silent", "--period", "100", "--hangup-after", "3"});
    Port port(sim.Path());
    port.SetRate(4800);
    size_t got = 0;
    bool hungUp = false;
    for (const auto end = Clock::now() + milliseconds(10000); !hungUp && Clock::now() < end;) {
      struct pollfd p = {port.fd(), POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      uint8_t buf[256];
      const ssize_t n = ::read(port.fd(), buf, sizeof buf);
      if (n > 0) got += static_cast<size_t>(n);
      hungUp = n <= 0 && (p.revents & POLLHUP);
    }
    EXPECT_TRUE(hungUp);
    EXPECT_EQ(got, 0u) << "a silent receiver sent bytes";
    EXPECT_EQ(sim.WaitExit(milliseconds(10000)), 0);
  }
  // SIGUSR1 starts the output.
  {
    Simulator sim({"--silent", "--period", "100"});
    Port port(sim.Path());
    port.SetRate(4800);
    sim.Signal(SIGUSR1);
    EXPECT_EQ(port.Bursts(1, kNmeaOpening).size(), 1u);
  }
  // Hang-up after two bursts, reached through the link: the port reads as hung up, the link goes.
  {
    TempDir dir;
    const std::string link = dir / "gps0";
    Simulator sim({"--period", "100", "--hangup-after", "2", "--link", link});
    ASSERT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), sim.Path());
    Port port(link);
    port.SetRate(4800);
    EXPECT_EQ(sim.WaitExit(milliseconds(10000)), 0);
    struct pollfd p = {port.fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 1000), 1);
    EXPECT_TRUE(p.revents & POLLHUP);
    EXPECT_FALSE(std::filesystem::exists(link));
  }
  // SIGTERM ends it at once, also while no one has the port open; idle, it uses next to no CPU.
  {
    TempDir dir;
    const std::string link = dir / "gps0";
    Simulator sim({"--period", "50", "--link", link});
    // Thirty periods, a second and a half by its own clock, with bursts that go to nobody.
    ASSERT_TRUE(sim.WaitForLog("] burst ", 30, milliseconds(10000)));
    EXPECT_LT(sim.CpuSeconds(), 0.3);
    sim.Signal(SIGTERM);
    EXPECT_EQ(sim.WaitExit(milliseconds(10000)), 0);
    EXPECT_FALSE(std::filesystem::exists(link));
  }
}

TEST(ReceiverSim, HangUpCountsTheBurstsSentWhileTheProgramHasThePortOpen) {
  Simulator sim({"--period", "100", "--hangup-after", "2"});
  // Bursts that go to nobody do not count: the receiver is still there after three of them.
  ASSERT_TRUE(sim.WaitForLog("] burst ", 3, milliseconds(10000)));
  EXPECT_EQ(sim.WaitExit(milliseconds(0)), -1);
  Port port(sim.Path());
  port.SetRate(4800);
  EXPECT_EQ(sim.WaitExit(milliseconds(10000)), 0);
}

TEST(ReceiverSim, AProgramThatReadsSlowlyStillGetsEveryBurst) {
  // Numbered bursts, one short sentence each, five times as fast as the reader below looks.
  TempDir dir;
  std::string capture;
  for (int i = 1; i <= 500; ++i) capture += "$GPTXT," + std::to_string(i) + "*00\n";
  testutil::WriteFile(dir / "numbered.log", capture);
  Simulator sim({"--replay", dir / "numbered.log", "--baud", "4800", "--period", "50"});
  Port port(sim.Path());
  port.SetRate(4800);
  std::string got;
  for (int look = 0; look < 6; ++look) {
    // A reader busy elsewhere while five bursts are sent: they wait in the port, as in a UART's
    // buffer.
    ASSERT_TRUE(sim.WaitForLog("] burst ", sim.CountInLog("] burst ") + 5, milliseconds(10000)));
    char buf[4096];
    ssize_t n;
    while ((n = ::read(port.fd(), buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
  }
  std::vector<int> numbers;
  for (size_t at = got.find("$GPTXT,"); at != std::string::npos; at = got.find("$GPTXT,", at + 1))
    numbers.push_back(std::atoi(got.c_str() + at + 7));
  ASSERT_GE(numbers.size(), 10u) << got;
  for (size_t i = 1; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], numbers[i - 1] + 1) << "bursts lost before " << numbers[i];
}

TEST(ReceiverSim, FullLineFillsTheLineAtItsRateWithWholeSentences) {
  Simulator sim({"--protocol", "nmea", "--baud", "9600", "--full-line"});
  Port port(sim.Path());
  // From before the line is emptied: whatever it carries came within the time measured.
  const auto start = Clock::now();
  port.SetRate(9600);
  std::string got;
  while (Clock::now() - start < milliseconds(2500)) {
    struct pollfd p = {port.fd(), POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    char buf[4096];
    const ssize_t n = ::read(port.fd(), buf, sizeof buf);
    if (n > 0) got.append(buf, static_cast<size_t>(n));
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // Never faster than the line: 960 bytes a second at 9600 bit/s, and a short lag caught up.
  EXPECT_LE(got.size(), 960 * seconds + 960 * 0.1) << got.size() << " bytes in " << seconds << " s";
  // Sentences back to back, each burst opening with GGA, none cut inside.
  const size_t first = got.find("$GPGGA");
  ASSERT_NE(first, std::string::npos);
  const size_t last = got.rfind("\r\n");
  ASSERT_GT(last, first);
  const Bytes whole(got.begin() + static_cast<std::ptrdiff_t>(first), got.begin() + static_cast<std::ptrdiff_t>(last + 2));
  const auto addresses = Addresses(whole);
  EXPECT_GE(std::count(addresses.begin(), addresses.end(), "$GPGGA"), 2);
  sim.Signal(SIGTERM);
  ASSERT_EQ(sim.WaitExit(milliseconds(10000)), 0);
  const std::string log = sim.Log();
  EXPECT_NE(log.find("line at 9600 bit/s: "), std::string::npos) << log;
  EXPECT_EQ(log.find("dropped"), std::string::npos) << "a listener that keeps up loses nothing\n" << log;
}

TEST(ReceiverSim, BadOptionsAreRefused) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--protocol", "ascii"}, {"--baud", "0"}, {"--period"}, {"--frobnicate"}}) {
    Simulator sim(args, false);
    EXPECT_EQ(sim.WaitExit(kPatience), 2) << args[0];
  }
  TempDir dir;
  testutil::WriteFile(dir / "empty.log", "# nothing here\n");
  Simulator sim({"--replay", dir / "empty.log"}, false);
  EXPECT_EQ(sim.WaitExit(kPatience), 1);
}

}  // namespace
