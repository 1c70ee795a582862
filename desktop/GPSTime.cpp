#include "desktop/GPSTime.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <string>

#include "BuildDate.h"
#include "platform/Format.h"

using namespace std::chrono;

sys_days BuildDate() {
  constexpr int day = TRELVISOR_BUILD_DAY;
  return sys_days{year{day / 10000} / (day / 100 % 100) / (day % 100)};
}

int ResolveGPSWeek(unsigned week, sys_days pivot) {
  if (week >= 1024) return static_cast<int>(week);
  const int pivotWeek = static_cast<int>(floor<days>(pivot - kGPSEpoch).count() / 7);
  int full = static_cast<int>(week);
  if (full < pivotWeek) full += (pivotWeek - full + 1023) / 1024 * 1024;
  return full;
}

GpsMilliseconds GPSTime(int fullWeek, uint32_t towHundredths) {
  return GpsMilliseconds{kGPSEpoch} + days{7LL * fullWeek} + milliseconds{int64_t{towHundredths} * 10};
}

namespace {

// The days from which GPS time ran ahead of UTC by one more second (leap seconds inserted at the
// end of the day before), and the difference from then on.
struct LeapStep {
  sys_days From;
  int Seconds;
};
constexpr std::array<LeapStep, 18> kLeapSteps = {{
    {sys_days{year{1981} / 7 / 1}, 1},  {sys_days{year{1982} / 7 / 1}, 2},  {sys_days{year{1983} / 7 / 1}, 3},
    {sys_days{year{1985} / 7 / 1}, 4},  {sys_days{year{1988} / 1 / 1}, 5},  {sys_days{year{1990} / 1 / 1}, 6},
    {sys_days{year{1991} / 1 / 1}, 7},  {sys_days{year{1992} / 7 / 1}, 8},  {sys_days{year{1993} / 7 / 1}, 9},
    {sys_days{year{1994} / 7 / 1}, 10}, {sys_days{year{1996} / 1 / 1}, 11}, {sys_days{year{1997} / 7 / 1}, 12},
    {sys_days{year{1999} / 1 / 1}, 13}, {sys_days{year{2006} / 1 / 1}, 14}, {sys_days{year{2009} / 1 / 1}, 15},
    {sys_days{year{2012} / 7 / 1}, 16}, {sys_days{year{2015} / 7 / 1}, 17}, {sys_days{year{2017} / 1 / 1}, 18},
}};

}  // namespace

int GPSLeapSeconds(GpsMilliseconds t) {
  int leap = 0;
  // A step takes effect at UTC midnight, which GPS time reaches `Seconds` later.
  for (const LeapStep& step : kLeapSteps) {
    if (t >= GpsMilliseconds{step.From} + seconds{step.Seconds}) leap = step.Seconds;
  }
  return leap;
}

UtcMilliseconds GPSToUTC(GpsMilliseconds t) { return UtcMilliseconds{(t - seconds{GPSLeapSeconds(t)}).time_since_epoch()}; }

int ZoneOffsetHours() {
  // The labels ask at every navigation message. tzset() with TZ unset looks at the system's zone
  // file each time (a stat at the least); the answer is kept instead and looked up anew when TZ
  // changes, and, while TZ is unset, once a second, so that a change of the system's zone still
  // shows within a second. A TZ that is set and unchanged is not read anew by tzset() either.
  struct Cache {
    bool valid = false;
    bool tzSet = false;
    std::string tz;
    steady_clock::time_point looked;
    int hours = 0;
  };
  thread_local Cache cache;
  const char* tz = std::getenv("TZ");
  const steady_clock::time_point now = steady_clock::now();
  const bool sameTZ = cache.valid && (tz != nullptr) == cache.tzSet && (tz == nullptr || cache.tz == tz);
  if (sameTZ && (tz != nullptr || now - cache.looked < seconds{1})) return cache.hours;
  tzset();
  // glibc's `timezone` is the standard-time offset in seconds west of UTC.
  const long biasMinutes = ::timezone / 60;
  cache.valid = true;
  cache.tzSet = tz != nullptr;
  cache.tz = tz ? tz : "";
  cache.looked = now;
  cache.hours = static_cast<int>(-(biasMinutes / 60));
  return cache.hours;
}

std::string SiRFDateText(sys_time<milliseconds> local) {
  const year_month_day date{floor<days>(local)};
  return Format("%d/%d/%d", {static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                             static_cast<unsigned>(date.day())});
}

std::string SiRFTimeText(sys_time<milliseconds> local) {
  const hh_mm_ss<milliseconds> time{local - floor<days>(local)};
  return Format("%.2d:%.2d.%.2d", {time.hours().count(), time.minutes().count(), time.seconds().count()});
}

std::string NMEATimeText(const TNMEATime& utc, int zoneHours) {
  int hour = utc.Hour + zoneHours;
  if (hour < 0) hour += 24;
  if (hour >= 24) hour -= 24;
  // 59.5 s and more would round to a 60th second that no clock shows.
  const int64_t second = std::min<int64_t>(Round(utc.Second), 59);
  return Format("%02d:%02d.%02d", {hour, static_cast<int>(utc.Minute), second});
}

std::optional<year_month_day> RMCLocalDate(const TNMEADate& date, int utcHour, int zoneHours) {
  const year_month_day utcDate{year{2000 + date.Year}, month{date.Month}, day{date.Day}};
  if (!utcDate.ok()) return std::nullopt;
  const int hour = utcHour + zoneHours;
  sys_days local{utcDate};
  if (hour >= 24) local += days{1};
  if (hour < 0) local -= days{1};
  return year_month_day{local};
}

std::string DateLabelText(const year_month_day& date) {
  return Format("%04d/%02d/%02d", {static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                                   static_cast<unsigned>(date.day())});
}

std::optional<UtcMilliseconds> RMCUtc(const TRMCMsg& rmc) {
  if (rmc.Status != 'A') return std::nullopt;
  const year_month_day date{year{2000 + rmc.Date.Year}, month{rmc.Date.Month}, day{rmc.Date.Day}};
  if (!date.ok() || rmc.UTCTime.Hour > 23 || rmc.UTCTime.Minute > 59 || !(rmc.UTCTime.Second >= 0.0) ||
      rmc.UTCTime.Second >= 61.0) {
    return std::nullopt;
  }
  return UtcMilliseconds{sys_days{date}} + hours{rmc.UTCTime.Hour} + minutes{rmc.UTCTime.Minute} +
         milliseconds{Round(rmc.UTCTime.Second * 1000.0)};
}

TClockDecision ClockTimeToSet(const std::optional<TReceivedTime>& last, steady_clock::time_point now,
                              sys_days notBefore) {
  if (!last) return {std::nullopt, "No GPS time has been received with a valid fix yet."};
  const auto age = duration_cast<milliseconds>(now - last->At);
  if (age > kClockTimeMaxAge || age < milliseconds{0}) {
    return {std::nullopt, Format("The last GPS time was received %d seconds ago; the clock is set only from a "
                                 "time received within the last %d seconds.",
                                 {static_cast<int64_t>(duration_cast<seconds>(age).count()),
                                  static_cast<int64_t>(kClockTimeMaxAge.count())})};
  }
  if (last->Utc < UtcMilliseconds{notBefore}) {
    return {std::nullopt, "The received GPS time is not a valid date (" + SiRFDateText(last->Utc) + ")."};
  }
  return {last->Utc + age, {}};
}
