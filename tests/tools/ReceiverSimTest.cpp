// The simulated receiver, run as the programs will run it: a separate process on a pseudo-terminal,
// read and commanded through the pty's slave side as a serial port.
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
#include <string>
#include <thread>
#include <vector>

#include "PtyLine.h"
#include "common/Fixtures.h"
#include "common/ReceiverSimProcess.h"
#include "common/TempDir.h"
#include "protocols/NMEAChecksum.h"
#include "common/SirfFrame.h"
#include "protocols/SiRFFrame.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;
using testutil::ReadFile;
using testutil::TempDir;

// One run of the simulator, its logs in a temporary folder.
using Simulator = testutil::ReceiverSimProcess;

// The program's side of the line.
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

  void SetRate(uint32_t rate, bool withBother = true) {
    ASSERT_TRUE(SetLineRate(fd_, rate, withBother)) << std::strerror(errno);
    ::tcflush(fd_, TCIFLUSH);
  }

  void Write(const Bytes& bytes) { ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  void Write(const std::string& text) { Write(Bytes(text.begin(), text.end())); }

  struct Burst {
    double at;  // seconds since the read began
    Bytes bytes;
  };

  // Reads until `count` bursts have arrived (a burst ends when the line stays quiet for `gap`), or
  // until `timeout`. With `skipFirst` the first burst is read and dropped: it may have been made
  // before the last change.
  std::vector<Burst> Bursts(size_t count, std::chrono::milliseconds gap, std::chrono::milliseconds timeout,
                            bool skipFirst = true) {
    if (skipFirst) ++count;
    std::vector<Burst> bursts;
    const auto start = Clock::now();
    auto last = start;
    bool open = false;
    while (Clock::now() - start < timeout) {
      struct pollfd p = {fd_, POLLIN, 0};
      const int r = ::poll(&p, 1, 10);
      if (r > 0 && (p.revents & POLLIN)) {
        uint8_t buf[4096];
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
          if (!open) {
            bursts.push_back({std::chrono::duration<double>(Clock::now() - start).count(), {}});
            open = true;
          }
          bursts.back().bytes.insert(bursts.back().bytes.end(), buf, buf + n);
          last = Clock::now();
        }
      }
      if (open && Clock::now() - last > gap) {
        open = false;
        if (bursts.size() >= count) break;
      }
    }
    if (open) bursts.pop_back();  // cut off by the timeout
    if (skipFirst && !bursts.empty()) bursts.erase(bursts.begin());
    return bursts;
  }

 private:
  int fd_ = -1;
};

// The sentences of an NMEA burst; fails the test when the burst is not made of whole, checked ones.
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
    EXPECT_EQ(NMEASentence(s.substr(1, s.size() - 4)), s + "\r\n") << "checksum of " << s;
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

std::string FirstAddress(const Bytes& burst) {
  const auto a = Addresses(burst);
  return a.empty() ? std::string() : a.front();
}

// The payloads of a SiRF burst; fails the test when the burst is not made of whole, good frames.
std::vector<Bytes> Payloads(const Bytes& burst) {
  std::vector<Bytes> out;
  size_t pos = 0;
  while (pos < burst.size()) {
    if (burst.size() - pos < kSiRFFrameOverhead) {
      ADD_FAILURE() << "trailing bytes";
      break;
    }
    EXPECT_EQ(burst[pos], 0xA0);
    EXPECT_EQ(burst[pos + 1], 0xA2);
    const size_t len = (static_cast<size_t>(burst[pos + 2]) << 8) | burst[pos + 3];
    if (pos + len + kSiRFFrameOverhead > burst.size()) {
      ADD_FAILURE() << "frame cut";
      break;
    }
    EXPECT_TRUE(SiRFFrameIsGood(burst.data() + pos, len + kSiRFFrameOverhead));
    out.emplace_back(burst.begin() + static_cast<std::ptrdiff_t>(pos + 4),
                     burst.begin() + static_cast<std::ptrdiff_t>(pos + 4 + len));
    pos += len + kSiRFFrameOverhead;
  }
  return out;
}

using testutil::SirfFrame;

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
  const auto bursts = port.Bursts(3, milliseconds(300), milliseconds(5000));
  ASSERT_EQ(bursts.size(), 3u);
  for (size_t i = 0; i < bursts.size(); ++i) {
    EXPECT_EQ(Addresses(bursts[i].bytes),
              (std::vector<std::string>{"$GPGGA", "$GPGLL", "$GPGSA", "$GPGSV", "$GPRMC", "$GPVTG"}));
    if (i > 0) {
      const double interval = bursts[i].at - bursts[i - 1].at;
      EXPECT_GT(interval, 0.85);
      EXPECT_LT(interval, 1.15);
    }
  }
  // The fix moves: two bursts never carry the same GGA.
  EXPECT_NE(Sentences(bursts[0].bytes).front(), Sentences(bursts[1].bytes).front());
}

TEST(ReceiverSim, SirfBurstsCarryNavigationTrackerAndClockMessages) {
  Simulator sim({"--protocol", "sirf", "--baud", "38400", "--period", "200"});
  Port port(sim.Path());
  port.SetRate(38400);
  const auto bursts = port.Bursts(2, milliseconds(60), milliseconds(3000));
  ASSERT_EQ(bursts.size(), 2u);
  for (const auto& b : bursts) {
    const auto payloads = Payloads(b.bytes);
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
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.protocol) + " at " + c.baud + " heard at " + std::to_string(c.listen));
    Simulator sim({"--protocol", c.protocol, "--baud", c.baud, "--period", "150"});
    Port port(sim.Path());
    port.SetRate(c.listen);
    const auto bursts = port.Bursts(2, milliseconds(50), milliseconds(3000));
    ASSERT_EQ(bursts.size(), 2u);
    for (const auto& b : bursts) {
      size_t noiseFrom = 0;
      if (c.starts.empty()) {
        EXPECT_EQ(std::count(patternStarts.begin(), patternStarts.end(), b.bytes[0]), 0) << int(b.bytes[0]);
      } else {
        bool matched = false;
        for (const Bytes& s : c.starts) {
          if (b.bytes.size() >= s.size() && std::equal(s.begin(), s.end(), b.bytes.begin())) {
            matched = true;
            noiseFrom = s.size();
          }
        }
        EXPECT_TRUE(matched) << "burst starts with " << int(b.bytes[0]);
      }
      EXPECT_GT(b.bytes.size(), noiseFrom + 16) << "noise follows";
      EXPECT_FALSE(HoldsFrameOrSentenceStart(b.bytes, noiseFrom));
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

  // GSV off, GLL every second burst.
  send(NMEASentence("PSRF103,03,00,00,01"));
  send(NMEASentence("PSRF103,01,00,02,01"));
  auto bursts = port.Bursts(4, milliseconds(60), milliseconds(3000));
  ASSERT_EQ(bursts.size(), 4u);
  int withGll = 0;
  for (const auto& b : bursts) {
    const auto a = Addresses(b.bytes);
    EXPECT_EQ(std::count(a.begin(), a.end(), "$GPGSV"), 0);
    EXPECT_EQ(FirstAddress(b.bytes), "$GPGGA");
    withGll += std::count(a.begin(), a.end(), "$GPGLL") ? 1 : 0;
  }
  EXPECT_EQ(withGll, 2);

  // Query: the sentence comes at once, between bursts.
  send(NMEASentence("PSRF103,04,01,00,01"));
  bursts = port.Bursts(1, milliseconds(20), milliseconds(1000), false);
  ASSERT_GE(bursts.size(), 1u);
  EXPECT_EQ(FirstAddress(bursts[0].bytes), "$GPRMC");

  // Switch to SiRF binary at 9600: at the old rate only noise, at the new rate frames.
  send("$PSRF100,0,9600,8,1,0*0C\r\n");
  bursts = port.Bursts(1, milliseconds(60), milliseconds(2000));
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_FALSE(HoldsFrameOrSentenceStart(bursts[0].bytes, 0));
  port.SetRate(9600);
  bursts = port.Bursts(1, milliseconds(60), milliseconds(2000));
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_EQ(Payloads(bursts[0].bytes).size(), 3u);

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
  auto bursts = port.Bursts(1, milliseconds(20), milliseconds(1000), false);
  ASSERT_GE(bursts.size(), 1u);
  EXPECT_EQ(bursts[0].bytes, SirfFrame({0x0B, 0x86}));
  port.SetRate(38400);
  bursts = port.Bursts(1, milliseconds(60), milliseconds(2000));
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_EQ(Payloads(bursts[0].bytes).size(), 3u);

  // Message 128, cold start: acknowledged, output restarts.
  Bytes init(25, 0);
  init[0] = 0x80;
  init[23] = 12;
  init[24] = 0x04;
  port.Write(SirfFrame(init));
  bursts = port.Bursts(1, milliseconds(20), milliseconds(1000), false);
  ASSERT_GE(bursts.size(), 1u);
  EXPECT_EQ(Bytes(bursts[0].bytes.begin(), bursts[0].bytes.begin() + 10), SirfFrame({0x0B, 0x80}));

  // An ID it does not take is refused.
  port.Write(SirfFrame({0x85, 0x01}));
  bursts = port.Bursts(1, milliseconds(20), milliseconds(1000), false);
  ASSERT_GE(bursts.size(), 1u);
  EXPECT_EQ(Bytes(bursts[0].bytes.begin(), bursts[0].bytes.begin() + 10), SirfFrame({0x0C, 0x85}));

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
  ASSERT_TRUE(sim.WaitForLog("applied protocol=NMEA baud=4800", 1, milliseconds(10000)));
  port.SetRate(4800);
  bursts = port.Bursts(2, milliseconds(60), milliseconds(2000));
  ASSERT_EQ(bursts.size(), 2u);
  const auto first = Addresses(bursts[0].bytes);
  const auto second = Addresses(bursts[1].bytes);
  EXPECT_EQ(FirstAddress(bursts[0].bytes), "$GPGGA");
  EXPECT_EQ(FirstAddress(bursts[1].bytes), "$GPGGA");
  EXPECT_EQ(first.size() + second.size(), 3u) << "RMC in one of the two";

  const std::string log = sim.Log();
  EXPECT_NE(log.find("restart reset=0x4"), std::string::npos) << log;
  EXPECT_NE(log.find("command A0 A2 00 09 86 00 00 96 00 08 01 00 00 01 25 B0 B3\n"), std::string::npos) << log;
  EXPECT_NE(log.find("applied protocol=NMEA baud=4800 rates=1,0,0,0,2,0,0,0,0,0"), std::string::npos) << log;
}

TEST(ReceiverSim, CommandsHeardAtAWrongRateOrInTheOtherProtocolAreIgnored) {
  Simulator sim({"--protocol", "nmea", "--baud", "4800", "--period", "200"});
  Port port(sim.Path());
  port.SetRate(9600);
  port.Write("$PSRF100,1,38400,8,1,0*3D\r\n");
  // The receiver hears bytes at the rate the line has when it reads them; a program changes the rate
  // only after its bytes have left, so the test waits until the receiver has heard them.
  ASSERT_TRUE(sim.WaitForLog("ignored: the line runs at 9600", 1, milliseconds(10000)));
  port.SetRate(4800);
  port.Write(SirfFrame({0x86, 0x00, 0x00, 0x96, 0x00, 0x08, 0x01, 0x00, 0x00}));
  port.Write("$PSRF100,1,4800,8,1,0*0F\r\n");  // bad checksum
  auto bursts = port.Bursts(1, milliseconds(60), milliseconds(2000));
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_EQ(FirstAddress(bursts[0].bytes), "$GPGGA") << "still NMEA at 4800";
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
  const auto bursts = port.Bursts(4, milliseconds(50), milliseconds(3000), false);
  ASSERT_EQ(bursts.size(), 4u);
  std::vector<std::string> seen;
  for (const auto& b : bursts) seen.push_back(std::string(b.bytes.begin(), b.bytes.end()));
  const std::string one = "$GPGGA,1*00\r\n$GPRMC,1*00\r\n";
  const std::string two = "$GPGGA,2*00\r\n$GPGSA,2*00\r\n$GPRMC,2*00\r\n";
  // The replay loops; where the reading began in the loop is not fixed.
  const bool startsWithOne = seen[0] == one;
  EXPECT_EQ(seen, startsWithOne ? (std::vector<std::string>{one, two, one, two}) : (std::vector<std::string>{two, one, two, one}));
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
    Simulator sim({"--replay", testutil::FixturesDir() + "/" + c.file, "--baud", "4800", "--period", "150"});
    Port port(sim.Path());
    port.SetRate(4800);
    const auto bursts = port.Bursts(3, milliseconds(50), milliseconds(3000));
    ASSERT_EQ(bursts.size(), 3u);
    for (const auto& b : bursts) {
      if (c.sirf) {
        const auto payloads = Payloads(b.bytes);
        ASSERT_FALSE(payloads.empty());
        EXPECT_EQ(payloads[0][0], bursts[0].bytes[4]) << "every burst opens with the same message";
      } else {
        // Stored with LF line ends, sent with CR LF, every burst opening with the same sentence.
        const std::string text(b.bytes.begin(), b.bytes.end());
        EXPECT_EQ(text.substr(0, 6), std::string(bursts[0].bytes.begin(), bursts[0].bytes.begin() + 6));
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
    EXPECT_EQ(port.Bursts(1, milliseconds(40), milliseconds(5000)).size(), 1u);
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
  port.SetRate(9600);
  std::string got;
  const auto start = Clock::now();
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
    EXPECT_EQ(sim.WaitExit(milliseconds(2000)), 2) << args[0];
  }
  TempDir dir;
  testutil::WriteFile(dir / "empty.log", "# nothing here\n");
  Simulator sim({"--replay", dir / "empty.log"}, false);
  EXPECT_EQ(sim.WaitExit(milliseconds(2000)), 1);
}

}  // namespace
