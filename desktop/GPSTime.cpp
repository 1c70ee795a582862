#include "desktop/GPSTime.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/Format.h"

using namespace std::chrono;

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
