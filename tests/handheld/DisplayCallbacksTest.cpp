#include "handheld/core/DisplayCallbacks.h"

#include <gtest/gtest.h>

#include "HandheldReceiver.h"
#include "RecordingUi.h"
#include "handheld/core/DisplayText.h"
#include "handheld/core/ProtocolState.h"
#include "handheld/core/SignalTable.h"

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

}  // namespace

TEST(DisplayCallbacks, GgaGsaFillTheNavigationLabels) {
  Fixture f(psNMEA);
  f.FeedNmea(testutil::NmeaFixBurst());
  const auto& l = f.ui.state.navLabels;
  EXPECT_EQ(l[nlPosition], "3978667 -8680 -4968398");
  EXPECT_EQ(l[nlVelocity], "");  // GGA has no velocity
  EXPECT_EQ(l[nlLatitude], "51.50000 S");
  EXPECT_EQ(l[nlLongitude], "0.12500 W");
  EXPECT_EQ(l[nlAltitude], "45.00000");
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
  EXPECT_EQ(l[nlPosition], "3978667 -8680 -4968398");
  EXPECT_EQ(l[nlVelocity], "-1.000 1.000 0.000");
  EXPECT_EQ(l[nlLatitude], "51.50000 S");
  EXPECT_EQ(l[nlLongitude], "0.12500 W");
  EXPECT_EQ(l[nlAltitude], "45.20759");
  EXPECT_EQ(l[nlUtc], "12:35:00");  // 0.5 s: halves to even
  EXPECT_EQ(l[nlSatsUsed], "03");
  EXPECT_EQ(l[nlHdop], "1.0");
  EXPECT_EQ(l[nlPrnList], "[ 5,12,30]");
  EXPECT_EQ(f.ui.state.status[0], "SiRF");
}

namespace {

// Message 2 of the navigation payload with another position and time of week (hundredths of a
// second).
std::vector<uint8_t> NavigationFrame(int32_t x, int32_t y, int32_t z, uint32_t towHundredths) {
  std::vector<uint8_t> p = testutil::SirfNavigationPayload();
  auto put = [&p](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  put(1, static_cast<uint32_t>(x));
  put(5, static_cast<uint32_t>(y));
  put(9, static_cast<uint32_t>(z));
  put(24, towHundredths);
  return testutil::SirfFrame(p);
}

}  // namespace

// A receiver without a position sends empty GGA fields (NMEA) or the earth's centre (SiRF). Neither
// is a place: nothing is shown until a position comes, and then the last one stays while none does.
TEST(DisplayCallbacks, NoPositionIsShownUntilOneIsReported) {
  const char* kPlaceLabels[] = {"position", "latitude", "longitude", "altitude"};
  const int kPlaces[] = {nlPosition, nlLatitude, nlLongitude, nlAltitude};
  {
    SCOPED_TRACE("NMEA");
    Fixture f(psNMEA);
    const std::string none = testutil::WithChecksum("GPGGA,235959.000,,,,,0,00,50.0,,M,,M,,");
    f.FeedNmea(none);
    const auto& l = f.ui.state.navLabels;
    for (size_t i = 0; i < std::size(kPlaces); ++i) EXPECT_EQ(l[kPlaces[i]], "") << kPlaceLabels[i];
    EXPECT_EQ(l[nlUtc], "23:59:59");
    EXPECT_EQ(l[nlHdop], "50.0");
    f.FeedNmea(testutil::NmeaFixBurst());
    f.FeedNmea(none);
    EXPECT_EQ(l[nlPosition], "3978667 -8680 -4968398");
    EXPECT_EQ(l[nlLatitude], "51.50000 S");
    EXPECT_EQ(l[nlLongitude], "0.12500 W");
    EXPECT_EQ(l[nlAltitude], "45.00000");
    EXPECT_EQ(l[nlUtc], "23:59:59");
  }
  {
    SCOPED_TRACE("SiRF");
    Fixture f(psSiRF);
    f.FeedSirf(NavigationFrame(0, 0, 0, 4530050));
    const auto& l = f.ui.state.navLabels;
    for (size_t i = 0; i < std::size(kPlaces); ++i) EXPECT_EQ(l[kPlaces[i]], "") << kPlaceLabels[i];
    EXPECT_EQ(l[nlVelocity], "-1.000 1.000 0.000");
    EXPECT_EQ(l[nlUtc], "12:35:00");
    f.FeedSirf(testutil::SirfFrame(testutil::SirfNavigationPayload()));
    f.FeedSirf(NavigationFrame(0, 0, 0, 4530150));
    EXPECT_EQ(l[nlPosition], "3978667 -8680 -4968398");
    EXPECT_EQ(l[nlLatitude], "51.50000 S");
    EXPECT_EQ(l[nlUtc], "12:35:01");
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
    sirf.FeedSirf(NavigationFrame(3978667, -8680, -4968398, c.tow));
    EXPECT_EQ(sirf.ui.state.navLabels[nlUtc], c.shown);
  }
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
