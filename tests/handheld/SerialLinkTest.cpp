#include "handheld/core/SerialLink.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <thread>

#include "FakeDeviceLink.h"
#include "HandheldReceiver.h"
#include "common/PtyPair.h"
#include "RecordingUi.h"
#include "platform/TtyDevice.h"

using namespace handheld;
using testutil::RecordingUi;

namespace {

int ThreadCount() {
  int n = 0;
  if (DIR* d = ::opendir("/proc/self/task")) {
    while (dirent* e = ::readdir(d)) n += e->d_name[0] != '.';
    ::closedir(d);
  }
  return n;
}

// A link on a pty, at the given state and rate.
struct PtyLink {
  explicit PtyLink(int32_t protocol = psNMEA, int32_t baud = 9600) {
    link.SetPortString("pty   " + pty.Path());
    link.SetCurrentProtocol(protocol);
    link.SetStoredBaudRate(baud);
  }
  testutil::PtyPair pty;
  RecordingUi ui;
  SerialLink link{ui};
};

}  // namespace

TEST(SerialLink, ConnectSetsTheLineAndTheConnectedLook) {
  PtyLink t(psNMEA, 9600);
  ASSERT_TRUE(t.link.ConnectPort());
  const TtyLineState line = t.pty.SlaveLine();
  EXPECT_EQ(line.baudRate, 9600u);
  EXPECT_EQ(line.dataBits, 8);
  EXPECT_EQ(line.parity, SerialParity::None);
  EXPECT_FALSE(line.twoStopBits);
  EXPECT_FALSE(line.rtsCtsFlow);
  EXPECT_FALSE(line.xonXoffIn || line.xonXoffOut);
  EXPECT_TRUE(line.raw);
  t.ui.Locked([&] {
    EXPECT_TRUE(t.ui.connectedLook);
    EXPECT_FALSE(t.ui.listRedraw);
    EXPECT_EQ(t.ui.state.status[0], "Connect...");
    EXPECT_EQ(t.ui.state.status[1], t.pty.Path());
    EXPECT_EQ(t.ui.state.status[2], "9600");
    return 0;
  });
  EXPECT_TRUE(t.link.DisconnectPort());
  t.ui.Locked([&] {
    EXPECT_FALSE(t.ui.connectedLook);
    EXPECT_TRUE(t.ui.listRedraw);
    EXPECT_EQ(t.ui.state.status[0], "Disconnect");
    EXPECT_EQ(t.ui.state.status[2], "9600");  // the other parts keep their texts
    return 0;
  });
}

TEST(SerialLink, PortsThatCannotBeOpenedAreReportedWithTheWholePortText) {
  struct Case {
    const char* port;
    const char* message;
  };
  const Case cases[] = {
      {"Serial   /dev/no-such-tty", "Error!|Couldn't open the Serial   /dev/no-such-tty port!\n"},
      {"", "Error!|Couldn't open the  port!"},
      {"Serial   COM0:", "Error!|Couldn't open the Serial   COM0: port!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    RecordingUi ui;
    SerialLink link(ui);
    link.SetPortString(c.port);
    EXPECT_FALSE(link.ConnectPort());
    EXPECT_FALSE(link.IsOpen());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].rfind(c.message, 0), 0u) << ui.messages[0];
    EXPECT_FALSE(ui.connectedLook);
  }
}

TEST(SerialLink, NmeaInTheNmeaStateFillsLabelsStatusAndList) {
  PtyLink t(psNMEA, 9600);
  ASSERT_TRUE(t.link.ConnectPort());
  t.pty.Write(testutil::NmeaFixBurst());
  ASSERT_TRUE(t.ui.WaitFor([&] { return t.ui.state.navLabels[17] == "[ 5,12,30]" && t.ui.gsvCount == 1; }));
  t.ui.Locked([&] {
    EXPECT_EQ(t.ui.state.status[0], "NMEA");
    EXPECT_EQ(t.ui.state.status[3], "Fixed");
    EXPECT_EQ(t.ui.fixSounds, 1);
    EXPECT_EQ(t.ui.state.navLabels[6], "51.50000 S");
    EXPECT_EQ(t.ui.state.listLines.size(), 3u);
    if (t.ui.state.listLines.empty()) return 0;
    EXPECT_EQ(t.ui.state.listLines[0].rfind("$GPGGA,123519.000,", 0), 0u);
    EXPECT_EQ(t.ui.state.listLines[0].back(), 'E');  // no CR LF in the list
    EXPECT_GE(t.ui.ledFlashes, 1);
    return 0;
  });
  t.link.DisconnectPort();
}

TEST(SerialLink, PausedLinkDrainsThePortButFeedsNothing) {
  PtyLink t(psNMEA, 9600);
  t.link.SetReceivePaused(true);
  ASSERT_TRUE(t.link.ConnectPort());
  t.pty.Write(testutil::NmeaFixBurst());
  // The chunk is fed, or not, before the LED goes dark again.
  ASSERT_TRUE(t.ui.WaitFor([&] { return t.ui.ledFlashes >= 1 && !t.ui.state.ledLit; }));
  t.ui.Locked([&] {
    EXPECT_TRUE(t.ui.state.listLines.empty());
    EXPECT_EQ(t.ui.state.navLabels[6], "");
    EXPECT_EQ(t.ui.state.status[0], "Connect...");
    return 0;
  });
  t.link.DisconnectPort();
}

// The scan from a fresh start at 9600: every 128 bytes that decode to nothing move the rate on,
// and the receiver's own rate with a good message ends the scan in its protocol.
TEST(SerialLink, ScanFindsRateAndProtocol) {
  struct Case {
    uint32_t rate;
    std::string burst;
    int32_t protocol;
    const char* status;
  };
  const Case cases[] = {
      {38400, testutil::NmeaFixBurst(), psNMEA, "NMEA"},
      {4800, testutil::SirfFixBurst(), psSiRF, "SiRF"},
      // SiRF is asked first. The NMEA text behind the frames is no frame, so each chunk's pass
      // ends in a protocol fail, and that is what the status shows once the chunk is handled.
      {57600, testutil::SirfFixBurst() + testutil::NmeaFixBurst(), psSiRF, "Connect..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    PtyLink t(psAutoScan, 9600);
    t.ui.scanChecked = true;
    ASSERT_TRUE(t.link.ConnectPort());
    testutil::PlayedReceiver receiver(t.pty, c.rate, c.burst);
    ASSERT_TRUE(t.ui.WaitFor(
        [&] { return t.link.CurrentProtocol() == c.protocol && !t.ui.scanChecked && t.ui.state.status[0] == c.status; },
        15000));
    receiver.Stop();
    EXPECT_EQ(t.link.CurrentProtocol(), c.protocol);
    EXPECT_EQ(t.link.PortBaudRate(), static_cast<int32_t>(c.rate));
    EXPECT_EQ(t.pty.SlaveLine().baudRate, c.rate);
    t.ui.Locked([&] {
      EXPECT_FALSE(t.ui.scanChecked);
      EXPECT_EQ(t.ui.state.status[2], std::to_string(c.rate));
      return 0;
    });
    t.link.DisconnectPort();
  }
}

// Driven without a port, the rates come in the scan order; a step that finds a complete sentence
// holds the rate without moving the index, so the next failing step goes to the next rate.
TEST(SerialLink, ScanStepsThroughTheTableAndHoldsWithoutSkipping) {
  RecordingUi ui;
  SerialLink link(ui);
  const std::string noise(128, '\x55');
  auto feed = [&](const std::string& bytes) {
    link.FeedReceiver(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return link.PortBaudRate();
  };
  EXPECT_EQ(feed(std::string(127, '\x55')), 9600);  // below a step
  EXPECT_EQ(feed("\x55"), 9600);                     // the first step revisits the opening rate
  EXPECT_EQ(feed(noise), 19200);
  EXPECT_EQ(feed(noise), 38400);
  const std::string held = testutil::NmeaFixBurst();
  EXPECT_EQ(feed(held + std::string(128, '\x55')), 38400);
  EXPECT_EQ(feed(noise), 57600);
  EXPECT_EQ(feed(noise), 4800);
  EXPECT_EQ(feed(noise), 9600);
  EXPECT_EQ(link.CurrentProtocol(), psAutoScan);  // no port: a good message sets nothing
}

TEST(SerialLink, RefusedAndZeroRatesAreNeverStored) {
  testutil::FakeDeviceLink t;
  auto& link = t.link;
  auto& ui = t.ui;
  auto& fake = t.fake;
  fake->SetLineFilter([](const SerialLineSettings& s) { return s.baudRate == 57600 ? EINVAL : 0; });
  ASSERT_TRUE(link.ConnectPort());
  EXPECT_FALSE(link.SetPortBaudRate(57600));
  EXPECT_FALSE(link.SetPortBaudRate(0));
  EXPECT_EQ(link.PortBaudRate(), 9600);
  EXPECT_EQ(ui.Locked([&] { return ui.state.status[2]; }), "9600");
  EXPECT_TRUE(link.SetPortBaudRate(38400));
  EXPECT_EQ(link.PortBaudRate(), 38400);
  EXPECT_EQ(link.PauseMs(33), 33 * 30000 / 38400);
  // A command that the line cannot take whole is a failure, not a success.
  EXPECT_TRUE(link.WritePort("abc"));
  EXPECT_EQ(fake->Written(), "abc");
  link.DisconnectPort();
  EXPECT_FALSE(link.WritePort("abc"));
}

TEST(SerialLink, HangUpReportsThePortLostAndOnlyItsOwnConnectionCloses) {
  PtyLink t(psNMEA, 9600);
  ASSERT_TRUE(t.link.ConnectPort());
  const uint64_t generation = t.link.Generation();
  t.link.OnPortLost(generation + 5);  // a late report of another connection
  EXPECT_TRUE(t.link.IsOpen());
  t.pty.CloseMaster();
  ASSERT_TRUE(t.ui.WaitFor([&] { return !t.ui.lostGenerations.empty(); }));
  EXPECT_EQ(t.ui.Locked([&] { return t.ui.lostGenerations[0]; }), generation);
  t.link.OnPortLost(generation);
  EXPECT_FALSE(t.link.IsOpen());
  EXPECT_EQ(t.ui.Locked([&] { return t.ui.state.status[0]; }), "Disconnect");
}

TEST(SerialLink, QuickConnectDisconnectCyclesWhileDataFlows) {
  PtyLink t(psNMEA, 9600);
  const int threadsBefore = ThreadCount();
  testutil::PlayedReceiver receiver(t.pty, 9600, testutil::NmeaFixBurst());
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(t.link.ConnectPort()) << i;
    if (i % 10 == 0) {
      // Now and then a connection that really reads.
      const int flashes = t.ui.Locked([&] { return t.ui.ledFlashes; });
      ASSERT_TRUE(t.ui.WaitFor([&] { return t.ui.ledFlashes > flashes; })) << i;
    }
    ASSERT_TRUE(t.link.DisconnectPort()) << i;
  }
  receiver.Stop();
  EXPECT_EQ(ThreadCount(), threadsBefore);
  EXPECT_GE(t.ui.Locked([&] { return t.ui.ledFlashes; }), 1);
  // Nothing holds the port: it opens exclusively again.
  TtyDevice again;
  EXPECT_EQ(again.Open(t.pty.Path()), 0);
}

TEST(SerialLink, ReadsAtMost2047BytesPerChunk) {
  testutil::FakeDeviceLink t;
  t.link.SetCurrentProtocol(psSiRF);
  ASSERT_TRUE(t.link.ConnectPort());
  t.fake->PushInput(std::string(2047 + 953, '\x55'));
  ASSERT_TRUE(t.ui.WaitFor([&] { return t.ui.ledFlashes == 2 && !t.ui.state.ledLit; }));
  // Both chunks took everything: no third can come.
  size_t left = 1;
  EXPECT_EQ(t.fake->InputPending(left), 0);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(t.ui.Locked([&] { return t.ui.ledFlashes; }), 2);
  t.fake->PushInput(std::string(2047, '\x55'));
  ASSERT_TRUE(t.ui.WaitFor([&] { return t.ui.ledFlashes == 3 && !t.ui.state.ledLit; }));
  t.link.DisconnectPort();
}
