// The navigation displays fed through the protocol components: labels, dials, fix LED, and the
// correct-time button handing the clock setter UTC.
#include <QListWidget>
#include <QTest>

#include "DisplayFixture.h"
#include "PaintCounter.h"
#include "common/Fixtures.h"
#include "common/NmeaSentence.h"
#include "common/SirfFrame.h"
#include "common/qt/Pictures.h"
#include "common/qt/TextFits.h"
#include "controls/NoShapeBtn.h"
#include "controls/RoundNeedle.h"
#include "platform/Format.h"

using namespace std::chrono;

namespace {

using testutil::NmeaSentence;

using desktoptest::DisplayTest;
using desktoptest::ScopedZone;
using testutil::ScreenshotPath;

void Put16(std::vector<uint8_t>& p, uint32_t v) {
  p.push_back(static_cast<uint8_t>(v >> 8));
  p.push_back(static_cast<uint8_t>(v));
}
void Put32(std::vector<uint8_t>& p, uint32_t v) {
  Put16(p, v >> 16);
  Put16(p, v & 0xFFFF);
}

// A navigation message (MID 2) frame.
std::vector<uint8_t> NavigationFrame(int32_t x, int32_t y, int32_t z, uint8_t mode2, uint16_t week, uint32_t tow,
                                     std::vector<uint8_t> prns, uint8_t mode1 = 4) {
  std::vector<uint8_t> p{2};
  Put32(p, static_cast<uint32_t>(x));
  Put32(p, static_cast<uint32_t>(y));
  Put32(p, static_cast<uint32_t>(z));
  for (int k = 0; k < 3; ++k) Put16(p, 0);  // velocity
  p.push_back(mode1);
  p.push_back(5);                           // HDOP
  p.push_back(mode2);
  Put16(p, week);
  Put32(p, tow);
  p.push_back(static_cast<uint8_t>(prns.size()));
  prns.resize(12);
  p.insert(p.end(), prns.begin(), prns.end());
  return testutil::SirfFrame(p);
}

// 25.000003 N, 121.499996 E; week 230 of the 1999 count, 01:00 GPS time on 18 January 2004.
std::vector<uint8_t> TaipeiFix(uint8_t mode2 = 0x02) {
  return NavigationFrame(-3022186, 4931760, 2679117, mode2, 230, 360000, {3, 7, 9, 12, 20});
}

sys_time<milliseconds> At(int y, unsigned m, unsigned d, int h, int min, int s) {
  return sys_days{year{y} / m / d} + hours{h} + minutes{min} + seconds{s};
}

class NavigationTest : public DisplayTest {
 protected:
  // The 1999 week count, as a receiver of that era reported it.
  void StartIn1999Era() {
    TMainFormOptions options = Options();
    options.GPSWeekPivot = kGPSWeek1024;
    Start(std::move(options));
  }
};

TEST_F(NavigationTest, GGAShowsPositionLocalTimeAndTheFixLED) {
  FeedNMEA(NmeaSentence("GPGGA,233005.00,2503.1234,N,12118.0000,E,1,08,1.0,100.0,M,15.0,M,,"));
  EXPECT_EQ(Text(form->TimeText), " 7:30. 5");
  EXPECT_EQ(Text(form->Latitude), "25.03123");
  EXPECT_EQ(Text(form->Longitude), "121.18000");
  EXPECT_EQ(form->Session().Leds().FixImage, 3);
  EXPECT_TRUE(form->ValidateLED->Down());
  EXPECT_EQ(form->ValidateLED->DownBitmap(), form->ImageList2[3]);
  EXPECT_TRUE(form->CorrectTimeBtn->isEnabled());

  FeedNMEA(NmeaSentence("GPGGA,233006.00,2503.1234,N,12118.0000,E,0,00,,,M,,M,,"));
  EXPECT_EQ(form->Session().Leds().FixImage, 1);
  EXPECT_EQ(form->ValidateLED->DownBitmap(), form->ImageList2[1]);
  EXPECT_FALSE(form->CorrectTimeBtn->isEnabled());

  // The same state again leaves the LED's picture alone.
  form->ValidateLED->SetDownBitmap(form->ImageList2[0]);
  FeedNMEA(NmeaSentence("GPGGA,233007.00,2503.1234,N,12118.0000,E,0,00,,,M,,M,,"));
  EXPECT_EQ(form->ValidateLED->DownBitmap(), form->ImageList2[0]);

  // GLL moves position and time but never the LED.
  FeedNMEA(NmeaSentence("GPGLL,2600.5000,N,12000.2500,E,233010.00,A"));
  EXPECT_EQ(Text(form->Latitude), "26.00500");
  EXPECT_EQ(Text(form->TimeText), " 7:30.10");
  EXPECT_EQ(form->Session().Leds().FixImage, 1);
}

TEST_F(NavigationTest, SentencesThatChangeNothingRepaintNothing) {
  const std::string sentences = NmeaSentence("GPGGA,233005.00,2503.1234,N,12118.0000,E,1,08,1.0,100.0,M,15.0,M,,") +
                                NmeaSentence("GPRMC,233005.00,A,2503.1234,N,12118.0000,E,10.0,90.4,211201,,") +
                                NmeaSentence("GPVTG,90.4,T,,M,10.0,N,18.52,K");
  form->PauseItem->trigger();  // the received-data list would show each sentence
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  FeedNMEA(sentences);
  ASSERT_TRUE(desktoptest::PaintNow(form.get()));
  {
    desktoptest::PaintCounter counter(form.get());
    FeedNMEA(sentences);
    ASSERT_TRUE(desktoptest::PaintNow(form.get()));
    EXPECT_TRUE(counter.Painted().empty()) << counter.Names();
  }
  // One second later only the time changes.
  desktoptest::PaintCounter counter(form.get());
  FeedNMEA(NmeaSentence("GPGGA,233006.00,2503.1234,N,12118.0000,E,1,08,1.0,100.0,M,15.0,M,,"));
  ASSERT_TRUE(desktoptest::PaintNow(form.get()));
  EXPECT_TRUE(counter.Painted().count("TimeText")) << counter.Names();
  for (const char* other : {"Latitude", "Longitude", "DateText", "SpeedNeedle", "DirectionNeedle", "ValidateLED"}) {
    EXPECT_FALSE(counter.Painted().count(other)) << other;
  }
}

TEST_F(NavigationTest, WestOfGreenwichTheHourWrapsAndSouthAndWestAreNegative) {
  ScopedZone west("EST5");
  FeedNMEA(NmeaSentence("GPGGA,021000.00,2503.1234,S,12118.0000,W,1,08,1.0,100.0,M,15.0,M,,"));
  EXPECT_EQ(Text(form->TimeText), "21:10. 0");
  EXPECT_EQ(Text(form->Latitude), "-25.03123");
  EXPECT_EQ(Text(form->Longitude), "-121.18000");
  FeedNMEA(NmeaSentence("GPGLL,3747.0877,S,12132.146,W,021001.00,A"));
  EXPECT_EQ(Text(form->Latitude), "-37.47088");
  EXPECT_EQ(Text(form->Longitude), "-121.32146");
  FeedNMEA(NmeaSentence("GPRMC,021002.00,A,3747.0877,N,12132.146,E,0.0,0.0,010104,,"));
  EXPECT_EQ(Text(form->Latitude), "37.47088");
  EXPECT_EQ(Text(form->Longitude), "121.32146");
}

// The local time is the zone's at the receiver's date and time: half and quarter hours, and daylight
// saving in force at that instant. RMC gives the date; the GGA a second later goes on it.
TEST_F(NavigationTest, LocalTimeIsTheZonesFullOffsetAtTheReceiversDate) {
  const struct {
    const char* tz;
    const char* rmc;  // time and date fields
    const char* gga;  // time field, one second later
    const char* date;
    const char* rmcTime;
    const char* ggaTime;
  } cases[] = {
      {"Asia/Kolkata", "023710.00,A,2503.1234,N,12118.0000,E,0.0,0.0,010624", "023711.00", "2024/ 6/ 1", " 8: 7.10",
       " 8: 7.11"},
      {"Australia/Sydney", "030700.00,A,3351.0000,S,15112.0000,E,0.0,0.0,150124", "030701.00", "2024/ 1/15",
       "14: 7. 0", "14: 7. 1"},
      {"Australia/Sydney", "030700.00,A,3351.0000,S,15112.0000,E,0.0,0.0,150724", "030701.00", "2024/ 7/15",
       "13: 7. 0", "13: 7. 1"},
      {"Asia/Kathmandu", "182000.00,A,2742.0000,N,08519.0000,E,0.0,0.0,311224", "182001.00", "2025/ 1/ 1",
       " 0: 5. 0", " 0: 5. 1"},
      {"America/St_Johns", "023000.00,A,4734.0000,N,05243.0000,W,0.0,0.0,150124", "023001.00", "2024/ 1/14",
       "23: 0. 0", "23: 0. 1"},
      {"America/St_Johns", "023000.00,A,4734.0000,N,05243.0000,W,0.0,0.0,150724", "023001.00", "2024/ 7/15",
       " 0: 0. 0", " 0: 0. 1"},
      {"UTC", "235959.90,A,5130.0000,N,00007.0000,W,0.0,0.0,311224", "000000.40", "2024/12/31", "23:59.59",
       " 0: 0. 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tz) + " " + c.rmc);
    ScopedZone zone(c.tz);
    Start();
    FeedNMEA(NmeaSentence(std::string("GPRMC,") + c.rmc + ",,"));
    EXPECT_EQ(Text(form->DateText), c.date);
    EXPECT_EQ(Text(form->TimeText), c.rmcTime);
    FeedNMEA(NmeaSentence(std::string("GPGGA,") + c.gga + ",2503.1234,N,12118.0000,E,1,08,1.0,100.0,M,15.0,M,,"));
    EXPECT_EQ(Text(form->TimeText), c.ggaTime);
  }
}

// The NMEA time label cuts the seconds, as the SiRF label does: it shows the second that is running,
// never one that has not begun, and never a 60th (a leap second reads as the minute's last).
TEST_F(NavigationTest, NMEATimeCutsTheSeconds) {
  ScopedZone zone("UTC");
  const struct {
    const char* time;
    const char* shown;
  } cases[] = {
      {"221030.60", "22:10.30"},
      {"221059.70", "22:10.59"},
      {"235960.00", "23:59.59"},
      {"000000.99", " 0: 0. 0"},
  };
  for (const auto& c : cases) {
    FeedNMEA(NmeaSentence(std::string("GPGGA,") + c.time + ",2503.1234,N,12118.0000,E,1,08,1.0,100.0,M,15.0,M,,"));
    EXPECT_EQ(Text(form->TimeText), c.shown) << c.time;
  }
}

// The SiRF labels follow daylight saving at the time the receiver reports, too.
TEST_F(NavigationTest, SiRFLocalTimeFollowsDaylightSaving) {
  ScopedZone zone("Australia/Sydney");
  // 15 January 2024 (summer, UTC+11) and 15 July 2024 (winter, UTC+10), 03:07:00 UTC: GPS time is
  // 18 seconds ahead.
  for (const auto& [day, time] : {std::pair{sys_days{year{2024} / 1 / 15}, "14:07.00"},
                                  {sys_days{year{2024} / 7 / 15}, "13:07.00"}}) {
    const int week = static_cast<int>((day - kGPSEpoch).count() / 7);
    const auto tow = (day + hours{3} + minutes{7} + seconds{18}) - (kGPSEpoch + days{7 * week});
    const auto hundredths = static_cast<uint32_t>(duration_cast<milliseconds>(tow).count() / 10);
    FeedSiRF(NavigationFrame(-4646000, 2553000, -3534000, 0x02, static_cast<uint16_t>(week), hundredths, {}));
    EXPECT_EQ(Text(form->TimeText), time);
    EXPECT_EQ(form->ZoneOffset(), day == sys_days{year{2024} / 1 / 15} ? hours{11} : hours{10});
  }
}

// A receiver without a fix reports no position: SiRF's earth's centre, NMEA's empty fields. The
// labels show none until one is reported, and keep the last one after it.
TEST_F(NavigationTest, NoPositionIsShownUntilOneIsReported) {
  StartIn1999Era();
  EXPECT_EQ(Text(form->Latitude), "");
  EXPECT_EQ(Text(form->Longitude), "");
  FeedSiRF(NavigationFrame(0, 0, 0, 0x00, 230, 360000, {}));
  EXPECT_EQ(Text(form->Latitude), "");
  EXPECT_EQ(Text(form->Longitude), "");
  EXPECT_EQ(Text(form->TimeText), "08:59.47");  // the receiver's time is still shown
  EXPECT_EQ(form->Session().Leds().FixImage, 1);
  form->show();
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->DataLinesWaiting() == 0; }, 5000));
  EXPECT_TRUE(form->grab().save(ScreenshotPath("NavigationNoPosition.png")));

  FeedSiRF(TaipeiFix());
  EXPECT_EQ(Text(form->Latitude), "25.000003");
  FeedSiRF(NavigationFrame(0, 0, 0, 0x00, 230, 360100, {}));
  EXPECT_EQ(Text(form->Latitude), "25.000003");
  EXPECT_EQ(Text(form->Longitude), "121.499996");

  Start();
  FeedNMEA(NmeaSentence("GPGGA,233005.00,,,,,0,00,,,M,,M,,") + NmeaSentence("GPRMC,233005.00,V,,,,,,,,,") +
           NmeaSentence("GPGLL,,,,,233005.00,V"));
  EXPECT_EQ(Text(form->Latitude), "");
  EXPECT_EQ(Text(form->Longitude), "");
  EXPECT_EQ(Text(form->TimeText), " 7:30. 5");
}

// Only a sentence or message that reports a fix gives a position. Without one a receiver repeats the
// position it stored (GGA quality 0, RMC and GLL status V, SiRF navigation mode 0): nothing is shown
// before the first fix, and the last fixed position stays after it, while the time goes on.
TEST_F(NavigationTest, OnlyAFixGivesAPosition) {
  ScopedZone zone("UTC");
  // Where the receiver last had a fix, days ago: 46.5 N, 7.5 E.
  const std::string stored[] = {
      NmeaSentence("GPGGA,101500.00,4630.0000,N,00730.0000,E,0,00,50.0,1000.0,M,47.0,M,,"),
      NmeaSentence("GPRMC,101501.00,V,4630.0000,N,00730.0000,E,0.0,0.0,090605,,"),
      NmeaSentence("GPGLL,4630.0000,N,00730.0000,E,101502.00,V"),
  };
  for (const std::string& sentence : stored) {
    Start();
    FeedNMEA(sentence);
    EXPECT_EQ(Text(form->Latitude), "") << sentence;
    EXPECT_EQ(Text(form->Longitude), "") << sentence;
  }
  Start();
  FeedNMEA(NmeaSentence("GPGGA,101459.00,2503.1234,N,12118.0000,E,1,08,1.0,100.0,M,15.0,M,,"));
  const char* times[] = {"10:15. 0", "10:15. 1", "10:15. 2"};
  for (size_t i = 0; i < std::size(stored); ++i) {
    FeedNMEA(stored[i]);
    EXPECT_EQ(Text(form->Latitude), "25.03123") << stored[i];
    EXPECT_EQ(Text(form->Longitude), "121.18000") << stored[i];
    EXPECT_EQ(Text(form->TimeText), times[i]) << stored[i];
  }
  EXPECT_EQ(Text(form->DateText), "2005/ 6/ 9");  // the RMC's date is still the receiver's
  EXPECT_EQ(form->Session().Leds().FixImage, 1);

  // SiRF: the stored position 4351438, 572878, 4604178 with navigation mode 0.
  StartIn1999Era();
  FeedSiRF(NavigationFrame(4351438, 572878, 4604178, 0x00, 230, 360000, {}, 0));
  EXPECT_EQ(Text(form->Latitude), "");
  EXPECT_EQ(Text(form->Longitude), "");
  EXPECT_EQ(Text(form->TimeText), "00:59.47");
  FeedSiRF(TaipeiFix());
  FeedSiRF(NavigationFrame(4351438, 572878, 4604178, 0x00, 230, 360100, {}, 0));
  EXPECT_EQ(Text(form->Latitude), "25.000003");
  EXPECT_EQ(Text(form->Longitude), "121.499996");
  EXPECT_EQ(Text(form->TimeText), "00:59.48");
  // A solution the receiver has not validated is no fix either.
  FeedSiRF(NavigationFrame(4351438, 572878, 4604178, 0x00, 230, 360200, {}, 4));
  EXPECT_EQ(Text(form->Latitude), "25.000003");
  EXPECT_EQ(form->Session().Leds().FixImage, 1);
}

// South and west in NMEA mode, as a user sees them.
TEST_F(NavigationTest, SouthAndWestRenderInNMEAMode) {
  FeedNMEA(NmeaSentence("GPRMC,233005.00,A,3747.0877,S,12132.1460,W,10.0,90.4,211201,,") +
           NmeaSentence("GPGGA,233005.00,3747.0877,S,12132.1460,W,1,08,1.0,100.0,M,15.0,M,,"));
  form->show();
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->DataLinesWaiting() == 0; }, 5000));
  EXPECT_EQ(Text(form->Latitude), "-37.47088");
  EXPECT_EQ(Text(form->Longitude), "-121.32146");
  EXPECT_TRUE(testutil::LabelShows(*form->Longitude, "-121.32146"));
  EXPECT_TRUE(form->grab().save(ScreenshotPath("NavigationSouthWest.png")));
}

TEST_F(NavigationTest, RMCDateSpeedAndCourse) {
  FeedNMEA(NmeaSentence("GPRMC,233005.00,A,2503.1234,N,12118.0000,E,10.0,90.4,211201,,"));
  EXPECT_EQ(Text(form->DateText), "2001/12/22");
  EXPECT_EQ(Text(form->TimeText), " 7:30. 5");
  EXPECT_EQ(Text(form->SpeedText), "19");  // 10 knots is 18.52 km/h
  EXPECT_EQ(form->SpeedNeedle->Degree(), 19 - 105);
  EXPECT_EQ(Text(form->DirectionText), "90");
  EXPECT_EQ(form->DirectionNeedle->Degree(), 90);
  {
    ScopedZone west("EST5");
    FeedNMEA(NmeaSentence("GPRMC,021000.00,A,2503.1234,S,12118.0000,W,0.0,0.0,010104,,"));
    EXPECT_EQ(Text(form->DateText), "2003/12/31");
  }
}

TEST_F(NavigationTest, RMCWithoutADateCostsNothingElse) {
  FeedNMEA(NmeaSentence("GPRMC,233005.00,A,2503.1234,N,12118.0000,E,10.0,90.4,211201,,"));
  // A receiver without a fix sends an empty date; the sentence after it in the same block still counts.
  FeedNMEA(NmeaSentence("GPRMC,233006.00,V,,,,,,,,,") + NmeaSentence("GPVTG,45.0,T,,M,23.0,N,42.6,K"));
  EXPECT_EQ(Text(form->DateText), "2001/12/22");
  EXPECT_EQ(Text(form->TimeText), " 7:30. 6");
  EXPECT_EQ(Text(form->SpeedText), "43");
  EXPECT_EQ(Text(form->DirectionText), "45");
  EXPECT_TRUE(errors.empty()) << errors.front();
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->DataLinesWaiting() == 0; }, 5000));
  ASSERT_GE(form->DataView->count(), 1);
  EXPECT_EQ(form->DataView->item(form->DataView->count() - 1)->text().left(6), "$GPVTG");
}

TEST_F(NavigationTest, VTGDrivesBothDialsOverTheirWholeScales) {
  const struct {
    const char* body;
    int speedDegree;
    const char* speedText;
    int course;
  } cases[] = {
      {"GPVTG,90.4,T,,M,23.0,N,42.6,K", -62, "43", 90},
      {"GPVTG,359.6,T,,M,70.2,N,130.0,K", 25, "130", 0},  // beyond 125 km/h; course rounds to north
      {"GPVTG,180.0,T,,M,150.0,N,277.8,K", 105, "278", 180},  // off the dial: the needle stops at its end
      {"GPVTG,0.0,T,,M,0.0,N,0.0,K", -105, "0", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    FeedNMEA(NmeaSentence(c.body));
    EXPECT_EQ(form->SpeedNeedle->Degree(), c.speedDegree);
    EXPECT_EQ(Text(form->SpeedText), c.speedText);
    EXPECT_EQ(form->DirectionNeedle->Degree(), c.course);
    EXPECT_EQ(Text(form->DirectionText), std::to_string(c.course));
  }
}

TEST_F(NavigationTest, SiRFNavigationShowsTheConvertedFixAndUTCInTheLocalZone) {
  StartIn1999Era();
  FeedSiRF(TaipeiFix());
  EXPECT_EQ(Text(form->Latitude), "25.000003");
  EXPECT_EQ(Text(form->Longitude), "121.499996");
  // 01:00:00 GPS time is 00:59:47 UTC (13 leap seconds in 2004), 08:59:47 at UTC+8.
  EXPECT_EQ(Text(form->DateText), "2004/1/18");
  EXPECT_EQ(Text(form->TimeText), "08:59.47");
  EXPECT_EQ(form->GPSTimeUTC(), At(2004, 1, 18, 0, 59, 47));
  EXPECT_EQ(form->ZoneOffset(), hours{8});
  EXPECT_EQ(form->Session().Leds().FixImage, 3);
  EXPECT_EQ(form->SR.FNavigation.X, -3022186);
  EXPECT_EQ(form->SR.FNavigation.GPSTOW, 360000u);
  EXPECT_EQ(form->SR.FNavigation.SVCount, 5);
  EXPECT_TRUE(form->SR.IsSVUsed(20));
  EXPECT_TRUE(form->CorrectTimeBtn->isEnabled());

  FeedSiRF(TaipeiFix(0x00));
  EXPECT_EQ(form->Session().Leds().FixImage, 1);
}

TEST_F(NavigationTest, WeeksAfterTheRolloverOf2019GiveTodaysDates) {
  // 2 June 2024 is full week 2317, sent as 10-bit week 269 after the April 2019 rollover.
  const int full = static_cast<int>((sys_days{year{2024} / 6 / 2} - kGPSEpoch).count() / 7);
  TMainFormOptions options = Options();
  options.GPSWeekPivot = sys_days{year{2020} / 1 / 1};
  Start(std::move(options));
  FeedSiRF(NavigationFrame(-3022186, 4931760, 2679117, 0x02, static_cast<uint16_t>(full % 1024), 360000, {}));
  EXPECT_EQ(Text(form->DateText), "2024/6/2");
  EXPECT_EQ(Text(form->TimeText), "08:59.42");  // 18 leap seconds

  // With the build day as pivot, this week's 10-bit number is this week: its first moment, Sunday
  // 00:00:00 GPS time, is 23:59:42 UTC on the Saturday before (18 leap seconds).
  Start();
  const sys_days sunday = BuildDate() - (weekday{BuildDate()} - Sunday);
  const int thisWeek = static_cast<int>((sunday - sys_days{year{1980} / 1 / 6}).count() / 7);
  FeedSiRF(NavigationFrame(-3022186, 4931760, 2679117, 0x02, static_cast<uint16_t>(thisWeek % 1024), 0, {}));
  EXPECT_EQ(form->GPSTimeUTC(), sys_time<milliseconds>{sunday - days{1} + hours{23} + minutes{59} + seconds{42}});
}

TEST_F(NavigationTest, ClockStatusIsKeptForTheCommandDialog) {
  std::vector<uint8_t> p{7, 0x00, 0xE6, 0x00, 0x05, 0x7E, 0x40, 5};
  for (uint8_t b : {0x00, 0x01, 0x77, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x20, 0x00}) p.push_back(b);
  FeedSiRF(testutil::SirfFrame(p));
  EXPECT_EQ(form->SR.FClockStatus.MID, 7);
  EXPECT_EQ(form->SR.FClockStatus.ClockDrift, 96000);
  EXPECT_EQ(form->SR.FClockStatus.SVCount, 5);
}

TEST_F(NavigationTest, CorrectTimeSetsTheClockToUTCPlusTheTimeSinceTheFix) {
  StartIn1999Era();
  FeedSiRF(TaipeiFix());
  ASSERT_TRUE(form->CorrectTimeBtn->isEnabled());
  QTest::mouseClick(form->CorrectTimeBtn, Qt::LeftButton);
  ASSERT_EQ(clock.requests.size(), 1u);
  // UTC, not GPS time (13 s earlier) and not local time, plus the moments since the frame arrived.
  const auto utc = At(2004, 1, 18, 0, 59, 47);
  EXPECT_GE(clock.requests[0], utc);
  EXPECT_LT(clock.requests[0], utc + seconds{2});
  EXPECT_TRUE(errors.empty());

  // The platform's refusal is shown with its reason.
  clock.refusal = "Setting the system clock needs root or the CAP_SYS_TIME capability (Operation not permitted)";
  form->CorrectTimeBtnClick(form->CorrectTimeBtn);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("CAP_SYS_TIME"), std::string::npos) << errors[0];
}

TEST_F(NavigationTest, CorrectTimeRefusesWithoutAFixTimeAndUsesRMCInNMEA) {
  // GGA carries no date: nothing to set the clock from, which the user is told.
  FeedNMEA(NmeaSentence("GPGGA,233005.00,2503.1234,N,12118.0000,E,1,08,1.0,100.0,M,15.0,M,,"));
  form->CorrectTimeBtnClick(form->CorrectTimeBtn);
  EXPECT_TRUE(clock.requests.empty());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("No GPS time"), std::string::npos) << errors[0];

  // A navigation message without a fix is no time to set the clock from either.
  StartIn1999Era();
  FeedSiRF(TaipeiFix(0x00));
  form->CorrectTimeBtnClick(form->CorrectTimeBtn);
  EXPECT_TRUE(clock.requests.empty());

  // RMC with a fix: its UTC date and time.
  const auto today = year_month_day{BuildDate()};
  const std::string ddmmyy = Format("%.2d%.2d%.2d", {static_cast<unsigned>(today.day()),
                                                      static_cast<unsigned>(today.month()),
                                                      static_cast<int>(today.year()) % 100});
  Start();
  FeedNMEA(NmeaSentence("GPRMC,120000.50,A,2503.1234,N,12118.0000,E,0.0,0.0," + ddmmyy + ",,"));
  form->CorrectTimeBtnClick(form->CorrectTimeBtn);
  ASSERT_EQ(clock.requests.size(), 1u);
  const auto noon = sys_days{BuildDate()} + hours{12} + milliseconds{500};
  EXPECT_GE(clock.requests[0], noon);
  EXPECT_LT(clock.requests[0], noon + seconds{2});
}

TEST_F(NavigationTest, NMEACaptureShowsPositionDateSpeedAndCourse) {
  TRELVISOR_REQUIRE_FIXTURE(capture, "bu353s4.log");
  FeedNMEA(testutil::WithCrLf(capture), 100);
  // The last RMC: 03:07:43 UTC on 31 December 2014 at 37 47.0877 S, 175 18.8941 E, standing, 181.39.
  EXPECT_EQ(Text(form->Latitude), "-37.47088");
  EXPECT_EQ(Text(form->Longitude), "175.18894");
  EXPECT_EQ(Text(form->DateText), "2014/12/31");
  EXPECT_EQ(Text(form->TimeText), "11: 7.43");
  EXPECT_EQ(Text(form->SpeedText), "0");
  EXPECT_EQ(Text(form->DirectionText), "181");
  EXPECT_EQ(form->DirectionNeedle->Degree(), 181);
  EXPECT_EQ(form->Session().Leds().FixImage, 3);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
