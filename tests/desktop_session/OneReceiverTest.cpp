// Trelvisor's receive session and Pelmarine's serial link on one simulated receiver, as a user runs
// both on one line: what each claims of the receiver (a synchronised line, a fix) follows one rule,
// the receiver's own pace once two gaps have shown it. So both hold their claims steadily for a
// receiver that reports every 10 s, lose them at the same moments while it slows down, lose them
// 5 s after the last report of a receiver that came back from one long outage only to die, or of a
// link that comes back for two reports now and then, and hold the fix as long as each other when
// GGA comes only now and then between GSA and GSV.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SessionRig.h"
#include "common/NmeaSentence.h"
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

// Both programs on the rig's receiver at 4800 (NMEA, or SiRF binary with `sirf`), Trelvisor set to
// it and Pelmarine scanning for it, as after a first start.
struct BothPrograms {
  explicit BothPrograms(bool sirf = false)
      : protocolText(sirf ? "SiRF" : "NMEA"), rig(sirf ? "sirf" : "nmea", 4800),
        pelmarine(rig.clock, handheld::psAutoScan, 4800) {
    rig.beside = pelmarine.Port();
    rig.Configure(4800, sirf ? gpSiRF : gpNMEA);
    EXPECT_TRUE(pelmarine.link.ConnectPort());
    rig.PressConnect();
  }
  void RunTo(int64_t t) {
    // The link is set up or down for each report before it goes out: 300 ms into each second.
    for (int64_t report = NextReport(); linkUp && report <= t; report += 1000) {
      rig.RunTo(report - 1);
      rig.line.SetSilent(!linkUp(report));
    }
    rig.RunTo(t);
    ASSERT_TRUE(pelmarine.CatchUp());
  }
  int64_t NextReport() const {
    const int64_t now = rig.clock.Ms();
    return now < 300 ? 300 : 300 + 1000 * ((now - 300) / 1000 + 1);
  }
  std::string Trelvisor() {
    return std::string(rig.window.leds.Sync ? "sync" : "-") + " fix " + std::to_string(rig.window.leds.FixImage);
  }
  using Spans = std::vector<std::pair<int64_t, int64_t>>;
  // Runs to each of `times` in turn; at each, both programs claim a synchronised line exactly when
  // `synced` says so, and a fix when `fixed` does (when `synced` does, if it is not given). The
  // receiver's reports come 300 ms into a second, and the times lie 125 ms or more from that, past
  // the LED pauses in which Pelmarine reads a report.
  void Expect(const std::vector<int64_t>& times, const Spans& synced, const std::optional<Spans>& fixed = {}) {
    auto within = [](const Spans& spans, int64_t t) {
      bool in = false;
      for (const auto& [from, to] : spans) in = in || (from <= t && t < to);
      return in;
    };
    for (int64_t t : times) {
      SCOPED_TRACE(t);
      ASSERT_NO_FATAL_FAILURE(RunTo(t));
      const bool sync = within(synced, t);
      const bool fix = within(fixed.value_or(synced), t);
      EXPECT_EQ(Trelvisor(), std::string(sync ? "sync" : "-") + " fix " + (fix ? "3" : "0"));
      EXPECT_EQ(pelmarine.Claims(), (sync ? protocolText : "Connect...") + " " + (fix ? "Fixed" : "Unfixed"));
    }
  }

  std::string protocolText;  // what Pelmarine's status bar shows of a synchronised line
  SessionRig rig;
  HandheldOnLine pelmarine;
  // Whether the link carries the receiver's report that goes out at `at`; always, when not set.
  std::function<bool(int64_t at)> linkUp;
};

std::vector<int64_t> Steps(int64_t from, int64_t step, int64_t to) {
  std::vector<int64_t> times;
  for (int64_t t = from; t <= to; t += step) times.push_back(t);
  return times;
}

// Either side of each moment at which a claim may change (a report, 300 ms into a second, or twice
// a pace of whole seconds after one), from `from` to `to`.
std::vector<int64_t> AroundEachReport(int64_t from, int64_t to) {
  std::vector<int64_t> times;
  for (int64_t t = from; t <= to; t += 1000) {
    times.push_back(t + 175);
    times.push_back(t + 425);
  }
  return times;
}

}  // namespace

// Once a second until 6.3 s, then every 10 s from 10.3 s on: the gap after a run of reports is no
// pace, and the first gap at the new pace alone is none either. So both lose their claims 5 s after
// the first report at the new pace (15.3 s) and after the second (25.3 s), hold them from the third
// (30.3 s) on, and lose them twice that pace after the last (70.3 s).
TEST(OneReceiver, BothProgramsLearnASlowerPaceFromTwoGapsAndDropTheClaimsTogether) {
  BothPrograms both;
  ASSERT_NO_FATAL_FAILURE(both.Expect(Steps(425, 250, 6925), {{300, 99999}}));
  ASSERT_EQ(both.pelmarine.link.CurrentProtocol(), handheld::psNMEA);
  SetAllRates(both.rig, 10);
  ASSERT_NO_FATAL_FAILURE(both.Expect(Steps(7175, 250, 70425), {{0, 15300}, {20300, 25300}, {30300, 99999}}));
  // The report at 70.3 s is its last.
  both.rig.line.SetSilent(true);
  ASSERT_NO_FATAL_FAILURE(both.Expect(Steps(70675, 250, 100175), {{0, 90300}}));

  // Silence is no reason to search: both keep the rate and protocol they found, for the receiver
  // (or a page's command) to find them there.
  ASSERT_NO_FATAL_FAILURE(both.RunTo(150000));
  SessionRig& rig = both.rig;
  HandheldOnLine& pelmarine = both.pelmarine;
  EXPECT_TRUE(rig.comm.Connected());
  EXPECT_EQ(rig.comm.BaudRate(), 4800u);
  EXPECT_EQ(rig.sr.Protocol(), gpNMEA);
  EXPECT_FALSE(rig.clock.Protocol().Enabled());
  EXPECT_EQ(pelmarine.link.CurrentProtocol(), handheld::psNMEA);
  EXPECT_EQ(pelmarine.link.PortBaudRate(), 4800);
  EXPECT_FALSE(pelmarine.ui.Locked([&] { return pelmarine.ui.scanChecked; }));
}

// Once a second until 19.3 s, silent for 100 s (a Bluetooth link out of range), back for four
// reports (120.3 s to 123.3 s), then dead for good: one outage is not the receiver's pace, and both
// programs let their claims go 5 s after the last report. A link that comes back for a few seconds
// every half minute loses them each time, in both.
TEST(OneReceiver, OneLongOutageIsNoPaceInEitherProgram) {
  BothPrograms both;
  ASSERT_NO_FATAL_FAILURE(both.Expect(Steps(425, 250, 19925), {{300, 99999}}));
  both.rig.line.SetSilent(true);
  ASSERT_NO_FATAL_FAILURE(both.Expect(Steps(20175, 250, 30175), {{0, 24300}}));
  ASSERT_NO_FATAL_FAILURE(both.RunTo(119500));
  both.rig.line.SetSilent(false);
  ASSERT_NO_FATAL_FAILURE(both.Expect(Steps(119675, 250, 123675), {{120300, 999999}}));
  both.rig.line.SetSilent(true);
  ASSERT_NO_FATAL_FAILURE(both.Expect(Steps(123925, 250, 140175), {{0, 128300}}));
  ASSERT_NO_FATAL_FAILURE(both.Expect(Steps(145175, 5000, 330175), {}));

  for (int64_t back : {360000, 390000, 420000}) {
    SCOPED_TRACE(back);
    ASSERT_NO_FATAL_FAILURE(both.RunTo(back - 500));
    both.rig.line.SetSilent(false);
    ASSERT_NO_FATAL_FAILURE(both.Expect(Steps(back + 425, 250, back + 3425), {{back, 999999}}));
    both.rig.line.SetSilent(true);
    ASSERT_NO_FATAL_FAILURE(both.Expect(Steps(back + 3675, 250, back + 9925), {{0, back + 8300}}));
  }
}

// Both moved to another rate at the moment the receiver is (its own command from elsewhere, and the
// user setting the rate in each program): what either learnt of the line before is forgotten at
// that moment. The synchronised line goes at once until a message decodes at the new rate; the fix
// holds 5 s from its last report, not twice the pace of 10 s; and the pace is learnt anew from two
// gaps at the new rate, none from the one across the change.
TEST(OneReceiver, BothForgetWhatTheyLearntOfTheLineAtANewRate) {
  BothPrograms both;
  ASSERT_NO_FATAL_FAILURE(both.RunTo(6925));
  SetAllRates(both.rig, 10);
  ASSERT_NO_FATAL_FAILURE(both.Expect(Steps(30425, 250, 40925), {{0, 99999}}));

  both.rig.line.CommandFromElsewhere(BuildPSRF100({1, 9600, 8, 1, 0}));
  both.rig.comm.SetBaudRate(9600);
  ASSERT_TRUE(both.pelmarine.link.SetPortBaudRate(9600));
  ASSERT_NO_FATAL_FAILURE(both.Expect(Steps(41175, 250, 90175), {{50300, 55300}, {60300, 65300}, {70300, 99999}},
                                      BothPrograms::Spans{{0, 45300}, {50300, 55300}, {60300, 65300}, {70300, 99999}}));
  EXPECT_EQ(both.rig.comm.BaudRate(), 9600u);
  EXPECT_EQ(both.pelmarine.link.PortBaudRate(), 9600);
}

// A receiver that reports every second on a link that comes back now and then for a moment shorter
// than 2.5 s, as the helps tell it. A return of two or three reports holds GGA twice (or, in SiRF
// binary, the navigation message): a receiver that reports often, so the gap after it is an outage
// and both programs let their claims go 5 s after its last report. A return of one report cannot be
// told from a slow receiver's report: from the third such return on, both hold their claims for
// twice the time between returns, after the last one too.
TEST(OneReceiver, ALinkThatComesBackForAMomentHoldsTheClaimsAsTheHelpsSay) {
  using Spans = BothPrograms::Spans;
  struct Case {
    const char* name;
    bool sirf;
    std::vector<int64_t> returns;  // when the link comes back, after reports until 10.3 s
    int reports;                   // for how many reports, a second apart
    int64_t end;
    Spans claimed;
  };
  const Case cases[] = {
      {"two reports every half minute", false, {40300, 70300, 100300, 130300}, 2, 200000,
       {{300, 15300}, {40300, 46300}, {70300, 76300}, {100300, 106300}, {130300, 136300}}},
      {"three reports every half minute", false, {40300, 70300, 100300, 130300}, 3, 200000,
       {{300, 15300}, {40300, 47300}, {70300, 77300}, {100300, 107300}, {130300, 137300}}},
      {"two reports every half minute, SiRF binary", true, {40300, 70300, 100300, 130300}, 2, 200000,
       {{300, 15300}, {40300, 46300}, {70300, 76300}, {100300, 106300}, {130300, 136300}}},
      {"one report every half minute", false, {40300, 70300, 100300, 130300}, 1, 200000,
       {{300, 15300}, {40300, 45300}, {70300, 75300}, {100300, 130300 + 60000}}},
      {"three outages of 100 s, each ended by one report", false, {110300, 210300, 310300}, 1, 520000,
       {{300, 15300}, {110300, 115300}, {210300, 215300}, {310300, 310300 + 200000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BothPrograms both(c.sirf);
    both.linkUp = [&](int64_t at) {
      if (at <= 10300) return true;
      for (int64_t back : c.returns) {
        if (back <= at && at < back + 1000 * c.reports) return true;
      }
      return false;
    };
    ASSERT_NO_FATAL_FAILURE(both.Expect(AroundEachReport(2000, c.end), c.claimed));
  }
}

// GGA only now and then (at 30, 50, 60 and 80 s), GSA and GSV every second, no RMC and no GLL: the
// line's claim holds throughout, and the fix's by the messages that carry it, as the helps say: 5 s
// after each of the first two GGA, from the third on for twice the shorter of the last two gaps
// (10 s), and 20 s after the last.
TEST(OneReceiver, BothHoldTheFixAlikeWhenGgaComesOnlyNowAndThen) {
  BothPrograms both;
  int64_t second = 0;
  both.rig.line.SetBurstSource([&second] {
    const bool gga = second == 30 || second == 50 || second == 60 || second == 80;
    ++second;
    const std::string burst =
        (gga ? testutil::NmeaSentence("GPGGA,123519.000,5130.0000,S,00007.5000,W,1,03,1.5,45.0,M,47.0,M,,") : "") +
        testutil::NmeaSentence("GPGSA,A,3,05,12,30,,,,,,,,,,2.0,1.5,1.2") +
        testutil::NmeaSentence("GPGSV,1,1,03,05,45,045,40,12,30,200,35,30,05,300,10");
    return std::vector<uint8_t>(burst.begin(), burst.end());
  });
  ASSERT_NO_FATAL_FAILURE(both.Expect(AroundEachReport(2000, 120000), {{300, 999999}},
                                      BothPrograms::Spans{{30300, 35300}, {50300, 55300}, {60300, 100300}}));
}
