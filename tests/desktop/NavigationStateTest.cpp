// What the receiver last reported, kept between messages: the navigation solution in the settings
// record, the signal averages, the GPS times and the time for the system clock, on the fake clock.
#include "desktop/NavigationState.h"

#include <gtest/gtest.h>

#include "DisplayFixture.h"
#include "desktop_session/FakeSessionClock.h"

using namespace std::chrono;

namespace {

using desktoptest::ScopedZone;

UtcMilliseconds At(int y, unsigned m, unsigned d, int h, int min, int s) {
  return sys_days{year{y} / m / d} + hours{h} + minutes{min} + seconds{s};
}

class NavigationStateTest : public ::testing::Test {
 protected:
  // Week 230 of the count that began in August 1999, 01:00 GPS time on 18 January 2004.
  static TNavigationMsg Fix(uint8_t mode2 = kNavigationFixValid) {
    TNavigationMsg msg;
    msg.MID = 2;
    msg.X = -3022186;
    msg.Y = 4931760;
    msg.Z = 2679117;
    msg.Mode2 = mode2;
    msg.GPSWeek = 230;
    msg.GPSTOW = 360000;
    msg.SVCount = 2;
    msg.PRN = {3, 17};
    return msg;
  }

  ScopedZone zone{"<+08>-8"};
  TSetRecord sr;
  testutil::FakeSessionClock clock;
  TNavigationState state{sr, clock, kGPSWeek1024};
};

TEST_F(NavigationStateTest, ANavigationMessageIsKeptWholeWithItsTimeInUTCAndLocally) {
  EXPECT_TRUE(state.Navigation(Fix()));
  EXPECT_EQ(sr.FNavigation, Fix());
  // GPS time less the 13 leap seconds of 2004, and eight hours later on the local clock.
  EXPECT_EQ(state.GPSTimeUTC(), At(2004, 1, 18, 0, 59, 47));
  EXPECT_EQ(state.ZoneOffset(), std::chrono::hours{8});
  EXPECT_EQ(state.GPSTime(), At(2004, 1, 18, 8, 59, 47));
  EXPECT_TRUE(sr.IsSVUsed(17));

  // A GSA sentence keeps only the satellites it lists; the position reads 0 after it.
  TGSAMsg gsa;
  gsa.PRN = {5, 0, 9};
  state.GSA(gsa);
  EXPECT_EQ(sr.FNavigation.SVCount, 2);
  EXPECT_EQ(sr.FNavigation.X, 0);
  EXPECT_TRUE(sr.IsSVUsed(9));
  EXPECT_FALSE(sr.IsSVUsed(17));

  TClockStatusMsg status;
  status.MID = 7;
  status.ClockDrift = 96000;
  state.ClockStatus(status);
  EXPECT_EQ(sr.FClockStatus, status);
}

TEST_F(NavigationStateTest, EachChannelsAverageIsTakenOverItsNonZeroReadings) {
  TTrackerDataMsg tracker;
  tracker.Channel[0].CNo = {0, 0, 40, 42, 0, 44, 0, 0, 0, 0};
  tracker.Channel[11].CNo = {15, 15, 15, 15, 15, 15, 15, 15, 15, 15};
  sr.FAvgCNo.fill(99.0);
  state.TrackerData(tracker);
  EXPECT_DOUBLE_EQ(sr.FAvgCNo[0], 42.0);
  EXPECT_DOUBLE_EQ(sr.FAvgCNo[5], 0.0);
  EXPECT_DOUBLE_EQ(sr.FAvgCNo[11], 15.0);
}

// The clock is set from the last time received with a fix, aged on the session's clock.
TEST_F(NavigationStateTest, TheClockTimeIsTheLastTimeWithAFixPlusTheTimeSinceItCame) {
  EXPECT_FALSE(state.ClockTime().Utc);
  state.Navigation(Fix(0x00));
  EXPECT_FALSE(state.ClockTime().Utc) << "a time without a fix may be the receiver's guess";

  state.Navigation(Fix());
  clock.MoveTo(10000);
  EXPECT_EQ(state.ClockTime().Utc, At(2004, 1, 18, 0, 59, 57));
  clock.MoveTo(10001);
  const TClockDecision stale = state.ClockTime();
  EXPECT_FALSE(stale.Utc);
  EXPECT_NE(stale.Refusal.find("10 seconds ago"), std::string::npos) << stale.Refusal;

  // RMC with a valid fix and a date; one without a fix changes nothing.
  TRMCMsg rmc;
  rmc.Status = 'A';
  rmc.Date = {24, 6, 2};
  rmc.UTCTime = {12, 30, 15.0};
  rmc.Str.Date = "020624";
  rmc.Str.UTCTime = "123015.000";
  state.RMC(rmc);
  clock.MoveTo(12001);
  EXPECT_EQ(state.ClockTime().Utc, At(2024, 6, 2, 12, 30, 17));
  rmc.Status = 'V';
  rmc.UTCTime = {13, 0, 0.0};
  state.RMC(rmc);
  EXPECT_EQ(state.ClockTime().Utc, At(2024, 6, 2, 12, 30, 17));
}

}  // namespace
