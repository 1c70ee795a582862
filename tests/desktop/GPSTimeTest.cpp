#include "desktop/GPSTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "common/ScopedZone.h"

using namespace std::chrono;

namespace {

constexpr sys_days Day(int y, unsigned m, unsigned d) { return sys_days{year{y} / m / d}; }

GpsMilliseconds At(int y, unsigned m, unsigned d, int h, int min, int s, int ms = 0) {
  return GpsMilliseconds{Day(y, m, d)} + hours{h} + minutes{min} + seconds{s} + milliseconds{ms};
}

UtcMilliseconds Utc(int y, unsigned m, unsigned d, int h, int min, int s, int ms = 0) {
  return UtcMilliseconds{At(y, m, d, h, min, s, ms).time_since_epoch()};
}

using testutil::ScopedZone;

}  // namespace

// The zone's whole offset at the instant shown: half and quarter hours, and daylight saving when it
// is in force then.
TEST(GPSTime, ZoneOffsetIsTheZonesFullOffsetAtTheInstant) {
  const struct {
    const char* tz;
    UtcMilliseconds utc;
    seconds offset;
    const char* local;  // the NMEA label of that instant
  } cases[] = {
      {"Asia/Kolkata", Utc(2024, 6, 1, 2, 37, 10), hours{5} + minutes{30}, " 8: 7.10"},
      {"Australia/Sydney", Utc(2024, 1, 15, 3, 7, 0), hours{11}, "14: 7. 0"},  // summer
      {"Australia/Sydney", Utc(2024, 7, 15, 3, 7, 0), hours{10}, "13: 7. 0"},  // winter
      {"Asia/Kathmandu", Utc(2024, 6, 1, 2, 37, 10), hours{5} + minutes{45}, " 8:22.10"},
      {"America/St_Johns", Utc(2024, 1, 15, 12, 0, 0), -(hours{3} + minutes{30}), " 8:30. 0"},
      {"America/St_Johns", Utc(2024, 7, 15, 12, 0, 0), -(hours{2} + minutes{30}), " 9:30. 0"},
      {"UTC", Utc(2024, 7, 15, 12, 0, 0), hours{0}, "12: 0. 0"},
      {"<+08>-8", Utc(2024, 7, 15, 23, 30, 5), hours{8}, " 7:30. 5"},
      {"EST5EDT,M3.2.0,M11.1.0", Utc(2024, 7, 15, 12, 0, 0), -hours{4}, " 8: 0. 0"},
      {"EST5EDT,M3.2.0,M11.1.0", Utc(2024, 1, 15, 12, 0, 0), -hours{5}, " 7: 0. 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tz);
    ScopedZone zone(c.tz);
    EXPECT_EQ(ZoneOffsetAt(c.utc), c.offset);
    EXPECT_EQ(ZoneOffsetAt(c.utc), c.offset) << "asked again";
    EXPECT_EQ(NMEATimeText(LocalTimeOf(c.utc)), c.local);
  }
}

// Asked again and again in one zone, the offset follows a change to and from daylight saving at
// its instant.
TEST(GPSTime, ZoneOffsetFollowsDaylightSavingInOneZone) {
  ScopedZone zone("Australia/Sydney");
  // Summer time ended at 03:00 local time on 7 April 2024 (16:00 UTC on the 6th), and began again
  // at 02:00 local time on 6 October 2024 (16:00 UTC on the 5th).
  const struct {
    UtcMilliseconds utc;
    seconds offset;
  } steps[] = {
      {Utc(2024, 4, 6, 15, 59, 59, 999), hours{11}}, {Utc(2024, 4, 6, 16, 0, 0), hours{10}},
      {Utc(2024, 10, 5, 15, 59, 59), hours{10}},      {Utc(2024, 10, 5, 16, 0, 0), hours{11}},
      {Utc(2024, 4, 6, 15, 0, 0), hours{11}},
  };
  for (const auto& step : steps) EXPECT_EQ(ZoneOffsetAt(step.utc), step.offset) << SiRFDateText(step.utc) << " " << SiRFTimeText(step.utc);
}

// The zone is followed between calls: a zone given by TZ, and then TZ unset again, still count at once.
TEST(GPSTime, ZoneOffsetFollowsTZAtOnce) {
  const UtcMilliseconds winter = Utc(2024, 1, 15, 12, 0, 0);
  const auto systemOffset = [winter] {
    tzset();
    const std::time_t t = floor<seconds>(winter).time_since_epoch().count();
    std::tm local{};
    localtime_r(&t, &local);
    return seconds{local.tm_gmtoff};
  };
  const std::optional<std::string> outer = std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt;
  unsetenv("TZ");
  const seconds system = systemOffset();
  EXPECT_EQ(ZoneOffsetAt(winter), system);
  {
    ScopedZone zone(system == hours{8} ? "EST5" : "<+08>-8");
    EXPECT_EQ(ZoneOffsetAt(winter), system == hours{8} ? -hours{5} : hours{8});
    unsetenv("TZ");
    EXPECT_EQ(ZoneOffsetAt(winter), system);
    setenv("TZ", "<+0330>-3:30", 1);
    EXPECT_EQ(ZoneOffsetAt(winter), hours{3} + minutes{30});
  }
  if (outer) setenv("TZ", outer->c_str(), 1);
  tzset();
}

TEST(GPSTime, LabelTexts) {
  EXPECT_EQ(SiRFDateText(At(2004, 1, 18, 9, 0, 0)), "2004/1/18");
  EXPECT_EQ(SiRFTimeText(At(2004, 1, 18, 9, 0, 0)), "09:00.00");
  EXPECT_EQ(SiRFTimeText(At(2004, 1, 18, 23, 59, 59, 999)), "23:59.59");  // cut, not rounded

  const struct {
    sys_time<milliseconds> local;
    const char* text;
  } times[] = {
      {At(2001, 12, 22, 7, 30, 5), " 7:30. 5"},  // desktop widths pad with spaces
      {At(2001, 12, 22, 21, 10, 0), "21:10. 0"},
      {At(2001, 12, 22, 12, 0, 4, 500), "12: 0. 4"},
      {At(2001, 12, 22, 12, 0, 10, 600), "12: 0.10"},    // cut like the SiRF label, not rounded up
      {At(2001, 12, 22, 22, 10, 59, 700), "22:10.59"},   // never a 60th second
  };
  for (const auto& t : times) EXPECT_EQ(NMEATimeText(t.local), t.text);
}

// GGA and GLL give only a time of day: it goes on the receiver's date, the one nearest to the last
// date and time RMC reported (moved on by the time since), or to the system's clock before any.
TEST(GPSTime, NMEATimeOfDayIsPlacedOnTheReceiversDate) {
  const steady_clock::time_point received{seconds{1000}};
  const TReceivedTime rmc{Utc(2024, 1, 15, 23, 59, 59, 500), received};
  const UtcMilliseconds system = Utc(2030, 6, 1, 12, 0, 0);  // a system clock that is far off
  const struct {
    TNMEATime tod;
    std::optional<TReceivedTime> last;
    steady_clock::time_point now;
    UtcMilliseconds instant;
  } cases[] = {
      {{23, 59, 59.5}, rmc, received, Utc(2024, 1, 15, 23, 59, 59, 500)},
      {{0, 0, 0.5}, rmc, received + seconds{1}, Utc(2024, 1, 16, 0, 0, 0, 500)},  // past midnight
      {{23, 59, 58.0}, rmc, received + seconds{1}, Utc(2024, 1, 15, 23, 59, 58)},  // a late sentence
      {{6, 0, 0.0}, rmc, received + hours{6}, Utc(2024, 1, 16, 6, 0, 0)},          // RMC switched off
      {{23, 59, 60.4}, rmc, received, Utc(2024, 1, 15, 23, 59, 59, 999)},          // a leap second
      {{11, 0, 0.0}, std::nullopt, received, Utc(2030, 6, 1, 11, 0, 0)},
      {{23, 0, 0.0}, std::nullopt, received, Utc(2030, 6, 1, 23, 0, 0)},
      {{1, 0, 0.0}, std::nullopt, received, Utc(2030, 6, 1, 1, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.tod.Hour) << ":" << int(c.tod.Minute) << ":" << c.tod.Second);
    EXPECT_EQ(NMEAInstant(c.tod, c.last, system, c.now), c.instant);
  }
}

// A local date and time of RMC in a zone a quarter hour off and in one with daylight saving.
TEST(GPSTime, RMCInstantGivesTheLocalDateInTheZone) {
  TRMCMsg rmc;
  rmc.Str.UTCTime = "182000.00";
  rmc.Str.Date = "311224";
  rmc.UTCTime = {18, 20, 0.0};
  rmc.Date = {24, 12, 31};
  {
    ScopedZone zone("Asia/Kathmandu");
    ASSERT_TRUE(RMCInstant(rmc).has_value());
    const auto local = LocalTimeOf(*RMCInstant(rmc));
    EXPECT_EQ(DateLabelText(year_month_day{floor<days>(local)}), "2025/ 1/ 1");
    EXPECT_EQ(NMEATimeText(local), " 0: 5. 0");
  }
  {
    ScopedZone zone("America/St_Johns");
    const auto local = LocalTimeOf(*RMCInstant(rmc));
    EXPECT_EQ(DateLabelText(year_month_day{floor<days>(local)}), "2024/12/31");
    EXPECT_EQ(NMEATimeText(local), "14:50. 0");
  }
  // An empty date field (the record keeps the last sentence's value) or a date that is none.
  TRMCMsg noDate = rmc;
  noDate.Str.Date.clear();
  EXPECT_FALSE(RMCInstant(noDate).has_value());
  TRMCMsg november31 = rmc;
  november31.Date = {24, 11, 31};
  EXPECT_FALSE(RMCInstant(november31).has_value());
}

TEST(GPSTime, RMCGivesAClockTimeOnlyWithAFixAndADate) {
  TRMCMsg rmc;
  rmc.Status = 'A';
  rmc.Str.UTCTime = "233005.25";
  rmc.Str.Date = "161226";
  rmc.UTCTime = {23, 30, 5.25};
  rmc.Date = {26, 12, 16};
  ASSERT_TRUE(RMCUtc(rmc).has_value());
  EXPECT_EQ(*RMCUtc(rmc), At(2026, 12, 16, 23, 30, 5, 250));
  rmc.Status = 'V';
  EXPECT_FALSE(RMCUtc(rmc).has_value());
  rmc.Status = 'A';
  rmc.Date = {};
  EXPECT_FALSE(RMCUtc(rmc).has_value());
  rmc.Date = {26, 12, 16};
  rmc.Str.Date.clear();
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
  // The date is a fine date: the refusal says what is wrong with it.
  const TClockDecision early = ClockTimeToSet(last, received, Day(2027, 1, 1));
  EXPECT_FALSE(early.Utc.has_value());
  EXPECT_EQ(early.Refusal,
            "The received GPS time, 2026/12/16, is earlier than the day this program was built, 2027/1/1, so the "
            "receiver's time cannot be right.");
}
