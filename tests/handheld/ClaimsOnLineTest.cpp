// Pelmarine's serial link with the simulated receiver on its line, on fake clocks: what the status
// bar claims while the receiver is reconfigured through the NMEA page, while the user pauses
// receiving, and when a frame is damaged on the line.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "HandheldOnLine.h"
#include "handheld/core/CommandPages.h"
#include "handheld/core/DataFile.h"
#include "handheld/core/ProtocolState.h"

using namespace handheld;

namespace {

// Pelmarine on the line of a simulated receiver that sends `simProtocol` at `simBaud`.
struct Rig {
  Rig(int32_t protocol, int32_t baud, const char* simProtocol, uint32_t simBaud)
      : pelmarine(lineClock, protocol, baud), line(lineClock, pelmarine.Port(), simProtocol, simBaud) {
    pelmarine.Attach(line);
  }
  // Runs the line until its clock reads `t` (bursts every second, 300 ms into it), and the link's
  // clock with it.
  void RunTo(int64_t t) {
    line.RunTo(t);
    ASSERT_TRUE(pelmarine.CatchUp());
  }

  testutil::FakeSessionClock lineClock;
  testutil::HandheldOnLine pelmarine;
  testutil::SimLine line;
};

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace

// Every NMEA message switched off with the NMEA page: the line falls silent, and the claims go, but
// the rate and protocol that the scan found stay. So the same page, sent again to switch the
// messages on, reaches the receiver (in auto-scan the pages send nothing).
TEST(ClaimsOnLine, ASilentLineKeepsTheRateAndProtocolTheScanFound) {
  Rig r(psAutoScan, 4800, "nmea", 4800);
  r.pelmarine.ui.scanChecked = true;
  ASSERT_TRUE(r.pelmarine.link.ConnectPort());
  ASSERT_NO_FATAL_FAILURE(r.RunTo(3000));
  ASSERT_EQ(r.pelmarine.Claims(), "NMEA Fixed");
  ASSERT_EQ(r.pelmarine.link.CurrentProtocol(), psNMEA);

  std::vector<std::string> warnings;
  PageContext page{r.pelmarine.link, [](int) {}, [&](const std::string& w) { warnings.push_back(w); }};
  SettingsRecord settings = DefaultSettings();
  NmeaPageOk(page, settings, 4800, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  ASSERT_NO_FATAL_FAILURE(r.RunTo(3000 + 12000));
  EXPECT_EQ(Count(r.line.Raw(), "$PSRF103,"), 10u);
  EXPECT_EQ(r.pelmarine.Claims(), "Connect... Unfixed");
  EXPECT_EQ(r.pelmarine.link.CurrentProtocol(), psNMEA);
  EXPECT_EQ(r.pelmarine.link.PortBaudRate(), 4800);
  EXPECT_FALSE(r.pelmarine.ui.Locked([&] { return r.pelmarine.ui.scanChecked; }));

  NmeaPageOk(page, settings, 4800, {1, 1, 1, 1, 1, 1, 0, 0, 0, 0});
  ASSERT_NO_FATAL_FAILURE(r.RunTo(18000));
  EXPECT_EQ(Count(r.line.Raw(), "$PSRF103,"), 20u);
  EXPECT_EQ(r.pelmarine.Claims(), "NMEA Fixed");
  EXPECT_TRUE(warnings.empty());
}

// Paused while the receiver goes on sending: the claims and the time they have left stand until the
// resume, and from the resume they count on. The receiver falls silent at the resume, so the claims
// then go when that time has passed.
TEST(ClaimsOnLine, PauseHoldsTheClaimsAndTheyCountOnFromTheResume) {
  Rig r(psNMEA, 4800, "nmea", 4800);
  ASSERT_TRUE(r.pelmarine.link.ConnectPort());
  ASSERT_NO_FATAL_FAILURE(r.RunTo(6000));
  ASSERT_EQ(r.pelmarine.Claims(), "NMEA Fixed");
  const size_t listed = r.pelmarine.ui.Locked([&] { return r.pelmarine.ui.state.listLines.size(); });

  // The last burst came at 5.3 s and was fed a LED pause later: the claims have 4325 ms left.
  ASSERT_TRUE(r.pelmarine.SetPaused(true));
  for (int64_t t = 6250; t <= 36000; t += 250) {
    ASSERT_NO_FATAL_FAILURE(r.RunTo(t));
    ASSERT_EQ(r.pelmarine.Claims(), "NMEA Fixed") << t;
  }
  EXPECT_EQ(r.pelmarine.ui.Locked([&] { return r.pelmarine.ui.state.listLines.size(); }), listed);

  r.line.SetSilent(true);
  ASSERT_TRUE(r.pelmarine.SetPaused(false));
  ASSERT_NO_FATAL_FAILURE(r.RunTo(36000 + 4325 - 1));
  EXPECT_EQ(r.pelmarine.Claims(), "NMEA Fixed");
  ASSERT_NO_FATAL_FAILURE(r.RunTo(36000 + 4325));
  EXPECT_EQ(r.pelmarine.Claims(), "Connect... Unfixed");
}

// SiRF binary in which each burst ends with a copy of its navigation frame that one flipped bit has
// damaged on the line: the copy fails its checksum and is dropped, but its bytes are a frame's, not
// noise, so "SiRF" stands, as does the fix the good frames report.
TEST(ClaimsOnLine, AFrameThatFailsItsChecksumCostsOnlyItself) {
  Rig r(psSiRF, 4800, "sirf", 4800);
  r.line.SetBurstSource([&] {
    std::vector<uint8_t> burst = r.line.Receiver().NextBurst(1717286400000 + r.lineClock.Ms());
    const size_t navigation = static_cast<size_t>(burst.at(2) << 8 | burst.at(3)) + 8;
    std::vector<uint8_t> copy(burst.begin(), burst.begin() + static_cast<std::ptrdiff_t>(navigation));
    copy.at(20) ^= 0x10;
    burst.insert(burst.end(), copy.begin(), copy.end());
    return burst;
  });
  ASSERT_TRUE(r.pelmarine.link.ConnectPort());
  for (int64_t t = 400; t <= 10000; t += 100) {
    ASSERT_NO_FATAL_FAILURE(r.RunTo(t));
    ASSERT_EQ(r.pelmarine.Claims(), "SiRF Fixed") << t;
  }
  EXPECT_EQ(r.pelmarine.link.CurrentProtocol(), psSiRF);
}
