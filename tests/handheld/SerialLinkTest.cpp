#include "handheld/core/SerialLink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FakeDeviceLink.h"
#include "FakeLinkClock.h"
#include "HandheldReceiver.h"
#include "common/PtyPair.h"
#include "common/ThreadCount.h"
#include "RecordingUi.h"
#include "platform/TtyDevice.h"

using namespace handheld;
using testutil::RecordingUi;

namespace {

// A link on a pty, at the given state and rate, on a clock that the test moves (or, with
// `steadyClock`, on the machine's).
struct PtyLink {
  explicit PtyLink(int32_t protocol = psNMEA, int32_t baud = 9600, bool steadyClock = false)
      : link(ui, {}, steadyClock ? nullptr : &clock) {
    link.SetPortString("pty   " + pty.Path());
    link.SetCurrentProtocol(protocol);
    link.SetStoredBaudRate(baud);
  }
  // Sends `bytes` as the receiver; true once the reader has handled them.
  [[nodiscard]] bool Send(const std::string& bytes) {
    const uint64_t chunks = clock.Chunks();
    pty.Write(bytes);
    return clock.WaitIdle(chunks + 1);
  }
  // Lets `ms` of the clock pass; true once the reader has done what fell due.
  [[nodiscard]] bool Pass(int64_t ms) {
    clock.Advance(ms);
    return clock.WaitIdle();
  }
  testutil::PtyPair pty;
  RecordingUi ui;
  testutil::FakeLinkClock clock;
  SerialLink link;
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
    EXPECT_EQ(t.ui.state.status[1], t.pty.Path());  // the port and its rate stay shown
    EXPECT_EQ(t.ui.state.status[2], "9600");
    EXPECT_EQ(t.ui.state.status[3], "Unfixed");  // no fix comes through a closed port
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
// and the receiver's own rate with a good message ends the scan in its protocol. The receiver
// sends its next burst once the reader has handled the last.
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
    auto found = [&] {
      return t.ui.Locked([&] {
        return t.link.CurrentProtocol() == c.protocol && !t.ui.scanChecked && t.ui.state.status[0] == c.status;
      });
    };
    // Five rates, a burst or two each, and a burst that the scan may lose to a rate change.
    for (int burst = 0; burst < 40 && !found(); ++burst) {
      ASSERT_TRUE(t.Send(testutil::HeardBurst(t.pty, c.rate, c.burst)));
    }
    ASSERT_TRUE(found());
    EXPECT_EQ(t.link.PortBaudRate(), static_cast<int32_t>(c.rate));
    EXPECT_EQ(t.pty.SlaveLine().baudRate, c.rate);
    EXPECT_EQ(t.ui.Locked([&] { return t.ui.state.status[2]; }), std::to_string(c.rate));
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
  // A command's time on the line, length x 30000 / baud ms, the fraction dropped:
  // 33 x 30000 = 990000, / 38400 = 25.78; 110 bytes give 3300000 / 38400 = 85.94.
  EXPECT_EQ(link.PauseMs(33), 25);
  EXPECT_EQ(link.PauseMs(110), 85);
  EXPECT_EQ(link.PauseMs(1), 0);  // 30000 / 38400 = 0.78
  EXPECT_TRUE(link.SetPortBaudRate(4800));
  EXPECT_EQ(link.PauseMs(26), 162);  // 780000 / 4800 = 162.5
  EXPECT_EQ(link.PauseMs(32), 200);  // 960000 / 4800, exact
  EXPECT_EQ(link.PauseMs(0), 0);
  // A command that the line cannot take whole is a failure, not a success.
  EXPECT_TRUE(link.WritePort("abc"));
  EXPECT_EQ(fake->Written(), "abc");
  link.DisconnectPort();
  EXPECT_FALSE(link.WritePort("abc"));
}

// A pulled receiver: the reader reports the hang-up with its reason; the link lets go of the port
// and says which port it lost and why, once, and the status claims neither a line nor a fix.
TEST(SerialLink, HangUpIsReportedOnceWithThePortAndTheReason) {
  PtyLink t(psNMEA, 9600);
  ASSERT_TRUE(t.link.ConnectPort());
  ASSERT_TRUE(t.Send(testutil::NmeaFixBurst()));
  ASSERT_TRUE(t.ui.WaitFor([&] { return t.ui.state.status[3] == "Fixed"; }));
  const uint64_t generation = t.link.Generation();
  t.link.OnPortLost(generation + 5, "late");  // a late report of another connection
  EXPECT_TRUE(t.link.IsOpen());
  t.pty.CloseMaster();
  ASSERT_TRUE(t.ui.WaitFor([&] { return !t.ui.lostGenerations.empty(); }));
  const std::string reason = t.ui.Locked([&] { return t.ui.lostReasons[0]; });
  EXPECT_EQ(reason, "The device hung up: it was unplugged, or its other end was closed (Input/output error).");
  EXPECT_EQ(t.ui.Locked([&] { return t.ui.lostGenerations[0]; }), generation);
  t.link.OnPortLost(generation, reason);
  t.link.OnPortLost(generation, reason);  // the device folder tells of the same loss
  EXPECT_FALSE(t.link.IsOpen());
  t.ui.Locked([&] {
    EXPECT_EQ(t.ui.messages, std::vector<std::string>{"Error!|Lost the pty   " + t.pty.Path() + " port!\n" + reason});
    EXPECT_EQ(t.ui.state.status[0], "Disconnect");
    EXPECT_EQ(t.ui.state.status[3], "Unfixed");
    EXPECT_FALSE(t.ui.connectedLook);
    return 0;
  });
}

// A driver that fails the read itself, with the port still there to poll: EIO is the receiver gone
// as surely as a hang-up, and is said in the same words; any other failure costs only that read.
TEST(SerialLink, AFailedReadLosesThePortInTheWordsOfAHangUp) {
  {
    testutil::FakeDeviceLink t;
    ASSERT_TRUE(t.link.ConnectPort());
    const uint64_t generation = t.link.Generation();
    t.fake->SetReadError(EIO);
    ASSERT_TRUE(t.ui.WaitFor([&] { return !t.ui.lostGenerations.empty(); }));
    const std::string reason = t.ui.Locked([&] { return t.ui.lostReasons[0]; });
    EXPECT_EQ(reason, "The device hung up: it was unplugged, or its other end was closed (Input/output error).");
    EXPECT_EQ(t.ui.Locked([&] { return t.ui.lostGenerations[0]; }), generation);
    t.link.OnPortLost(generation, reason);
    EXPECT_FALSE(t.link.IsOpen());
    t.ui.Locked([&] {
      EXPECT_EQ(t.ui.messages, std::vector<std::string>{"Error!|Lost the Serial   /dev/fake0 port!\n" + reason});
      EXPECT_EQ(t.ui.state.status[0], "Disconnect");
      return 0;
    });
  }
  {
    testutil::FakeDeviceLink t;
    t.link.SetCurrentProtocol(psNMEA);
    ASSERT_TRUE(t.link.ConnectPort());
    t.fake->SetReadError(EINVAL);
    ASSERT_TRUE(t.ui.WaitFor([&] {
      return !t.ui.state.listLines.empty() && t.ui.state.listLines.back().rfind("Port Read File Error!", 0) == 0;
    }));
    t.fake->SetReadError(0);
    t.fake->PushInput(testutil::NmeaFixBurst());
    ASSERT_TRUE(t.ui.WaitFor([&] { return t.ui.state.navLabels[nlLatitude] == "51.50000 S"; }));
    EXPECT_TRUE(t.link.IsOpen());
    EXPECT_TRUE(t.ui.Locked([&] { return t.ui.lostGenerations.empty(); }));
  }
}

// Pausing or resuming wakes the reader to look at its claims again, but a flash the reader has lit
// stays lit for its whole 25 ms, as every other flash does.
TEST(SerialLink, PausingDuringAFlashLeavesItItsWholeLength) {
  for (bool pause : {true, false}) {
    SCOPED_TRACE(pause ? "pausing" : "resuming");
    PtyLink t;
    t.link.SetReceivePaused(!pause);
    ASSERT_TRUE(t.link.ConnectPort());
    t.clock.HoldPauses();
    t.pty.Write(testutil::NmeaFixBurst());
    int pauseMs = 0;
    // Held in the pause of the lit LED (the reader's wait for the burst does not count).
    ASSERT_EQ(t.clock.WaitSettled([] { return false; }, pauseMs), testutil::FakeLinkClock::Reader::Paused);
    const int64_t lit = t.clock.NowMs();
    // The wake event is signalled before the release, which the fake clock lets win: a lit pause
    // that looked at the wake event would end short on every run, whenever the reader wakes.
    t.link.SetReceivePaused(pause);
    t.clock.ReleasePause();
    // The lit pause passed in full, and the reader rests in the dark one; cut short, both pauses
    // would pass at once and the reader would wait for input again.
    ASSERT_EQ(t.clock.WaitSettled([] { return true; }, pauseMs), testutil::FakeLinkClock::Reader::Paused);
    EXPECT_EQ(t.clock.NowMs() - lit, 25);
    t.clock.ReleasePause();
  }
}

// What the status bar claims, on the link's clock: a synchronised line ("NMEA") and a fix
// ("Fixed") of a receiver that reported once stand for 5 s; a line that the scan found, and that
// carries only bytes that decode to nothing for 10 s, is scanned again, while a silent line and a
// protocol the user chose are kept. The receiver falls silent, or only garbage comes.
TEST(SerialLink, ClaimsStandOnlyWhileMessagesConfirmThem) {
  struct Case {
    const char* name;
    int32_t start;
    bool garbage;
    bool rescans;
  };
  const Case cases[] = {
      {"silent line the scan found", psAutoScan, false, false},
      {"garbage on a line the scan found", psAutoScan, true, true},
      {"silent line in NMEA chosen", psNMEA, false, false},
      {"garbage in NMEA chosen", psNMEA, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyLink t(c.start, 9600);
    t.ui.scanChecked = c.start == psAutoScan;
    ASSERT_TRUE(t.link.ConnectPort());
    ASSERT_TRUE(t.Send(testutil::NmeaFixBurst()));
    ASSERT_TRUE(t.ui.WaitFor([&] { return t.ui.state.status[0] == "NMEA" && t.ui.state.status[3] == "Fixed"; }));
    ASSERT_EQ(t.link.CurrentProtocol(), psNMEA);
    const int64_t synced = t.clock.NowMs();  // the message came a pause before
    auto status = [&](size_t part) { return t.ui.Locked([&] { return t.ui.state.status[part]; }); };

    // Until the scan starts again, or two seconds after it would have.
    while (t.link.CurrentProtocol() == psNMEA && t.clock.NowMs() - synced < 10000 + 2000) {
      if (c.garbage) {
        ASSERT_TRUE(t.Send(testutil::Noise()));
      }
      ASSERT_TRUE(t.Pass(250));
      const int64_t since = t.clock.NowMs() - synced;
      SCOPED_TRACE(since);
      if (since < 5000 - 100) {
        EXPECT_EQ(status(3), "Fixed");
        // Garbage fails every chunk, which the status said before any time ran out.
        EXPECT_EQ(status(0), c.garbage ? "Connect..." : "NMEA");
      } else if (since >= 5000) {
        EXPECT_EQ(status(3), "Unfixed");
        EXPECT_EQ(status(0), "Connect...");
      }
      if (since < 10000 - 100) {
        EXPECT_EQ(t.link.CurrentProtocol(), psNMEA);
      }
    }
    EXPECT_EQ(t.link.CurrentProtocol(), c.rescans ? psAutoScan : psNMEA);
    EXPECT_EQ(t.ui.Locked([&] { return t.ui.scanChecked; }), c.rescans);
    EXPECT_EQ(status(0), "Connect...");
    if (c.garbage && c.rescans) {
      // The scan steps its rates again, on the same 128 bytes of failures as at connect.
      for (int burst = 0; burst < 4 && t.link.PortBaudRate() == 9600; ++burst) {
        ASSERT_TRUE(t.Send(testutil::Noise()));
      }
      EXPECT_EQ(t.link.PortBaudRate(), 19200);
    } else {
      EXPECT_EQ(t.link.PortBaudRate(), 9600);
      // The receiver back at this rate: both stand again (the fix without the sound of a new one).
      ASSERT_TRUE(t.Send(testutil::NmeaFixBurst()));
      ASSERT_TRUE(t.ui.WaitFor([&] { return t.ui.state.status[0] == "NMEA" && t.ui.state.status[3] == "Fixed"; }));
      EXPECT_EQ(t.link.CurrentProtocol(), psNMEA);
      EXPECT_EQ(t.ui.Locked([&] { return t.ui.fixSounds; }), 1);
    }
    t.link.DisconnectPort();
  }
}

TEST(SerialLink, QuickConnectDisconnectCyclesWhileDataFlows) {
  // The steady clock: a disconnect must cut the reader's real LED pauses short.
  PtyLink t(psNMEA, 9600, true);
  const int threadsBefore = testutil::ThreadCount();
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
  EXPECT_EQ(testutil::ThreadCount(), threadsBefore);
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
