// The Linux tty device on pseudo-terminals, used the way a program's serial link uses it.
#include "platform/TtyDevice.h"

#include "common/OtherUser.h"
#include "common/PtyPair.h"
#include "platform/WakeEvent.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>

using namespace std::chrono_literals;
using testutil::PtyPair;

namespace {

TEST(TtyDevice, OpenSetRateWaitReadWriteClose) {
  PtyPair pty;
  TtyDevice dev;
  ASSERT_EQ(dev.Open(pty.Path()), 0);
  SerialLineSettings s;
  s.baudRate = 4800;
  ASSERT_EQ(dev.ApplyLineSettings(s), 0);
  EXPECT_EQ(pty.SlaveLine().baudRate, 4800u);

  // A wake-up ends a wait that has no input.
  WakeEvent wake;
  wake.Signal();
  SerialWait w = dev.Wait(5000, wake.Fd(), true);
  EXPECT_TRUE(w.woken);
  EXPECT_FALSE(w.readable);
  wake.Clear();

  pty.Write("$GPGLL,1\r\n");
  w = dev.Wait(5000, wake.Fd(), true);
  EXPECT_TRUE(w.readable);
  std::string got;
  auto deadline = std::chrono::steady_clock::now() + 2s;
  while (got.size() < 10 && std::chrono::steady_clock::now() < deadline) {
    char b[64];
    size_t n = 0;
    ASSERT_EQ(dev.Read(b, sizeof b, n), 0);
    got.append(b, n);
    if (n == 0) dev.Wait(50, -1, true);
  }
  EXPECT_EQ(got, "$GPGLL,1\r\n") << "raw: no CR/LF translation";

  size_t written = 0;
  EXPECT_EQ(dev.Write("\xA0\xA2\x00\x01\r\n", 6, 1000, written), 0);
  EXPECT_EQ(written, 6u);
  auto out = pty.Read(6);
  EXPECT_EQ(std::string(out.begin(), out.end()), std::string("\xA0\xA2\x00\x01\r\n", 6));

  // Nothing waiting: a read returns at once with nothing.
  char b[8];
  size_t n = 99;
  EXPECT_EQ(dev.Read(b, sizeof b, n), 0);
  EXPECT_EQ(n, 0u);
  dev.Close();
  EXPECT_FALSE(dev.IsOpen());
  EXPECT_EQ(dev.Read(b, sizeof b, n), EBADF);
  EXPECT_EQ(dev.Write("x", 1, 100, written), EBADF);
}

TEST(TtyDevice, RatesAndRefusedSettingsRollBack) {
  PtyPair pty;
  TtyDevice dev;
  ASSERT_EQ(dev.Open(pty.Path()), 0);
  for (uint32_t rate : {4800u, 9600u, 12345u, 115200u, 4000000u}) {
    SerialLineSettings s;
    s.baudRate = rate;
    EXPECT_EQ(dev.ApplyLineSettings(s), 0) << rate;
    EXPECT_EQ(pty.SlaveLine().baudRate, rate);
  }
  SerialLineSettings good;
  good.baudRate = 19200;
  good.xonXoffOut = true;
  ASSERT_EQ(dev.ApplyLineSettings(good), 0);

  struct Case {
    const char* name;
    void (*change)(SerialLineSettings&);
  } refused[] = {
      {"rate 0 (hang-up)", [](SerialLineSettings& s) { s.baudRate = 0; }},
      {"7 data bits (a pty keeps 8)", [](SerialLineSettings& s) { s.dataBits = 7; }},
      {"even parity (a pty has none)", [](SerialLineSettings& s) { s.parity = SerialParity::Even; }},
      {"DSR handshake", [](SerialLineSettings& s) { s.dsrOutputFlow = true; }},
      {"DSR sensitivity", [](SerialLineSettings& s) { s.dsrSensitivity = true; }},
      {"DTR handshake", [](SerialLineSettings& s) { s.dtr = SerialLineControl::Handshake; }},
      {"RTS toggle", [](SerialLineSettings& s) { s.rts = SerialLineControl::Toggle; }},
      {"CTS without RTS handshake", [](SerialLineSettings& s) { s.ctsOutputFlow = true; }},
      {"1.5 stop bits with 8 data bits", [](SerialLineSettings& s) { s.stopBits = SerialStopBits::OneAndHalf; }},
      {"XON equal to XOFF", [](SerialLineSettings& s) { s.xoffChar = s.xonChar; }},
      {"replacement byte other than NUL",
       [](SerialLineSettings& s) {
         s.checkParity = s.replaceParityErrors = true;
         s.parityReplaceChar = '?';
       }},
      {"no data bits", [](SerialLineSettings& s) { s.dataBits = 9; }},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    SerialLineSettings s = good;
    s.baudRate = 57600;
    c.change(s);
    EXPECT_EQ(dev.ApplyLineSettings(s), EINVAL);
    TtyLineState line = pty.SlaveLine();
    EXPECT_EQ(line.baudRate, 19200u) << "the previous setting stays";
    EXPECT_TRUE(line.xonXoffOut);
    EXPECT_EQ(line.dataBits, 8);
  }
  // The handshake pair that Linux has.
  SerialLineSettings hw = good;
  hw.xonXoffOut = false;
  hw.ctsOutputFlow = true;
  hw.rts = SerialLineControl::Handshake;
  EXPECT_EQ(dev.ApplyLineSettings(hw), 0);
  EXPECT_TRUE(pty.SlaveLine().rtsCtsFlow);

  // A parity error becomes a NUL byte only when replacement is asked for; otherwise the byte comes
  // as it was received and the driver just counts the error.
  SerialLineSettings check = good;
  check.checkParity = true;
  EXPECT_EQ(dev.ApplyLineSettings(check), 0);
  EXPECT_FALSE(pty.SlaveLine().checkParity);
  check.replaceParityErrors = true;
  EXPECT_EQ(dev.ApplyLineSettings(check), 0);
  EXPECT_TRUE(pty.SlaveLine().checkParity);
}

TEST(TtyDevice, APtyHasNoModemLinesAndNoCountersWithoutThatBeingAnError) {
  PtyPair pty;
  TtyDevice dev;
  ASSERT_EQ(dev.Open(pty.Path()), 0);
  uint32_t lines = 123;
  bool present = true;
  EXPECT_EQ(dev.ModemLines(lines, present), 0);
  EXPECT_FALSE(present);
  EXPECT_EQ(lines, 0u);
  SerialCounters c;
  EXPECT_EQ(dev.Counters(c, present), 0);
  EXPECT_FALSE(present);
  SerialLineSettings s;
  s.dtr = SerialLineControl::On;
  s.rts = SerialLineControl::On;
  EXPECT_EQ(dev.ApplyLineSettings(s), 0) << "no lines to raise is no failure";
  size_t queued = 1;
  EXPECT_EQ(dev.OutputPending(queued), 0);
  EXPECT_EQ(queued, 0u);
}

TEST(TtyDevice, SecondOpenIsRefusedUntilTheFirstCloses) {
  PtyPair pty;
  TtyDevice first, second;
  ASSERT_EQ(first.Open(pty.Path()), 0);
  // In use, for root as for any other user: the lock refuses both.
  EXPECT_EQ(second.Open(pty.Path()), EBUSY);
  first.Close();
  EXPECT_EQ(second.Open(pty.Path()), 0);
}

// How the program that holds a port ends.
enum class HolderEnd { Close, ExitWithoutClose, Kill };

// Another program that holds a port: a child process that opens it as the programs do, and keeps it
// until it is told how to end.
class PortHolder {
 public:
  explicit PortHolder(const std::string& path) {
    int opened[2];
    int told[2];
    if (pipe2(opened, O_CLOEXEC) != 0 || pipe2(told, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    pid_ = fork();
    if (pid_ == 0) {
      TtyDevice device;
      const int error = device.Open(path);
      (void)!write(opened[1], &error, sizeof error);
      char how = 0;
      while (read(told[0], &how, 1) < 0 && errno == EINTR) {
      }
      if (how == 'c') device.Close();
      _exit(0);  // the device's descriptor goes with the process, closed or not
    }
    close(opened[1]);
    close(told[0]);
    tell_ = told[1];
    if (read(opened[0], &openError_, sizeof openError_) != sizeof openError_) openError_ = -1;
    close(opened[0]);
  }
  ~PortHolder() {
    if (pid_ > 0) End(HolderEnd::Kill);
    if (tell_ >= 0) close(tell_);
  }

  int OpenError() const { return openError_; }

  // Makes the holder end so, and waits until it is gone.
  void End(HolderEnd how) {
    if (how == HolderEnd::Kill) kill(pid_, SIGKILL);
    const char word = how == HolderEnd::Close ? 'c' : 'x';
    if (how != HolderEnd::Kill) (void)!write(tell_, &word, 1);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int tell_ = -1;
  int openError_ = -1;
};

// What a user without privileges meets opening `path` as the programs do: "" when it is `expected`.
std::string UnprivilegedOpen(const std::string& path, int expected) {
  return testutil::AsUnprivilegedUser([&]() -> std::string {
    TtyDevice device;
    const int error = device.Open(path);
    return error == expected ? "" : std::string("the open gave ") + (error ? std::strerror(error) : "success");
  });
}

// The claim on a port lives exactly as long as the program that holds it, however it ends. Here
// the port is a pseudo-terminal whose other end stays open, as socat keeps it: its tty outlives
// every holder, and so would a mark left on the tty rather than on the holder's open file.
TEST(TtyDevice, TheClaimOnAPortEndsWithItsHolderHoweverItEnds) {
  const struct {
    const char* name;
    HolderEnd end;
  } cases[] = {
      {"the holder closes the port", HolderEnd::Close},
      {"the holder exits without closing it", HolderEnd::ExitWithoutClose},
      {"the holder is killed (SIGKILL)", HolderEnd::Kill},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtyPair pty;
    // Open to a user without privileges too, whom the kernel's exclusive flag would keep out.
    ASSERT_EQ(chmod(pty.Path().c_str(), 0666), 0) << std::strerror(errno);
    PortHolder holder(pty.Path());
    ASSERT_EQ(holder.OpenError(), 0);

    // While the holder lives no one else gets the port: not this process, root or not, and not a
    // user without privileges.
    TtyDevice next;
    EXPECT_EQ(next.Open(pty.Path()), EBUSY);
    EXPECT_EQ(UnprivilegedOpen(pty.Path(), EBUSY), "");

    holder.End(c.end);
    EXPECT_EQ(UnprivilegedOpen(pty.Path(), 0), "");
    EXPECT_EQ(next.Open(pty.Path()), 0);
  }
}

TEST(TtyDevice, AWriteThatCannotFinishFailsInsteadOfGoingOutShort) {
  PtyPair pty;
  TtyDevice dev;
  ASSERT_EQ(dev.Open(pty.Path()), 0);
  SerialLineSettings s;
  s.xonXoffOut = true;
  ASSERT_EQ(dev.ApplyLineSettings(s), 0);
  // XOFF: the other side holds our output, and it reads nothing either, so a block four times what
  // a pty buffers cannot go out, whenever the XOFF takes effect.
  pty.Write("\x13");
  const std::string big(64 * 1024, 'x');
  size_t written = 0;
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(dev.Write(big.data(), big.size(), 300, written), ETIMEDOUT);
  auto took = std::chrono::steady_clock::now() - t0;
  EXPECT_GE(took, 280ms);
  EXPECT_LT(took, 2s);
  EXPECT_LT(written, big.size());

  // A waiting write can be called off. A call-off given before the write began is not meant for it,
  // so it is given again until the write answers one; a write that never answers fails on its own
  // time-out instead of hanging the test.
  auto waiting = std::async(std::launch::async, [&] {
    size_t sent = 0;
    return dev.Write(big.data(), big.size(), 20000, sent);
  });
  do dev.AbortWaits();
  while (waiting.wait_for(10ms) != std::future_status::ready);
  EXPECT_EQ(waiting.get(), ECANCELED);
}

TEST(TtyDevice, HangUpIsSeenByWaitAndRead) {
  PtyPair pty;
  TtyDevice dev;
  ASSERT_EQ(dev.Open(pty.Path()), 0);
  pty.CloseMaster();
  SerialWait w = dev.Wait(2000, -1, true);
  EXPECT_TRUE(w.hungUp);
  char b[16];
  size_t n = 0;
  EXPECT_EQ(dev.Read(b, sizeof b, n), EIO);
  size_t written = 0;
  EXPECT_NE(dev.Write("x", 1, 100, written), 0);
  // Even without asking for input the hang-up ends a wait at once.
  w = dev.Wait(2000, -1, false);
  EXPECT_TRUE(w.hungUp);
}

}  // namespace
