#include <gtest/gtest.h>

#include "NMEARecorder.h"
#include "common/NmeaSentence.h"

namespace {

using testutil::NMEARecorder;
using Events = std::vector<std::string>;

const std::string kGGAFix =
    "$GPGGA,002154.000,2503.1234,N,12136.5678,E,1,05,1.8,120.5,M,15.0,M,,0000*5B\r\n";
const std::string kGGANoFix = "$GPGGA,002153.000,,,,,0,00,,,M,0.0,M,,0000*53\r\n";
const std::string kGLL = "$GPGLL,2503.1234,N,12136.5678,E,002154.000,A*3D\r\n";

// A sentence with its correct checksum, for the cases that are about something else.
std::string Sentence(const std::string& body) { return testutil::NmeaSentence(body); }

TEST(NMEASentences, GGAMovesTheFixStateBeforeItsEvent) {
  NMEARecorder r;
  r.Feed(kGGAFix);
  EXPECT_EQ(r.MessageEvents(), (Events{"Validated", "GGA"}));
  ASSERT_EQ(r.gga.size(), 1u);
  const TGGAMsg expected{
      .ID = "$GPGGA", .UTCTime = {0, 21, 54.0}, .Latitude = 2503.1234, .NS = 'N',
      .Longitude = 12136.5678, .EW = 'E', .FixQuality = 1, .SatsUsed = 5, .HDOP = 1.8,
      .Altitude = 120.5, .AltitudeUnit = 'M', .GeoidSeparation = 15.0, .GeoidUnit = 'M',
      .DGPSAge = 0, .DGPSStation = 0, .Checksum = 0x5B,
      .Str = {"002154.000", "2503.1234", "N", "12136.5678", "E", "1", "05", "1.8", "120.5", "M",
              "15.0", "M", "", "0000"}};
  EXPECT_EQ(r.gga[0], expected);

  // Losing the fix: empty fields keep the last values, their texts are empty.
  r.events.clear();
  r.Feed(kGGANoFix);
  EXPECT_EQ(r.MessageEvents(), (Events{"Unvalidated", "GGA"}));
  const TGGAMsg& n = r.gga[1];
  EXPECT_DOUBLE_EQ(n.Latitude, 2503.1234);
  EXPECT_EQ(n.Str.Latitude, "");
  EXPECT_DOUBLE_EQ(n.HDOP, 1.8);
  EXPECT_EQ(n.FixQuality, 0);
  EXPECT_EQ(n.UTCTime.Second, 53.0);
  EXPECT_FALSE(r.nmea.Validated);

  r.events.clear();
  r.Feed(kGGANoFix);
  EXPECT_EQ(r.MessageEvents(), (Events{"GGA"}));
}

// Sentences that are given up alone: no event of theirs, no change of the fix state, and the
// sentences around them in the same block are decoded.
TEST(NMEASentences, ABadSentenceCostsOnlyItself) {
  const std::string bad[] = {
      // wrong checksum
      "$GPGGA,002154.000,2503.1234,N,12136.5678,E,1,05,1.8,120.5,M,15.0,M,,0000*5C\r\n",
      // one item short
      "$GPGGA,123519.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,*45\r\n",
      // letters in the hour
      "$GPGGA,1a3519.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*3A\r\n",
      // a number with two points, one with a sign in the middle, one out of range
      Sentence("GPGGA,123519,48.07.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"),
      Sentence("GPGGA,123519,4807.038,N,01131.000,E,1-2,08,0.9,545.4,M,46.9,M,,"),
      Sentence("GPGGA,123519,4807.038,N,01131.000,E,1,99999999999,0.9,545.4,M,46.9,M,,"),
      // a comma as decimal separator makes one item too many at the wrong place
      Sentence("GPGGA,123519,4807,038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,"),
      // a checksum that is not a hexadecimal number ("$" in it would begin the next sentence)
      "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*XY\r\n",
      "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*+3\r\n",
      // an empty fix type
      Sentence("GPGSA,A,,07,02,26,27,,,,,,,,,3.1,1.8,2.5"),
      // another talker
      "$GNGGA,002154.000,2503.1234,N,12136.5678,E,1,05,1.8,120.5,M,15.0,M,,0000*45\r\n",
  };
  for (const std::string& sentence : bad) {
    NMEARecorder r;
    EXPECT_TRUE(r.Feed(kGLL + sentence + kGLL)) << sentence;
    EXPECT_EQ(r.MessageEvents(), (Events{"GLL", "GLL"})) << sentence;
    EXPECT_EQ(std::count(r.events.begin(), r.events.end(), "ProtocolOk"), 3) << sentence;
    EXPECT_FALSE(r.nmea.Validated) << sentence;
    EXPECT_EQ(r.BufferText(), "");
  }
}

TEST(NMEASentences, LowerCaseChecksumDigits) {
  NMEARecorder r;
  std::string lower = kGGAFix;
  lower.replace(lower.find("*5B"), 3, "*5b");
  r.Feed(lower);
  EXPECT_EQ(r.MessageEvents(), (Events{"Validated", "GGA"}));
}

TEST(NMEASentences, GSVGroupFillsTheChannels) {
  NMEARecorder r;
  r.Feed("$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00*74\r\n");
  r.Feed("$GPGSV,3,2,11,14,25,170,00,16,57,208,39,18,67,296,40,19,40,246,00*74\r\n");
  EXPECT_TRUE(r.gsv.empty());
  r.Feed("$GPGSV,3,3,11,22,42,067,42,24,14,311,43,27,05,244,00*4D\r\n");
  ASSERT_EQ(r.gsv.size(), 1u);
  const TGSVMsg& m = r.gsv[0];
  EXPECT_EQ(m.TotalMsgs, 3);
  EXPECT_EQ(m.MsgNumber, 3);
  EXPECT_EQ(m.SatsInView, 11);
  EXPECT_EQ(m.Channel[0], (TGSVChannel{.PRN = 3, .Elevation = 3, .Azimuth = 111, .SNR = 0}));
  EXPECT_EQ(m.Channel[5], (TGSVChannel{.PRN = 16, .Elevation = 57, .Azimuth = 208, .SNR = 39}));
  EXPECT_EQ(m.Channel[10], (TGSVChannel{.PRN = 27, .Elevation = 5, .Azimuth = 244, .SNR = 0}));
  EXPECT_EQ(m.Channel[11], TGSVChannel{});
  EXPECT_EQ(m.Str.Channel[5], (TSVChannelStr{"16", "57", "208", "39"}));
}

TEST(NMEASentences, GSVSatelliteLists) {
  struct Case {
    const char* name;
    std::vector<std::string> bodies;
    std::vector<TGSVChannel> channels;  // PRN, elevation, azimuth, SNR of the first entries
  };
  const Case cases[] = {
      // An unknown elevation reads 0 and ends the sentence's list.
      {"EmptyElevation",
       {"GPGSV,1,1,02,05,,,30,07,45,120,40"},
       {{5, 0, 0, 0}, {0, 0, 0, 0}}},
      // A satellite that is not tracked has no signal level; the list goes on.
      {"EmptySNR",
       {"GPGSV,1,1,02,05,10,200,,07,45,120,40"},
       {{5, 10, 200, 0}, {7, 45, 120, 40}}},
      // NMEA 4.1 adds a signal ID after the satellites.
      {"SignalID", {"GPGSV,1,1,01,09,17,138,25,1"}, {{9, 17, 138, 25}, {0, 0, 0, 0}}},
      // A negative elevation keeps its low bits.
      {"NegativeElevation", {"GPGSV,1,1,01,09,-5,138,25"}, {{9, 251, 138, 25}}},
  };
  for (const Case& c : cases) {
    NMEARecorder r;
    for (const auto& body : c.bodies) r.Feed(Sentence(body));
    ASSERT_EQ(r.gsv.size(), 1u) << c.name;
    for (size_t i = 0; i < c.channels.size(); ++i)
      EXPECT_EQ(r.gsv[0].Channel[i], c.channels[i]) << c.name << " channel " << i + 1;
  }
}

// The channel table has twelve entries: further satellites are left out, the group still comes.
TEST(NMEASentences, GSVNeverStoresMoreThanTwelve) {
  NMEARecorder r;
  int prn = 1;
  for (int n = 1; n <= 4; ++n) {
    std::string body = "GPGSV,4," + std::to_string(n) + ",16";
    for (int s = 0; s < 4; ++s, ++prn) body += "," + std::to_string(prn) + ",10,100,30";
    r.Feed(Sentence(body));
  }
  ASSERT_EQ(r.gsv.size(), 1u);
  EXPECT_EQ(r.gsv[0].Channel[11].PRN, 12);
  // A group whose first sentence was lost counts on from where the last one ended.
  r.Feed(Sentence("GPGSV,2,2,08,20,10,100,30"));
  ASSERT_EQ(r.gsv.size(), 2u);
  EXPECT_EQ(r.gsv[1].Channel[11].PRN, 12);
  // The next complete group starts afresh.
  r.Feed(Sentence("GPGSV,1,1,01,21,10,100,30"));
  ASSERT_EQ(r.gsv.size(), 3u);
  EXPECT_EQ(r.gsv[2].Channel[0].PRN, 21);
  EXPECT_EQ(r.gsv[2].Channel[1].PRN, 0);
}

TEST(NMEASentences, GSA) {
  NMEARecorder r;
  r.Feed("$GPGSA,A,3,07,02,26,27,,,,,,,,,3.1,1.8,2.5*3A\r\n");
  ASSERT_EQ(r.gsa.size(), 1u);
  const TGSAMsg expected{.ID = "$GPGSA", .Mode = 'A', .FixType = '3',
                         .PRN = {7, 2, 26, 27, 0, 0, 0, 0, 0, 0, 0, 0},
                         .PDOP = 3.1, .HDOP = 1.8, .VDOP = 2.5, .Checksum = 0x3A,
                         .Str = {"A", "3", {"07", "02", "26", "27"}, "3.1", "1.8", "2.5"}};
  EXPECT_EQ(r.gsa[0], expected);
  // A slot that becomes empty reads 0 but keeps its last text.
  r.Feed(Sentence("GPGSA,A,2,07,,,,,,,,,,,,3.1,1.8,2.5,1"));  // with the NMEA 4.1 system ID
  ASSERT_EQ(r.gsa.size(), 2u);
  EXPECT_EQ(r.gsa[1].PRN[1], 0);
  EXPECT_EQ(r.gsa[1].Str.PRN[1], "02");
  EXPECT_EQ(r.gsa[1].FixType, '2');
}

// NMEA 2.3 adds a mode field: the sentence is decoded the same, the extra item ignored.
TEST(NMEASentences, RMCWithAndWithoutModeField) {
  const struct {
    std::string sentence;
    uint8_t checksum;
  } forms[] = {
      {"$GPRMC,002154.000,A,2503.1234,N,12136.5678,E,0.13,309.62,211201,,*07\r\n", 0x07},
      {"$GPRMC,002154.000,A,2503.1234,N,12136.5678,E,0.13,309.62,211201,,,A*6A\r\n", 0x6A},
  };
  for (const auto& form : forms) {
    NMEARecorder r;
    r.Feed(form.sentence);
    ASSERT_EQ(r.rmc.size(), 1u) << form.sentence;
    const TRMCMsg expected{
        .ID = "$GPRMC", .UTCTime = {0, 21, 54.0}, .Status = 'A', .Latitude = 2503.1234, .NS = 'N',
        .Longitude = 12136.5678, .EW = 'E', .SpeedKnots = 0.13, .Course = 309.62,
        .Date = {.Year = 1, .Month = 12, .Day = 21}, .MagVariation = 0, .MagVarEW = 0,
        .Checksum = form.checksum,
        .Str = {"002154.000", "A", "2503.1234", "N", "12136.5678", "E", "0.13", "309.62", "211201",
                "", ""}};
    EXPECT_EQ(r.rmc[0], expected) << form.sentence;
  }
}

TEST(NMEASentences, RMCBeforeTheFirstFix) {
  NMEARecorder r;
  r.Feed("$GPRMC,002154.000,A,2503.1234,N,12136.5678,E,0.13,309.62,211201,,*07\r\n");
  r.Feed(Sentence("GPRMC,002155.000,V,,,,,,,,,,N") + kGLL);
  ASSERT_EQ(r.rmc.size(), 2u);
  EXPECT_EQ(r.rmc[1].Status, 'V');
  EXPECT_DOUBLE_EQ(r.rmc[1].Latitude, 2503.1234);
  EXPECT_EQ(r.rmc[1].Date.Day, 21);  // an empty date keeps the last one
  EXPECT_EQ(r.rmc[1].Str.Date, "");
  EXPECT_DOUBLE_EQ(r.rmc[1].UTCTime.Second, 55.0);
  EXPECT_EQ(r.gll.size(), 1u);
}

TEST(NMEASentences, VTGKeepsItsKilometreTextsWhenEmpty) {
  NMEARecorder r;
  r.Feed("$GPVTG,296.61,T,,M,0.00,N,0.0,K,A*07\r\n");
  ASSERT_EQ(r.vtg.size(), 1u);
  EXPECT_DOUBLE_EQ(r.vtg[0].CourseTrue, 296.61);
  EXPECT_EQ(r.vtg[0].KmhUnit, 'K');
  r.Feed(Sentence("GPVTG,100.5,T,,M,1.5,N,,"));
  ASSERT_EQ(r.vtg.size(), 2u);
  EXPECT_EQ(r.vtg[1].Str.SpeedKmh, "0.0");
  EXPECT_EQ(r.vtg[1].Str.KmhUnit, "K");
  EXPECT_EQ(r.vtg[1].Str.CourseMagnetic, "");
  EXPECT_DOUBLE_EQ(r.vtg[1].SpeedKnots, 1.5);
}

TEST(NMEASentences, TimesAndDates) {
  struct TimeCase {
    std::string text;
    bool read;
    TNMEATime time;
  };
  const TimeCase times[] = {
      {"123519.00", true, {12, 35, 19.0}},
      {"123519", true, {12, 35, 19.0}},  // NMEA allows the time without a fraction
      {"002154.125", true, {0, 21, 54.125}},
      {"002154.", true, {0, 21, 54.0}},
      {"1235", false, {9, 9, 9.0}},
      {"1235190", false, {9, 9, 9.0}},
      {"", false, {9, 9, 9.0}},
      {"1a3519.00", false, {9, 9, 9.0}},
  };
  for (const TimeCase& c : times) {
    TNMEATime t{9, 9, 9.0};
    EXPECT_EQ(TNMEA0183::ParseTime(c.text, t), c.read) << c.text;
    EXPECT_EQ(t, c.time) << c.text;
  }
  const TNMEADate date{.Year = 14, .Month = 12, .Day = 31};
  TNMEADate d{};
  EXPECT_TRUE(TNMEA0183::ParseDate("311214", d));
  EXPECT_EQ(d, date);
  EXPECT_FALSE(TNMEA0183::ParseDate("3112145", d));
  EXPECT_FALSE(TNMEA0183::ParseDate("", d));
  EXPECT_EQ(d, date);

  NMEARecorder r;
  r.Feed("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n");
  ASSERT_EQ(r.gga.size(), 1u);
  EXPECT_EQ(r.gga[0].UTCTime, (TNMEATime{12, 35, 19.0}));
}

TEST(NMEASentences, QZVIsHandedOverWhole) {
  NMEARecorder r;
  r.nmea.DisableMsg = true;
  r.Feed("$QZV,1,2\r\n");
  EXPECT_EQ(r.events, (Events{"QZV", "ProtocolOk"}));
  ASSERT_EQ(r.qzv.size(), 1u);
  EXPECT_EQ(r.qzv[0], (std::vector<std::string>{"$QZV", "1", "2"}));
}

}  // namespace
