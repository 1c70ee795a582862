#pragma once
// The GPS time scale as both programs read a receiver's week and time of week: the week count, the
// 10-bit week of older receivers, and the leap seconds between GPS time and UTC. One table of leap
// seconds serves every label that shows UTC.
//
// A GPS time counts seconds without leap seconds from 6 January 1980; UTC is GPS time less the leap
// seconds announced since then (18 s since 2017). Both are held in the same millisecond time-point
// type; the names say which scale a value is on. Plain arithmetic without state, safe on any thread.
#include <chrono>
#include <cstdint>

#include "platform/SystemClock.h"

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
