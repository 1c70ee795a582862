#pragma once
// The receiver's time and the calendar, time-zone and system-clock rules the main window applies to
// it. Plain C++ without Qt, so that every rule is tested without a screen.
//
// Time scales: a GPS time counts seconds without leap seconds from 6 January 1980; UTC is GPS time
// less the leap seconds announced since then (18 s since 2017). Both are held in the same
// millisecond time-point type; the names say which scale a value is on.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/SystemClock.h"
#include "protocols/NMEARecords.h"

using GpsMilliseconds = std::chrono::sys_time<std::chrono::milliseconds>;

// Week 0 of the GPS week count, and the start of the week count that a SiRF receiver's 10-bit week
// (0 to 1023) counts from: week 1024, 22 August 1999. The 10-bit count rolled over again on
// 7 April 2019.
inline constexpr std::chrono::sys_days kGPSEpoch{std::chrono::year{1980} / 1 / 6};
inline constexpr std::chrono::sys_days kGPSWeek1024{std::chrono::year{1999} / 8 / 22};

// The day this program was built. No receiver reports a time before it, which makes it the pivot of
// the 10-bit week and the earliest time the clock may be set to.
std::chrono::sys_days BuildDate();

// The full week number (weeks since 6 January 1980) of a week the receiver reported. A 10-bit week
// becomes the first week on or after `pivot`'s week with those low ten bits; a week of 1024 or more
// is already a full week number and is kept.
int ResolveGPSWeek(unsigned week, std::chrono::sys_days pivot);

// The GPS time of a full week and a time of week in hundredths of a second.
GpsMilliseconds GPSTime(int fullWeek, uint32_t towHundredths);

// GPS time less UTC at GPS time `t`, in seconds (leap seconds since 1980; 18 from 2017 on).
int GPSLeapSeconds(GpsMilliseconds t);
UtcMilliseconds GPSToUTC(GpsMilliseconds t);

// A date and time the receiver reported, and when, on the monotonic clock, it arrived: the time the
// clock is set from, and the date NMEA times of day are placed on.
struct TReceivedTime {
  UtcMilliseconds Utc;
  std::chrono::steady_clock::time_point At;
};

// The local zone's full offset east of UTC at the instant `utc` (the TZ environment variable or the
// system's zone): daylight saving when it is in force then, and the half and quarter hours of zones
// such as UTC+5:30 and UTC+5:45. A change of TZ counts at once, a change of the system's zone (TZ
// unset) within a second.
std::chrono::seconds ZoneOffsetAt(UtcMilliseconds utc);

// The local time of the instant `utc`.
std::chrono::sys_time<std::chrono::milliseconds> LocalTimeOf(UtcMilliseconds utc);

// The SiRF labels: date "yyyy/m/d" (month and day without leading zeros) and time "hh:nn.ss"
// (two digits each, seconds cut, not rounded) of a local time.
std::string SiRFDateText(std::chrono::sys_time<std::chrono::milliseconds> local);
std::string SiRFTimeText(std::chrono::sys_time<std::chrono::milliseconds> local);

// The NMEA time label of a local time: "%02d:%02d.%02d" with the desktop's space padding
// (" 7:30. 5"). The seconds are cut, as the SiRF label cuts them, so no label shows a 60th second.
std::string NMEATimeText(std::chrono::sys_time<std::chrono::milliseconds> local);

// The instant of an NMEA time of day. GGA and GLL carry no date, and the zone's offset depends on it
// (daylight saving), so the time of day is placed on the UTC date that brings it nearest to the
// receiver's now: the last date and time an RMC reported (`lastReported`) moved on by the monotonic
// time since it arrived, or, before any, the system's `systemNow`. A leap second (60.x) reads as the
// end of the minute before it.
UtcMilliseconds NMEAInstant(const TNMEATime& timeOfDay, const std::optional<TReceivedTime>& lastReported,
                            UtcMilliseconds systemNow, std::chrono::steady_clock::time_point now);

// "%04d/%02d/%02d" of a date (desktop padding: "2024/ 3/ 5").
std::string DateLabelText(const std::chrono::year_month_day& date);

// The UTC date and time an RMC sentence reports, fix or not; none when its date or time field is
// empty or no calendar date and time (an empty date field before the first fix, 31 November).
std::optional<UtcMilliseconds> RMCInstant(const TRMCMsg& rmc);

// The UTC time an RMC sentence reports, when it has a valid fix (status 'A') and a calendar date.
std::optional<UtcMilliseconds> RMCUtc(const TRMCMsg& rmc);

// ---- setting the system clock

// How old a received time may be when the clock is set from it.
inline constexpr std::chrono::seconds kClockTimeMaxAge{10};

// Either the UTC time to set the clock to now, or why it is refused.
struct TClockDecision {
  std::optional<UtcMilliseconds> Utc;
  std::string Refusal;
};

// Decides the clock time from the last received time at monotonic time `now`. Refused: no time yet,
// a time older than kClockTimeMaxAge, or a time before `notBefore` (the build date).
TClockDecision ClockTimeToSet(const std::optional<TReceivedTime>& last, std::chrono::steady_clock::time_point now,
                              std::chrono::sys_days notBefore);
