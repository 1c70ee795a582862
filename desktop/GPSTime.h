#pragma once
// The receiver's time and the calendar, time-zone and system-clock rules the main window applies to
// it. Plain C++ without Qt, so that every rule is tested without a screen.
//
// The GPS week, the leap seconds and the two time scales are those of platform/GpsTimeScale.h.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/GpsTimeScale.h"
#include "platform/SystemClock.h"
#include "protocols/NMEARecords.h"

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
