#include "desktop/GPSTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

using namespace std::chrono;

namespace {

constexpr sys_days Day(int y, unsigned m, unsigned d) { return sys_days{year{y} / m / d}; }

GpsMilliseconds At(int y, unsigned m, unsigned d, int h, int min, int s, int ms = 0) {
  return GpsMilliseconds{Day(y, m, d)} + hours{h} + minutes{min} + seconds{s} + milliseconds{ms};
}

int FullWeekOf(sys_days day) { return static_cast<int>((day - kGPSEpoch).count() / 7); }

// Runs with TZ set to `zone`, restoring the previous zone afterwards.
class ScopedZone {
 public:
  explicit ScopedZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedZone() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

}  // namespace

TEST(GPSTime, TenBitWeekResolvedAgainstThePivot) {
  const struct {
    unsigned week;
    sys_days pivot;
    int full;
  } cases[] = {
      // The receiver's count from August 1999, read in its own era.
      {230, kGPSWeek1024, 1254},
      // After the April 2019 rollover a 10-bit week restarts at 0: 2024-06-02 is 10-bit week 284.
      {static_cast<unsigned>(FullWeekOf(Day(2024, 6, 2)) - 2048), Day(2020, 1, 1), FullWeekOf(Day(2024, 6, 2))},
      // On the pivot's own week, and the last week before the next rollover.
      {static_cast<unsigned>(FullWeekOf(Day(2026, 12, 13)) % 1024), Day(2026, 12, 16), FullWeekOf(Day(2026, 12, 13))},
      {static_cast<unsigned>((FullWeekOf(Day(2026, 12, 13)) + 1023) % 1024), Day(2026, 12, 16),
       FullWeekOf(Day(2026, 12, 13)) + 1023},
      // A week of 1024 or more is already the full count.
      {2300, Day(2026, 12, 16), 2300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.week);
    EXPECT_EQ(ResolveGPSWeek(c.week, c.pivot), c.full);
  }
  // The default pivot is the build day: a time on it is never placed a rollover early.
  const int buildWeek = FullWeekOf(BuildDate());
  EXPECT_EQ(ResolveGPSWeek(static_cast<unsigned>(buildWeek % 1024), BuildDate()), buildWeek);
  EXPECT_GE(BuildDate(), Day(2026, 1, 1));
}

TEST(GPSTime, WeekAndTimeOfWeekToGPSAndUTC) {
  // Week 230 of the 1999 count, 360000 hundredths into it: Sunday 18 January 2004, 01:00 GPS time.
  const GpsMilliseconds gps = GPSTime(ResolveGPSWeek(230, kGPSWeek1024), 360000);
  EXPECT_EQ(gps, At(2004, 1, 18, 1, 0, 0));
  EXPECT_EQ(GPSToUTC(gps), At(2004, 1, 18, 0, 59, 47));

  const struct {
    GpsMilliseconds gps;
    int leap;
  } steps[] = {
      {At(1980, 1, 6, 0, 0, 0), 0},
      {At(2016, 12, 31, 23, 59, 59), 17},
      {At(2017, 1, 1, 0, 0, 17), 17},  // the inserted second 23:59:60
      {At(2017, 1, 1, 0, 0, 18), 18},
      {At(2026, 12, 16, 12, 0, 0), 18},
  };
  for (const auto& s : steps) EXPECT_EQ(GPSLeapSeconds(s.gps), s.leap);
  EXPECT_EQ(GPSToUTC(At(2017, 1, 1, 0, 0, 18)), At(2017, 1, 1, 0, 0, 0));
}

TEST(GPSTime, ZoneOffsetIsTheStandardBiasInWholeHours) {
  const struct {
    const char* tz;
    int hours;
  } cases[] = {
      {"<+08>-8", 8},
      {"EST5", -5},
      {"EST5EDT,M3.2.0,M11.1.0", -5},  // daylight saving is never applied
      {"<+0530>-5:30", 5},             // the half hour is dropped
      {"<-0330>3:30", -3},
      {"UTC0", 0},
  };
  for (const auto& c : cases) {
    ScopedZone zone(c.tz);
    EXPECT_EQ(ZoneOffsetHours(), c.hours) << c.tz;
    EXPECT_EQ(ZoneOffsetHours(), c.hours) << c.tz << ", asked again";
  }
}

// The offset is kept between calls: a zone given by TZ, and then TZ unset again, still count at once.
TEST(GPSTime, ZoneOffsetFollowsTZAtOnce) {
  const auto systemHours = [] {
    tzset();
    return static_cast<int>(-(::timezone / 60 / 60));
  };
  const std::optional<std::string> outer = std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt;
  unsetenv("TZ");
  const int system = systemHours();
  EXPECT_EQ(ZoneOffsetHours(), system);
  {
    ScopedZone zone(system == 8 ? "EST5" : "<+08>-8");
    EXPECT_EQ(ZoneOffsetHours(), system == 8 ? -5 : 8);
    unsetenv("TZ");
    EXPECT_EQ(ZoneOffsetHours(), system);
    setenv("TZ", "<+03>-3", 1);
    EXPECT_EQ(ZoneOffsetHours(), 3);
  }
  if (outer) setenv("TZ", outer->c_str(), 1);
  tzset();
}

TEST(GPSTime, LabelTexts) {
  EXPECT_EQ(SiRFDateText(At(2004, 1, 18, 9, 0, 0)), "2004/1/18");
  EXPECT_EQ(SiRFTimeText(At(2004, 1, 18, 9, 0, 0)), "09:00.00");
  EXPECT_EQ(SiRFTimeText(At(2004, 1, 18, 23, 59, 59, 999)), "23:59.59");  // cut, not rounded

  const struct {
    TNMEATime utc;
    int zone;
    const char* text;
  } times[] = {
      {{23, 30, 5.0}, 8, " 7:30. 5"},  // desktop widths pad with spaces
      {{2, 10, 0.0}, -5, "21:10. 0"},
      {{12, 0, 4.5}, 0, "12: 0. 4"},    // halves to even
      {{23, 59, 59.5}, 0, "23:59.59"},  // never a 60th second
  };
  for (const auto& t : times) EXPECT_EQ(NMEATimeText(t.utc, t.zone), t.text);
}

TEST(GPSTime, RMCDateMovesWithTheZoneAndRejectsNonDates) {
  const struct {
    TNMEADate date;
    int hour, zone;
    const char* text;  // nullptr: no calendar date
  } cases[] = {
      {{1, 12, 21}, 23, 8, "2001/12/22"},
      {{4, 1, 1}, 2, -5, "2003/12/31"},
      {{1, 12, 31}, 23, 8, "2002/ 1/ 1"},
      {{24, 3, 5}, 12, 0, "2024/ 3/ 5"},
      {{0, 0, 0}, 12, 0, nullptr},   // the empty date before the first fix
      {{1, 11, 31}, 12, 0, nullptr},  // 31 November
  };
  for (const auto& c : cases) {
    const auto date = RMCLocalDate(c.date, c.hour, c.zone);
    if (!c.text) {
      EXPECT_FALSE(date.has_value());
      continue;
    }
    ASSERT_TRUE(date.has_value());
    EXPECT_EQ(DateLabelText(*date), c.text);
  }
}

TEST(GPSTime, RMCGivesAClockTimeOnlyWithAFixAndADate) {
  TRMCMsg rmc;
  rmc.Status = 'A';
  rmc.UTCTime = {23, 30, 5.25};
  rmc.Date = {26, 12, 16};
  ASSERT_TRUE(RMCUtc(rmc).has_value());
  EXPECT_EQ(*RMCUtc(rmc), At(2026, 12, 16, 23, 30, 5, 250));
  rmc.Status = 'V';
  EXPECT_FALSE(RMCUtc(rmc).has_value());
  rmc.Status = 'A';
  rmc.Date = {};
  EXPECT_FALSE(RMCUtc(rmc).has_value());
}

TEST(GPSTime, ClockTimeAddsTheTimeSinceReceptionAndRefusesStaleOrInvalidTimes) {
  const steady_clock::time_point received{seconds{1000}};
  const UtcMilliseconds utc = At(2026, 12, 16, 12, 0, 0);
  const TReceivedTime last{utc, received};

  const TClockDecision fresh = ClockTimeToSet(last, received + milliseconds{2500}, Day(2026, 12, 1));
  ASSERT_TRUE(fresh.Utc.has_value()) << fresh.Refusal;
  EXPECT_EQ(*fresh.Utc, utc + milliseconds{2500});

  const TClockDecision none = ClockTimeToSet(std::nullopt, received, Day(2026, 12, 1));
  EXPECT_FALSE(none.Utc.has_value());
  EXPECT_EQ(none.Refusal, "No GPS time has been received with a valid fix yet.");

  const TClockDecision stale = ClockTimeToSet(last, received + seconds{11}, Day(2026, 12, 1));
  EXPECT_FALSE(stale.Utc.has_value());
  EXPECT_NE(stale.Refusal.find("11 seconds ago"), std::string::npos) << stale.Refusal;

  // A date before the build cannot be now: a week read in the wrong era, or a receiver without time.
  const TClockDecision early = ClockTimeToSet(last, received, Day(2027, 1, 1));
  EXPECT_FALSE(early.Utc.has_value());
  EXPECT_NE(early.Refusal.find("2026/12/16"), std::string::npos) << early.Refusal;
}
