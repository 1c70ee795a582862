// Trelvisor's receive session and Pelmarine's serial link on one simulated receiver, as a user runs
// both on one line: what each claims of the receiver (a synchronised line, a fix) follows one rule,
// the receiver's own pace, so a receiver that reports every 10 s keeps both programs' claims steady,
// and one that then falls silent loses them in both within twice its pace.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "SessionRig.h"
#include "handheld/HandheldOnLine.h"
#include "handheld/core/ProtocolState.h"
#include "protocols/NMEAInput.h"

namespace {

using testutil::HandheldOnLine;
using testutil::SessionRig;

// The receiver sends each of its six NMEA messages every `seconds` seconds, as the NMEA pages of
// either program would set it.
void SetAllRates(SessionRig& rig, uint8_t seconds) {
  for (uint8_t m = 0; m < 6; ++m) rig.line.CommandFromElsewhere(BuildPSRF103({m, 0, seconds, 1}));
}

}  // namespace

TEST(OneReceiver, BothProgramsHoldTheirClaimsAtTheReceiversPaceAndDropThemWhenItFallsSilent) {
  SessionRig rig("nmea", 4800);
  // Pelmarine scans for the receiver, as after a first start.
  HandheldOnLine pelmarine(rig.clock, handheld::psAutoScan, 4800);
  rig.beside = pelmarine.Port();
  rig.Configure(4800, gpNMEA);
  ASSERT_TRUE(pelmarine.link.ConnectPort());
  rig.PressConnect();
  auto runTo = [&](int64_t t) {
    rig.RunTo(t);
    ASSERT_TRUE(pelmarine.CatchUp());
  };
  auto trelvisorClaims = [&] {
    return std::string(rig.window.leds.Sync ? "sync" : "-") + " fix " + std::to_string(rig.window.leds.FixImage);
  };

  // Bursts every second, 300 ms into it.
  ASSERT_NO_FATAL_FAILURE(runTo(3000));
  ASSERT_EQ(trelvisorClaims(), "sync fix 3");
  ASSERT_EQ(pelmarine.Claims(), "NMEA Fixed");
  ASSERT_EQ(pelmarine.link.CurrentProtocol(), handheld::psNMEA);

  // From now on everything every 10 s: the receiver's next messages come at 10.3 s. The first gap
  // is longer than the claims held at once a second; from the second report on they are steady.
  SetAllRates(rig, 10);
  for (int64_t t = 10300; t <= 70300; t += 250) {
    SCOPED_TRACE(t);
    ASSERT_NO_FATAL_FAILURE(runTo(t));
    EXPECT_EQ(trelvisorClaims(), "sync fix 3");
    EXPECT_EQ(pelmarine.Claims(), "NMEA Fixed");
  }

  // The report at 70.3 s is its last. Twice its pace of 10 s later both have let their claims go:
  // Trelvisor to the millisecond, Pelmarine after the LED pause of the chunk it read it in.
  rig.line.SetSilent(true);
  ASSERT_NO_FATAL_FAILURE(runTo(70300 + 20000 - 1));
  EXPECT_EQ(trelvisorClaims(), "sync fix 3");
  EXPECT_EQ(pelmarine.Claims(), "NMEA Fixed");
  ASSERT_NO_FATAL_FAILURE(runTo(70300 + 20000));
  EXPECT_EQ(trelvisorClaims(), "- fix 0");
  ASSERT_NO_FATAL_FAILURE(runTo(70300 + 20000 + 100));
  EXPECT_EQ(pelmarine.Claims(), "Connect... Unfixed");

  // Silence is no reason to search: both keep the rate and protocol they found, for the receiver
  // (or a page's command) to find them there.
  ASSERT_NO_FATAL_FAILURE(runTo(150000));
  EXPECT_TRUE(rig.comm.Connected());
  EXPECT_EQ(rig.comm.BaudRate(), 4800u);
  EXPECT_EQ(rig.sr.Protocol(), gpNMEA);
  EXPECT_FALSE(rig.clock.Protocol().Enabled());
  EXPECT_EQ(pelmarine.link.CurrentProtocol(), handheld::psNMEA);
  EXPECT_EQ(pelmarine.link.PortBaudRate(), 4800);
  EXPECT_FALSE(pelmarine.ui.Locked([&] { return pelmarine.ui.scanChecked; }));
}
