#include "platform/GpsTimeScale.h"

#include <array>

#include "BuildDate.h"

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
