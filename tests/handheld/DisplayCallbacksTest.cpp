#include "handheld/core/DisplayCallbacks.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "HandheldReceiver.h"
#include "RecordingUi.h"
#include "handheld/core/DisplayText.h"
#include "handheld/core/ProtocolState.h"
#include "handheld/core/SignalTable.h"
#include "platform/ClaimHold.h"

using namespace handheld;

namespace {

struct Fixture {
  explicit Fixture(int32_t state, bool open = true) : protocol(state), portOpen(open) {
    display.Attach(nmea, sirf);
  }
  // Each feed is one chunk: its changes reach the window as one batch.
  void FeedNmea(const std::string& text) {
    nmea.AddData(text);
    nmea.Decode();
    ui.ShowChanges(display.TakeBatch());
  }
  void FeedSirf(const std::vector<uint8_t>& bytes) {
    sirf.AddData(bytes.data(), bytes.size());
    sirf.Decode();
    ui.ShowChanges(display.TakeBatch());
  }
  testutil::RecordingUi ui;
  std::atomic<int32_t> protocol;
  std::atomic<bool> portOpen;
  DisplayCallbacks display{protocol, portOpen};
  NmeaParser nmea;
  SirfParser sirf;
};

using NavLabels = std::array<std::string, 18>;

// The place of the fix that NmeaFixBurst and SirfNavigationPayload report; the altitudes differ, as
// SiRF's comes from its earth-centred position.
void ExpectTheFixedPlace(const NavLabels& l, const char* altitude) {
  EXPECT_EQ(l[nlPosition], "3978667 -8680 -4968398");
  EXPECT_EQ(l[nlLatitude], "51.50000 S");
  EXPECT_EQ(l[nlLongitude], "0.12500 W");
  EXPECT_EQ(l[nlAltitude], altitude);
}

void ExpectNoPlace(const NavLabels& l) {
  EXPECT_EQ(l[nlPosition], "");
  EXPECT_EQ(l[nlLatitude], "");
  EXPECT_EQ(l[nlLongitude], "");
  EXPECT_EQ(l[nlAltitude], "");
}

}  // namespace

TEST(DisplayCallbacks, GgaGsaFillTheNavigationLabels) {
  Fixture f(psNMEA);
  f.FeedNmea(testutil::NmeaFixBurst());
  const auto& l = f.ui.state.navLabels;
  ExpectTheFixedPlace(l, "45.00000");
  EXPECT_EQ(l[nlVelocity], "");  // GGA has no velocity
  EXPECT_EQ(l[nlUtc], "12:35:19");
  EXPECT_EQ(l[nlSatsUsed], "03");
  EXPECT_EQ(l[nlHdop], "1.5");
  EXPECT_EQ(l[nlPrnList], "[ 5,12,30]");
  EXPECT_EQ(f.ui.state.status[0], "NMEA");
  EXPECT_EQ(f.ui.state.status[3], "Fixed");
  EXPECT_EQ(f.protocol.load(), psNMEA);
  // No satellites used: the list is emptied and a GSA leaves it empty.
  f.FeedNmea(testutil::WithChecksum("GPGGA,123520.000,5130.0000,S,00007.5000,W,0,00,,,M,,M,,"));
  f.FeedNmea(testutil::WithChecksum("GPGSA,A,3,05,12,30,,,,,,,,,,2.0,1.5,1.2"));
  EXPECT_EQ(l[nlPrnList], "");
  EXPECT_EQ(f.ui.state.status[3], "Unfixed");
  EXPECT_EQ(f.ui.fixSounds, 1);
}

TEST(DisplayCallbacks, SirfNavigationFillsTheNavigationLabels) {
  Fixture f(psSiRF);
  f.FeedSirf(testutil::SirfFrame(testutil::SirfNavigationPayload()));
  const auto& l = f.ui.state.navLabels;
  ExpectTheFixedPlace(l, "45.20759");
  EXPECT_EQ(l[nlVelocity], "-1.000 1.000 0.000");
  EXPECT_EQ(l[nlUtc], "12:34:42");  // 12:35:00.5 GPS time, 18 s ahead of UTC
  EXPECT_EQ(l[nlSatsUsed], "03");
  EXPECT_EQ(l[nlHdop], "1.0");
  EXPECT_EQ(l[nlPrnList], "[ 5,12,30]");
  EXPECT_EQ(f.ui.state.status[0], "SiRF");
}

namespace {

// Message 2 of the navigation payload with another position and time of week (hundredths of a
// second), and, when given, other mode bytes and GPS week.
struct NavigationMode {
  uint8_t mode1 = 0x04;  // a solution of more than three satellites
  uint8_t mode2 = 0x02;  // validated
};
constexpr NavigationMode kNoFix{0x00, 0x00};  // no navigation solution

std::vector<uint8_t> NavigationFrame(int32_t x, int32_t y, int32_t z, uint32_t towHundredths,
                                     NavigationMode mode = {}, uint16_t week = 1000) {
  std::vector<uint8_t> p = testutil::SirfNavigationPayload();
  auto put = [&p](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  put(1, static_cast<uint32_t>(x));
  put(5, static_cast<uint32_t>(y));
  put(9, static_cast<uint32_t>(z));
  p[19] = mode.mode1;
  p[21] = mode.mode2;
  p[22] = static_cast<uint8_t>(week >> 8);
  p[23] = static_cast<uint8_t>(week);
  put(24, towHundredths);
  return testutil::SirfFrame(p);
}

}  // namespace

// A receiver without a position sends empty GGA fields (NMEA) or the earth's centre (SiRF). Neither
// is a place: nothing is shown until a position comes, and then the last one stays while none does.
TEST(DisplayCallbacks, NoPositionIsShownUntilOneIsReported) {
  {
    SCOPED_TRACE("NMEA");
    Fixture f(psNMEA);
    const std::string none = testutil::WithChecksum("GPGGA,235959.000,,,,,0,00,50.0,,M,,M,,");
    f.FeedNmea(none);
    const auto& l = f.ui.state.navLabels;
    ExpectNoPlace(l);
    EXPECT_EQ(l[nlUtc], "23:59:59");
    EXPECT_EQ(l[nlHdop], "50.0");
    f.FeedNmea(testutil::NmeaFixBurst());
    f.FeedNmea(none);
    ExpectTheFixedPlace(l, "45.00000");
    EXPECT_EQ(l[nlUtc], "23:59:59");
  }
  {
    SCOPED_TRACE("SiRF");
    Fixture f(psSiRF);
    f.FeedSirf(NavigationFrame(0, 0, 0, 4530050));
    const auto& l = f.ui.state.navLabels;
    ExpectNoPlace(l);
    EXPECT_EQ(l[nlVelocity], "-1.000 1.000 0.000");
    EXPECT_EQ(l[nlUtc], "12:34:42");
    f.FeedSirf(testutil::SirfFrame(testutil::SirfNavigationPayload()));
    f.FeedSirf(NavigationFrame(0, 0, 0, 4530150));
    ExpectTheFixedPlace(l, "45.20759");
    EXPECT_EQ(l[nlUtc], "12:34:43");
  }
}

// Only a message that reports a fix gives a position. Without one a receiver repeats the position it
// stored (SiRF's navigation mode 0, GGA's quality 0): nothing is shown before the first fix, and the
// last fixed position stays after it, while the time and the other values go on.
TEST(DisplayCallbacks, OnlyAFixGivesAPosition) {
  // 46.5 N, 7.5 E, 1000 m: the Alps, where the receiver last had a fix days ago.
  const std::string storedGga = "GPGGA,101500.000,4630.0000,N,00730.0000,E,0,00,50.0,1000.0,M,47.0,M,,";
  const std::vector<uint8_t> storedNav = NavigationFrame(4351438, 572878, 4604178, 4530050 + 6000, kNoFix);
  {
    SCOPED_TRACE("NMEA");
    Fixture f(psNMEA);
    const auto& l = f.ui.state.navLabels;
    f.FeedNmea(testutil::WithChecksum(storedGga));
    ExpectNoPlace(l);
    EXPECT_EQ(l[nlUtc], "10:15:00");
    EXPECT_EQ(l[nlHdop], "50.0");
    f.FeedNmea(testutil::NmeaFixBurst());
    f.FeedNmea(testutil::WithChecksum(storedGga));
    ExpectTheFixedPlace(l, "45.00000");
    EXPECT_EQ(l[nlUtc], "10:15:00");
    EXPECT_EQ(f.ui.state.status[3], "Unfixed");
  }
  {
    SCOPED_TRACE("SiRF");
    Fixture f(psSiRF);
    const auto& l = f.ui.state.navLabels;
    f.FeedSirf(storedNav);
    ExpectNoPlace(l);
    EXPECT_EQ(l[nlUtc], "12:35:42");
    f.FeedSirf(testutil::SirfFrame(testutil::SirfNavigationPayload()));
    EXPECT_EQ(f.ui.state.status[3], "Fixed");
    f.FeedSirf(storedNav);
    ExpectTheFixedPlace(l, "45.20759");
    EXPECT_EQ(l[nlUtc], "12:35:42");
    EXPECT_EQ(f.ui.state.status[3], "Unfixed");
    // A solution the receiver has not validated is no fix either.
    f.FeedSirf(NavigationFrame(4351438, 572878, 4604178, 4530050 + 6100, {0x04, 0x00}));
    EXPECT_EQ(l[nlLatitude], "51.50000 S");
    EXPECT_EQ(l[nlUtc], "12:35:43");
  }
}

// The receiver counts GPS time; the label shows UTC, GPS time less the leap seconds of its date.
TEST(DisplayCallbacks, SirfTimeIsShownAsUtc) {
  const struct {
    const char* name;
    uint16_t week;
    uint32_t tow;  // hundredths of a second
    const char* shown;
  } cases[] = {
      // Week 1254 (a full week count): Sunday 18 January 2004, 01:00:00 GPS time; 13 s then.
      {"2004", 1254, 360000, "00:59:47"},
      // 10-bit week 1000 is read in the build's era (2038), 18 s.
      {"this era", 1000, 4530050, "12:34:42"},
      // The first 18 s of a GPS day are the end of the UTC day before.
      {"midnight", 1000, 86400 * 100 + 1000, "23:59:52"},
      {"start of the week", 1000, 500, "23:59:47"},
      // Week 1930 began on 1 January 2017, the day the 18th leap second counted from: at 00:00:16
      // GPS time 17 s still held, and at 00:00:18 the 18th did.
      {"before the leap second", 1930, 16 * 100, "23:59:59"},
      {"after it", 1930, 18 * 100, "00:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(psSiRF);
    f.FeedSirf(NavigationFrame(3978667, -8680, -4968398, c.tow, {}, c.week));
    EXPECT_EQ(f.ui.state.navLabels[nlUtc], c.shown);
  }
}

// The second that has begun is shown, as any clock shows it: never 60.
TEST(DisplayCallbacks, SecondsAreNeverSixty) {
  struct Case {
    const char* time;  // GGA hhmmss.sss
    uint32_t tow;      // the same time of day in SiRF hundredths
    const char* shown;
  } cases[] = {
      {"221059.700", 79859 * 100 + 70, "22:10:59"},
      {"221059.999", 79859 * 100 + 99, "22:10:59"},
      {"221059.500", 79859 * 100 + 50, "22:10:59"},
      {"221000.000", 79800 * 100, "22:10:00"},
      {"221018.600", 79818 * 100 + 60, "22:10:18"},
      {"235960.400", 86399 * 100 + 100 + 40, "23:59:59"},  // a leap second; SiRF's day has none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    Fixture nmea(psNMEA);
    nmea.FeedNmea(testutil::WithChecksum(std::string("GPGGA,") + c.time + ",5130.0000,S,00007.5000,W,1,03,1.5,45.0,M,47.0,M,,"));
    EXPECT_EQ(nmea.ui.state.navLabels[nlUtc], c.shown);
    if (std::string(c.time).substr(4, 2) == "60") continue;
    Fixture sirf(psSiRF);
    sirf.FeedSirf(NavigationFrame(3978667, -8680, -4968398, c.tow + 1800));  // GPS time: 18 s ahead
    EXPECT_EQ(sirf.ui.state.navLabels[nlUtc], c.shown);
  }
}

// What a chunk's messages tell the link's line watch: a good message, the last fix state any of
// GGA, GLL, RMC or message 2 reported, which of those came, and which came twice (two reports read
// at once). The receiver has had a fix all along (so the parser reports no change); the status's
// claim of it ran out, and a valid one puts "Fixed" up again.
TEST(DisplayCallbacks, FixSentencesAndMessagesAreReportedToTheLineWatch) {
  struct Case {
    const char* name;
    std::string nmea;  // or, when empty, the SiRF frames
    std::vector<uint8_t> sirf;
    std::optional<bool> fix;
    unsigned messages;
    unsigned repeated = 0;
  };
  std::vector<uint8_t> noFix = testutil::SirfNavigationPayload();
  noFix[21] = 0x04;
  const std::string gga = testutil::WithChecksum("GPGGA,123519.000,5130.0000,S,00007.5000,W,1,03,1.5,45.0,M,47.0,M,,");
  const std::string rmc = testutil::WithChecksum("GPRMC,123519.000,A,5130.0000,S,00007.5000,W,0.0,0.0,010120,,");
  const std::vector<uint8_t> navigation = testutil::SirfFrame(testutil::SirfNavigationPayload());
  std::vector<uint8_t> twoNavigations = navigation;
  twoNavigations.insert(twoNavigations.end(), navigation.begin(), navigation.end());
  const Case cases[] = {
      {"GGA with a fix", gga, {}, true, ClaimHold::kGGA},
      {"GGA without", testutil::WithChecksum("GPGGA,123519.000,,,,,0,00,50.0,,M,,M,,"), {}, false, ClaimHold::kGGA},
      {"RMC valid", rmc, {}, true, ClaimHold::kRMC},
      {"RMC warning", testutil::WithChecksum("GPRMC,123519.000,V,,,,,,,010120,,"), {}, false, ClaimHold::kRMC},
      {"GLL valid", testutil::WithChecksum("GPGLL,5130.0000,S,00007.5000,W,123519.000,A"), {}, true, ClaimHold::kGLL},
      {"GSV alone", testutil::WithChecksum("GPGSV,1,1,01,05,45,045,40"), {}, std::nullopt, 0},
      {"GGA, RMC, GGA", gga + rmc + gga, {}, true, ClaimHold::kGGA | ClaimHold::kRMC, ClaimHold::kGGA},
      {"message 2 valid", "", navigation, true, ClaimHold::kNavigation},
      {"message 2 not", "", testutil::SirfFrame(noFix), false, ClaimHold::kNavigation},
      {"message 2 twice", "", twoNavigations, true, ClaimHold::kNavigation, ClaimHold::kNavigation},
      {"message 4", "", testutil::SirfFrame(testutil::SirfTrackerPayload()), std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(c.nmea.empty() ? psSiRF : psNMEA);
    if (c.nmea.empty()) {
      f.FeedSirf(testutil::SirfFrame(testutil::SirfNavigationPayload()));
    } else {
      f.FeedNmea(testutil::NmeaFixBurst());
    }
    f.display.TakeReport();
    f.ui.state.status[3] = "Unfixed";  // as after the claim ran out
    if (c.nmea.empty()) {
      f.FeedSirf(c.sirf);
    } else {
      f.FeedNmea(c.nmea);
    }
    const LineReport report = f.display.TakeReport();
    EXPECT_TRUE(report.message);
    EXPECT_FALSE(report.scanEnded);
    EXPECT_EQ(report.fix, c.fix);
    EXPECT_EQ(report.fixMessages, c.messages);
    EXPECT_EQ(report.fixRepeated, c.repeated);
    EXPECT_EQ(f.ui.state.status[3], c.fix == true ? "Fixed" : "Unfixed");
    EXPECT_FALSE(f.display.TakeReport().message) << "taken once";
  }
  Fixture scanning(psAutoScan);
  scanning.FeedNmea(testutil::NmeaFixBurst());
  EXPECT_TRUE(scanning.display.TakeReport().scanEnded);
}

TEST(DisplayCallbacks, ProtocolOkWithoutAPortChangesNothing) {
  Fixture f(psAutoScan, false);
  f.FeedNmea(testutil::NmeaFixBurst());
  EXPECT_EQ(f.protocol.load(), psAutoScan);
  EXPECT_EQ(f.ui.state.status[0], "Disconnect");
  EXPECT_TRUE(f.ui.state.listLines.empty());  // nothing listed while scanning
}

// One chunk (at most 2047 bytes) is one batch: of a value set twice the last stands, each fix
// sounds, and of more lines than the list keeps the last ones stay, in order.
TEST(DisplayCallbacks, OneChunkWithManySentences) {
  Fixture f(psNMEA);
  auto gga = [](const std::string& utc, bool fixed) {
    return testutil::WithChecksum("GPGGA," + utc + ".000,5130.0000,S,00007.5000,W," +
                                  (fixed ? "1,03,1.5,45.0" : "0,00,,") + ",M,47.0,M,,");
  };
  std::string chunk = gga("123519", true);
  for (int i = 0; i < 120; ++i) chunk += testutil::WithChecksum("PX," + std::to_string(i));
  chunk += gga("123520", false) + gga("123521", true);
  ASSERT_LE(chunk.size(), 2047u);
  f.FeedNmea(chunk);
  EXPECT_EQ(f.ui.batches, 1);
  EXPECT_EQ(f.ui.fixSounds, 2);
  EXPECT_EQ(f.ui.state.status[3], "Fixed");
  EXPECT_EQ(f.ui.state.navLabels[nlUtc], "12:35:21");
  EXPECT_EQ(f.ui.state.navLabels[nlSatsUsed], "03");
  const auto& lines = f.ui.state.listLines;
  ASSERT_EQ(lines.size(), ViewState::kMaxListLines);
  EXPECT_EQ(lines.front(), testutil::WithChecksum("PX,22").substr(0, 9));  // the 24th of 123
  EXPECT_EQ(lines[97], testutil::WithChecksum("PX,119").substr(0, 10));
  EXPECT_EQ(lines[98].rfind("$GPGGA,123520.000,", 0), 0u);
  EXPECT_EQ(lines.back().rfind("$GPGGA,123521.000,", 0), 0u);
}

TEST(DisplayCallbacks, DevelopmentLines) {
  EXPECT_EQ(DevelopmentLineText("$GPGGA,1*00\r\n", psNMEA), "$GPGGA,1*00");
  EXPECT_EQ(DevelopmentLineText("$GPGGA,1*00\n", psNMEA), "$GPGGA,1*00");  // only the line end goes
  EXPECT_EQ(DevelopmentLineText("text\r\n", psSiRF), "text\r\n");
  EXPECT_EQ(DevelopmentLineText(std::string(300, 'x'), psSiRF).size(), 199u);
  EXPECT_EQ(DevelopmentLineText("\xB0", psSiRF), "\xC2\xB0");
  ViewState v;
  for (int i = 0; i < 101; ++i) v.AddListLine(std::to_string(i));
  EXPECT_EQ(v.listLines.size(), 100u);
  EXPECT_EQ(v.listLines.front(), "1");
  EXPECT_EQ(v.listLines.back(), "100");
}

TEST(DisplayText, CFormatsWithoutTheLocale) {
  EXPECT_EQ(FixedText(5.0, 0, 2), "05");
  EXPECT_EQ(FixedText(59.6, 0, 2), "60");  // as C rounds; the time of day is not shown this way
  EXPECT_EQ(FixedText(-0.125, 5), "-0.12500");
  EXPECT_EQ(FixedText(150.0, 0, 3), "150");
  EXPECT_EQ(FixedText(7.5, 0, 3), "008");
  EXPECT_EQ(IntText(3, 2), "03");
  EXPECT_EQ(IntText(-8680), "-8680");
  EXPECT_EQ(IntTextBlank(5, 2), " 5");
  EXPECT_EQ(HexText(0xBF, 2), "BF");
  EXPECT_EQ(HexText(0x5, 2), "05");
  EXPECT_EQ(PrnListText(std::array<int8_t, 12>{5, 12, static_cast<int8_t>(138)}, 3), "[ 5,12,138]");
  EXPECT_EQ(PrnListText(std::array<uint8_t, 12>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 14),
            "[ 1, 2, 3, 4, 5, 6, 7, 8, 9,10,11,12]");
}

TEST(SignalTable, SkyPlotPlaces) {
  struct Case {
    double el, az;
    PlotPoint p;
  };
  const Case cases[] = {{90, 0, {120, 178}},  {0, 90, {180, 178}},  {0, 0, {120, 118}},  {0, 180, {120, 238}},
                        {0, 270, {60, 178}},  {45, 45, {141, 156}}, {30, 200, {106, 215}}, {0, 359, {118, 118}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.el << "," << c.az);
    EXPECT_EQ(SatPlotPoint(c.el, c.az), c.p);
  }
}

TEST(SignalTable, SirfRowsLeaveGapsAndNmeaRowsFollowTheList) {
  SirfParser sirf;
  TrackerDataRecord tracker;
  sirf.OnTrackerData = [&](SirfParser&, TrackerDataRecord r) { tracker = r; };
  const auto frame = testutil::SirfFrame(testutil::SirfTrackerPayload());
  sirf.AddData(frame.data(), frame.size());
  sirf.Decode();
  const auto rows = SignalRowsSirf(tracker);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].index, 0);
  EXPECT_EQ(rows[0].text, (std::array<std::string, 5>{"05", "BF", "150", "45", "40"}));
  EXPECT_EQ(rows[0].y, 16);
  EXPECT_EQ(rows[0].status, ssTracked);
  EXPECT_EQ(rows[1].index, 7);  // channel 7: right block, second row
  EXPECT_EQ(rows[1].columnX[0], 125);
  EXPECT_EQ(rows[1].y, 30);
  EXPECT_EQ(rows[1].text, (std::array<std::string, 5>{"12", "05", "030", "10", "10"}));
  EXPECT_EQ(rows[1].status, ssWeak);

  GsvRecord gsv;
  gsv.satellitesInView = 14;  // more than the record holds: 12 rows
  gsv.satellites[0] = {5, 5, 45, 40, ssUsed};
  const auto nmeaRows = SignalRowsNmea(gsv);
  ASSERT_EQ(nmeaRows.size(), 12u);
  EXPECT_EQ(nmeaRows[0].text, (std::array<std::string, 5>{"05", "", "045", "05", "40"}));
  EXPECT_EQ(StatusTextColor(ssUsed), 0x00A000u);
  EXPECT_EQ(StatusDotColor(ssUsed), 0x00FF00u);
}

// Azimuth and elevation 0 is what a receiver sends for a satellite it has not placed (SBAS, a
// channel still searching): its row stays, but it has no dot, which would stand on the north
// horizon. A satellite the receiver did place on the horizon, or due north, keeps its dot.
TEST(SignalTable, SatellitesTheReceiverHasNotPlacedHaveARowButNoDot) {
  TrackerDataRecord tracker;
  tracker.channels = 12;
  const struct {
    uint8_t prn;
    float azimuth, elevation;
    std::optional<PlotPoint> dot;
  } channels[] = {
      {5, 180, 45, PlotPoint{120, 208}},  // due south, 30 px out
      {135, 0, 0, std::nullopt},           // SBAS
      {17, 0, 0, std::nullopt},            // still searching
      {9, 90, 0, PlotPoint{180, 178}},     // on the horizon, east
      {21, 0, 30, PlotPoint{120, 138}},    // due north, 40 px out
  };
  for (size_t i = 0; i < std::size(channels); ++i) {
    tracker.channel[i].prn = channels[i].prn;
    tracker.channel[i].azimuth = channels[i].azimuth;
    tracker.channel[i].elevation = channels[i].elevation;
  }
  const auto rows = SignalRowsSirf(tracker);
  ASSERT_EQ(rows.size(), std::size(channels));
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].prn, channels[i].prn);
    EXPECT_EQ(rows[i].dot, channels[i].dot) << int(channels[i].prn);
  }
  EXPECT_EQ(rows[1].text, (std::array<std::string, 5>{"135", "00", "000", "00", "00"}));  // the row stays

  GsvRecord gsv;
  gsv.satellitesInView = 3;
  gsv.satellites[0] = {138, 0, 0, 42, ssTracked};
  gsv.satellites[1] = {7, 45, 90, 30, ssUsed};
  gsv.satellites[2] = {30, 0, 0, 0, ssWeak};
  const auto nmeaRows = SignalRowsNmea(gsv);
  ASSERT_EQ(nmeaRows.size(), 3u);
  EXPECT_EQ(nmeaRows[0].dot, std::nullopt);
  EXPECT_EQ(nmeaRows[0].text, (std::array<std::string, 5>{"138", "", "000", "00", "42"}));
  EXPECT_EQ(nmeaRows[1].dot, (PlotPoint{150, 178}));
  EXPECT_EQ(nmeaRows[2].dot, std::nullopt);
}

TEST(SignalTable, SatelliteNumbersStandOutFromEveryDot) {
  EXPECT_NEAR(ContrastRatio(0x000000, 0xFFFFFF), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(0x0000FF, 0x0000FF), 1.0, 1e-9);
  struct Case {
    SatelliteStatus status;
    uint32_t dot;     // the dot colours stay as they are
    uint32_t number;
  } cases[] = {
      {ssWeak, 0xFF0000, 0x000000},
      {ssTracked, 0x0000FF, 0xFFFFFF},  // black on this blue was hard to read
      {ssUsed, 0x00FF00, 0x000000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StatusDotColor(c.status), c.dot);
    EXPECT_EQ(StatusNumberColor(c.status), c.number) << c.status;
    EXPECT_GE(ContrastRatio(StatusNumberColor(c.status), c.dot), 4.5) << c.status;
  }
}
