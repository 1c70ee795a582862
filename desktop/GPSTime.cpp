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

namespace {

// Makes the C library's zone follow TZ and the system's zone. tzset() with TZ unset looks at the
// system's zone file each time (a stat at the least), and the labels ask at every message; so it is
// run when TZ changes and, while TZ is unset, once a second, so that a change of the system's zone
// still shows within a second. Only the zone's rules are kept, never an offset: localtime_r() reads
// the offset at each instant from them, so a change to or from daylight saving shows at once.
void FollowZone() {
  struct Looked {
    bool valid = false;
    bool tzSet = false;
    std::string tz;
    steady_clock::time_point at;
  };
  thread_local Looked looked;
  const char* tz = std::getenv("TZ");
  const steady_clock::time_point now = steady_clock::now();
  const bool sameTZ = looked.valid && (tz != nullptr) == looked.tzSet && (tz == nullptr || looked.tz == tz);
  if (sameTZ && (tz != nullptr || now - looked.at < seconds{1})) return;
  tzset();
  looked.valid = true;
  looked.tzSet = tz != nullptr;
  looked.tz = tz ? tz : "";
  looked.at = now;
}

}  // namespace

seconds ZoneOffsetAt(UtcMilliseconds utc) {
  FollowZone();
  const std::time_t t = static_cast<std::time_t>(floor<seconds>(utc).time_since_epoch().count());
  std::tm local{};
  // Out of the C library's range (a year beyond what an int holds): no offset is known.
  if (localtime_r(&t, &local) == nullptr) return seconds{0};
  return seconds{local.tm_gmtoff};
}

sys_time<milliseconds> LocalTimeOf(UtcMilliseconds utc) { return utc + ZoneOffsetAt(utc); }

std::string SiRFDateText(sys_time<milliseconds> local) {
  const year_month_day date{floor<days>(local)};
  return Format("%d/%d/%d", {static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                             static_cast<unsigned>(date.day())});
}

std::string SiRFTimeText(sys_time<milliseconds> local) {
  const hh_mm_ss<milliseconds> time{local - floor<days>(local)};
  return Format("%.2d:%.2d.%.2d", {time.hours().count(), time.minutes().count(), time.seconds().count()});
}

std::string NMEATimeText(sys_time<milliseconds> local) {
  const hh_mm_ss<milliseconds> time{local - floor<days>(local)};
  return Format("%02d:%02d.%02d", {time.hours().count(), time.minutes().count(), time.seconds().count()});
}

UtcMilliseconds NMEAInstant(const TNMEATime& timeOfDay, const std::optional<TReceivedTime>& lastReported,
                            UtcMilliseconds systemNow, steady_clock::time_point now) {
  const UtcMilliseconds receiverNow =
      lastReported ? lastReported->Utc + duration_cast<milliseconds>(now - lastReported->At) : systemNow;
  // A leap second and anything beyond it count as the minute's last moment; so does a broken field.
  const double second = timeOfDay.Second >= 0.0 ? std::min(timeOfDay.Second, 59.999) : 0.0;
  const milliseconds tod = hours{timeOfDay.Hour} + minutes{timeOfDay.Minute} + milliseconds{Round(second * 1000.0)};
  // The time of day's distance from the receiver's, brought into [-12 h, 12 h).
  const milliseconds sinceMidnight = receiverNow - floor<days>(receiverNow);
  milliseconds ahead = (tod - sinceMidnight + hours{12}) % days{1};
  if (ahead < milliseconds{0}) ahead += days{1};
  return receiverNow + ahead - hours{12};
}

std::string DateLabelText(const year_month_day& date) {
  return Format("%04d/%02d/%02d", {static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                                   static_cast<unsigned>(date.day())});
}

std::optional<UtcMilliseconds> RMCInstant(const TRMCMsg& rmc) {
  // An empty field keeps the value of the sentence before: that is no date or time of this one.
  if (rmc.Str.Date.empty() || rmc.Str.UTCTime.empty()) return std::nullopt;
  const year_month_day date{year{2000 + rmc.Date.Year}, month{rmc.Date.Month}, day{rmc.Date.Day}};
  if (!date.ok() || rmc.UTCTime.Hour > 23 || rmc.UTCTime.Minute > 59 || !(rmc.UTCTime.Second >= 0.0) ||
      rmc.UTCTime.Second >= 61.0) {
    return std::nullopt;
  }
  return UtcMilliseconds{sys_days{date}} + hours{rmc.UTCTime.Hour} + minutes{rmc.UTCTime.Minute} +
         milliseconds{Round(rmc.UTCTime.Second * 1000.0)};
}

std::optional<UtcMilliseconds> RMCUtc(const TRMCMsg& rmc) {
  if (rmc.Status != 'A') return std::nullopt;
  return RMCInstant(rmc);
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
    // A fine calendar date, but one that has passed: a week read in the wrong era, or a receiver
    // that has not yet learnt the time from the satellites.
    return {std::nullopt, "The received GPS time, " + SiRFDateText(last->Utc) +
                              ", is earlier than the day this program was built, " +
                              SiRFDateText(UtcMilliseconds{notBefore}) + ", so the receiver's time cannot be right."};
  }
  return {last->Utc + age, {}};
}
