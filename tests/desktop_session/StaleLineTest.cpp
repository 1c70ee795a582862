// A line that stops telling the truth: a receiver that falls silent, a line of pure garbage, and a
// receiver that changes its rate after the first synchronisation. No LED may claim a synchronised
// line or a fix that no decoded message has confirmed lately, and a line that carries nothing but
// failures is searched again as at connect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "SessionRig.h"
#include "desktop/session/ReceiverSession.h"
#include "protocols/NMEAInput.h"

namespace {

using testutil::SessionRig;

// How long a claim holds without a message that confirms it.
constexpr int64_t kClaimHolds = 5000;

// The rig's receiver, NMEA at 4800, connected with the same settings and read until `until`.
void ConnectAndRead(SessionRig& rig, int64_t until) {
  rig.Configure(4800, gpNMEA);
  rig.PressConnect();
  rig.RunTo(until);
  ASSERT_EQ(rig.session.SyncTicks(), 3);
  ASSERT_TRUE(rig.window.leds.Sync);
  ASSERT_EQ(rig.window.leds.FixImage, 3);
}

TEST(StaleLine, ASilentReceiversLedsGoDarkAndComeBackWithItsNextBurst) {
  SessionRig rig("nmea", 4800);
  ASSERT_NO_FATAL_FAILURE(ConnectAndRead(rig, 2500));

  // Its last burst came at 2300, and then nothing.
  rig.line.SetSilent(true);
  rig.RunTo(2300 + kClaimHolds - 1);
  EXPECT_TRUE(rig.window.leds.Sync);
  EXPECT_EQ(rig.window.leds.FixImage, 3);
  rig.RunTo(2300 + kClaimHolds);
  EXPECT_FALSE(rig.window.leds.Sync);
  EXPECT_EQ(rig.window.leds.FixImage, 0);  // the dark picture: nothing known
  EXPECT_TRUE(rig.window.leds.Com);
  EXPECT_FALSE(rig.clock.Stale().Running()) << "nothing left to put out";

  // A minute of silence: dark, and the port stays open on the chosen settings for the receiver to
  // come back (silence is not a failure; nothing to search for).
  rig.RunTo(65000);
  EXPECT_FALSE(rig.window.leds.Sync);
  EXPECT_EQ(rig.window.leds.FixImage, 0);
  EXPECT_TRUE(rig.comm.Connected());
  EXPECT_EQ(rig.comm.BaudRate(), 4800u);
  EXPECT_FALSE(rig.clock.Protocol().Enabled());
  EXPECT_TRUE(rig.window.choseAt.empty());

  rig.line.SetSilent(false);
  rig.RunTo(66300);
  EXPECT_TRUE(rig.window.leds.Sync);
  EXPECT_EQ(rig.window.leds.FixImage, 3);
}

// Garbage whose blocks begin with the one-byte detection patterns (A8 and AC: SiRF at 38400, 2C:
// SiRF at 57600) and hold nothing that decodes.
std::vector<uint8_t> Garbage(uint32_t& state) {
  static const uint8_t kStarts[] = {0xA8, 0xAC, 0x2C};
  std::vector<uint8_t> bytes{kStarts[state % 3]};
  while (bytes.size() < 300) {
    state = state * 1664525u + 1013904223u;
    const auto b = static_cast<uint8_t>(state >> 24);
    if (b != '$' && b != 0xA0) bytes.push_back(b);
  }
  return bytes;
}

TEST(StaleLine, PureGarbageNeverLightsTheSynchronisationLed) {
  SessionRig rig("nmea", 4800);
  rig.Configure(4800, gpNMEA);
  uint32_t state = 7;
  rig.line.SetBurstSource([&] { return Garbage(state); });
  // The user confirms the same settings each time the search gives up.
  rig.window.choose = [] { return TPortChoice{"/dev/ttyUSB0", 4800, false}; };
  rig.PressConnect();
  rig.RunTo(30000);
  // The detectors were fooled (the port went to the rates the patterns name), but nothing decoded
  // at those rates, so nothing was shown as synchronised.
  const std::vector<uint32_t> rates = rig.AppliedRates();
  EXPECT_NE(std::find(rates.begin(), rates.end(), 38400u), rates.end());
  EXPECT_EQ(rig.window.syncLit, 0);
  EXPECT_FALSE(rig.window.leds.Sync);
  EXPECT_EQ(rig.window.choseAt.size(), 2u);
}

TEST(StaleLine, AReceiverThatChangesItsRateIsFoundAgainBySearchingAsAtConnect) {
  SessionRig rig("nmea", 4800);
  ASSERT_NO_FATAL_FAILURE(ConnectAndRead(rig, 5000));

  // Another program moves the receiver to 9600: from its next burst on, the line carries noise.
  TPSRF100Data port;
  port.Protocol = 1;
  port.BaudRate = 9600;
  port.DataBits = 8;
  port.StopBits = 1;
  rig.line.CommandFromElsewhere(BuildPSRF100(port));
  ASSERT_EQ(rig.line.Receiver().Baud(), 9600u);

  // The last good burst came at 4300: the claims go out five seconds later.
  rig.RunTo(4300 + kClaimHolds);
  EXPECT_FALSE(rig.window.leds.Sync);
  EXPECT_EQ(rig.window.leds.FixImage, 0);
  // The first noise came at 5300; ten seconds of nothing else, and the search starts again.
  rig.RunTo(15299);
  EXPECT_FALSE(rig.clock.Protocol().Enabled());
  EXPECT_EQ(rig.comm.BaudRate(), 4800u);
  rig.RunTo(15300);
  EXPECT_TRUE(rig.clock.Protocol().Enabled());
  EXPECT_EQ(rig.session.SyncTicks(), 0);

  // As at connect: the first tick listens at 19200, the detection bytes name the new rate, and the
  // burst after that is read; the fix is shown again well within the search's ten seconds.
  rig.RunTo(17300);
  EXPECT_EQ(rig.comm.BaudRate(), 9600u);
  rig.RunTo(18300);
  EXPECT_TRUE(rig.window.leds.Sync);
  EXPECT_EQ(rig.window.leds.FixImage, 3);
  EXPECT_EQ(rig.sr.Protocol(), gpNMEA);
  EXPECT_FALSE(rig.clock.Protocol().Enabled());
  EXPECT_EQ(rig.AppliedRates(), (std::vector<uint32_t>{4800, 19200, 9600}));
  EXPECT_TRUE(rig.window.choseAt.empty());
  EXPECT_TRUE(rig.window.errors.empty());
}

// A receiver set to send its GGA sentence only every 10 s (the NMEA pages offer rates up to 255 s):
// the fix LED holds between two sentences for as long as the receiver's pace asks, whether the
// RMC and GLL sentences, which carry the fix state too, still confirm it every second or not.
TEST(StaleLine, TheFixLedHoldsAtTheReceiversPace) {
  struct Case {
    const char* name;
    uint8_t rmcAndGll;  // their rate, seconds; 0 off
    int64_t steadyFrom;
  };
  const Case cases[] = {
      {"RMC and GLL every second", 1, 2500},
      // GGA came once a second until 2.3 s, so the gap after it is no pace; the next come at
      // 10.3 s, 20.3 s and 30.3 s: the LED is dark 5 s after each of the first two at the new
      // pace, until two gaps have shown it, and steady from the third on.
      {"only GGA", 0, 30300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig("nmea", 4800);
    ASSERT_NO_FATAL_FAILURE(ConnectAndRead(rig, 2500));
    rig.line.CommandFromElsewhere(BuildPSRF103({0, 0, 10, 1}));
    rig.line.CommandFromElsewhere(BuildPSRF103({1, 0, c.rmcAndGll, 1}));
    rig.line.CommandFromElsewhere(BuildPSRF103({4, 0, c.rmcAndGll, 1}));
    for (int64_t t = c.steadyFrom; t <= 62000; t += 100) {
      rig.RunTo(t);
      ASSERT_EQ(rig.window.leds.FixImage, 3) << t;
      ASSERT_TRUE(rig.window.leds.Sync) << t;  // GSA, GSV and VTG still come every second
    }
  }
}

// A bad burst or two on a good line is no reason to search: the next good message ends the count.
TEST(StaleLine, FailuresBetweenGoodMessagesNeverRestartTheSearch) {
  SessionRig rig("nmea", 4800);
  ASSERT_NO_FATAL_FAILURE(ConnectAndRead(rig, 1999));
  // Every other burst is noise for a minute.
  uint32_t state = 3;
  bool noisy = false;
  rig.line.SetBurstSource([&]() -> std::vector<uint8_t> {
    noisy = !noisy;
    if (noisy) return Garbage(state);
    return rig.line.Receiver().NextBurst(1717286400000 + rig.clock.Ms());
  });
  rig.RunTo(62000);
  EXPECT_TRUE(rig.window.leds.Sync);
  EXPECT_EQ(rig.window.leds.FixImage, 3);
  EXPECT_EQ(rig.comm.BaudRate(), 4800u);
  EXPECT_EQ(rig.AppliedRates(), std::vector<uint32_t>{4800});
}

}  // namespace
