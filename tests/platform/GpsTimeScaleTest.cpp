#include "platform/GpsTimeScale.h"

#include <gtest/gtest.h>

using namespace std::chrono;

namespace {

constexpr sys_days Day(int y, unsigned m, unsigned d) { return sys_days{year{y} / m / d}; }

GpsMilliseconds At(int y, unsigned m, unsigned d, int h, int min, int s, int ms = 0) {
  return GpsMilliseconds{Day(y, m, d)} + hours{h} + minutes{min} + seconds{s} + milliseconds{ms};
}

int FullWeekOf(sys_days day) { return static_cast<int>((day - kGPSEpoch).count() / 7); }

}  // namespace

TEST(GpsTimeScale, TenBitWeekResolvedAgainstThePivot) {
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

TEST(GpsTimeScale, WeekAndTimeOfWeekToGPSAndUTC) {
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

