#include "platform/GpsTimeScale.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace std::chrono;

namespace {

constexpr sys_days Day(int y, unsigned m, unsigned d) { return sys_days{year{y} / m / d}; }

GpsMilliseconds At(int y, unsigned m, unsigned d, int h, int min, int s, int ms = 0) {
  return GpsMilliseconds{Day(y, m, d)} + hours{h} + minutes{min} + seconds{s} + milliseconds{ms};
}

// A moment written as "YYYY-MM-DD hh:mm:ss" or "YYYY-MM-DD hh:mm:ss.mmm".
sys_time<milliseconds> Moment(const std::string& text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  const int fields = std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d.%d", &y, &mo, &d, &h, &mi, &s, &ms);
  EXPECT_GE(fields, 6) << text;
  return At(y, static_cast<unsigned>(mo), static_cast<unsigned>(d), h, mi, s, ms);
}

// The same text of a moment, milliseconds only when there are any.
std::string Text(sys_time<milliseconds> t) {
  const sys_days day = floor<days>(t);
  const year_month_day ymd{day};
  const hh_mm_ss time{t - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), static_cast<int>(time.hours().count()),
                static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
  std::string out = text;
  if (time.subseconds().count() != 0) {
    std::snprintf(text, sizeof text, ".%03d", static_cast<int>(time.subseconds().count()));
    out += text;
  }
  return out;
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

  // The inserted second 23:59:60 of 31 December 2016, and long after the last step.
  EXPECT_EQ(GPSLeapSeconds(At(2017, 1, 1, 0, 0, 17)), 17);
  EXPECT_EQ(GPSToUTC(At(2017, 1, 1, 0, 0, 17)), At(2017, 1, 1, 0, 0, 0));
  EXPECT_EQ(GPSLeapSeconds(At(1980, 1, 6, 0, 0, 0)), 0);
  EXPECT_EQ(GPSLeapSeconds(At(2026, 12, 16, 12, 0, 0)), 18);
}

// Every leap second inserted since 1980, as the published list has them (TAI less UTC from 19 s in
// 1980 to 37 s in 2017; GPS time runs 19 s behind TAI), on both sides: the last millisecond before
// the inserted second, and the first moment after it, when UTC's new day begins.
TEST(GpsTimeScale, EveryLeapSecondStepsOnItsDay) {
  const struct {
    const char* gpsBefore;
    const char* utcBefore;
    int leapBefore;
    const char* gpsAfter;
    const char* utcAfter;
    int leapAfter;
  } steps[] = {
      {"1981-06-30 23:59:59.999", "1981-06-30 23:59:59.999",  0, "1981-07-01 00:00:01", "1981-07-01 00:00:00",  1},
      {"1982-07-01 00:00:00.999", "1982-06-30 23:59:59.999",  1, "1982-07-01 00:00:02", "1982-07-01 00:00:00",  2},
      {"1983-07-01 00:00:01.999", "1983-06-30 23:59:59.999",  2, "1983-07-01 00:00:03", "1983-07-01 00:00:00",  3},
      {"1985-07-01 00:00:02.999", "1985-06-30 23:59:59.999",  3, "1985-07-01 00:00:04", "1985-07-01 00:00:00",  4},
      {"1988-01-01 00:00:03.999", "1987-12-31 23:59:59.999",  4, "1988-01-01 00:00:05", "1988-01-01 00:00:00",  5},
      {"1990-01-01 00:00:04.999", "1989-12-31 23:59:59.999",  5, "1990-01-01 00:00:06", "1990-01-01 00:00:00",  6},
      {"1991-01-01 00:00:05.999", "1990-12-31 23:59:59.999",  6, "1991-01-01 00:00:07", "1991-01-01 00:00:00",  7},
      {"1992-07-01 00:00:06.999", "1992-06-30 23:59:59.999",  7, "1992-07-01 00:00:08", "1992-07-01 00:00:00",  8},
      {"1993-07-01 00:00:07.999", "1993-06-30 23:59:59.999",  8, "1993-07-01 00:00:09", "1993-07-01 00:00:00",  9},
      {"1994-07-01 00:00:08.999", "1994-06-30 23:59:59.999",  9, "1994-07-01 00:00:10", "1994-07-01 00:00:00", 10},
      {"1996-01-01 00:00:09.999", "1995-12-31 23:59:59.999", 10, "1996-01-01 00:00:11", "1996-01-01 00:00:00", 11},
      {"1997-07-01 00:00:10.999", "1997-06-30 23:59:59.999", 11, "1997-07-01 00:00:12", "1997-07-01 00:00:00", 12},
      {"1999-01-01 00:00:11.999", "1998-12-31 23:59:59.999", 12, "1999-01-01 00:00:13", "1999-01-01 00:00:00", 13},
      {"2006-01-01 00:00:12.999", "2005-12-31 23:59:59.999", 13, "2006-01-01 00:00:14", "2006-01-01 00:00:00", 14},
      {"2009-01-01 00:00:13.999", "2008-12-31 23:59:59.999", 14, "2009-01-01 00:00:15", "2009-01-01 00:00:00", 15},
      {"2012-07-01 00:00:14.999", "2012-06-30 23:59:59.999", 15, "2012-07-01 00:00:16", "2012-07-01 00:00:00", 16},
      {"2015-07-01 00:00:15.999", "2015-06-30 23:59:59.999", 16, "2015-07-01 00:00:17", "2015-07-01 00:00:00", 17},
      {"2017-01-01 00:00:16.999", "2016-12-31 23:59:59.999", 17, "2017-01-01 00:00:18", "2017-01-01 00:00:00", 18},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.utcAfter);
    EXPECT_EQ(Text(GPSToUTC(Moment(s.gpsBefore))), s.utcBefore);
    EXPECT_EQ(GPSLeapSeconds(Moment(s.gpsBefore)), s.leapBefore) << s.gpsBefore;
    EXPECT_EQ(Text(GPSToUTC(Moment(s.gpsAfter))), s.utcAfter);
    EXPECT_EQ(GPSLeapSeconds(Moment(s.gpsAfter)), s.leapAfter) << s.gpsAfter;
  }
}
