/*
 * Keeps what the receiver last reported between messages: each decoder event calls one method,
 * which writes either the shared settings record or the times held here. ClockTime later weighs
 * the kept clock time against the session clock's present moment and the week pivot.
 */
#include "desktop/NavigationState.h"

#include "desktop/SatelliteDisplay.h"

using namespace std::chrono;

TNavigationState::TNavigationState(TSetRecord& sr, const TSessionClock& clock, sys_days gpsWeekPivot)
    : sr_(sr), clock_(clock), pivot_(gpsWeekPivot) {}

bool TNavigationState::Navigation(const TNavigationMsg& msg) {
  sr_.FNavigation = msg;
  // The 10-bit week is resolved against the pivot before the conversion to UTC, and the zone
  // offset is looked up at that UTC instant, so the local time uses the offset in force then.
  gpsTimeUtc_ = GPSToUTC(::GPSTime(ResolveGPSWeek(msg.GPSWeek, pivot_), msg.GPSTOW));
  zoneOffset_ = ZoneOffsetAt(gpsTimeUtc_);
  gpsTime_ = gpsTimeUtc_ + zoneOffset_;
  const bool fix = (msg.Mode2 & kNavigationFixValid) != 0;
  // Without a fix the receiver's time may still be its own guess; the clock is not set from it.
  if (fix) clockTime_ = TReceivedTime{gpsTimeUtc_, clock_.Now()};
  return fix;
}

void TNavigationState::ClockStatus(const TClockStatusMsg& msg) { sr_.FClockStatus = msg; }

void TNavigationState::GSA(const TGSAMsg& msg) { sr_.FNavigation = NavigationFromGSA(msg); }

std::optional<UtcMilliseconds> TNavigationState::RMC(const TRMCMsg& msg) {
  const std::optional<UtcMilliseconds> instant = RMCInstant(msg);
  // The date is kept whenever the sentence yields an instant, but the clock time only when RMCUtc
  // yields one, so the two can differ.
  if (instant) receiverDate_ = TReceivedTime{*instant, clock_.Now()};
  if (const auto utc = RMCUtc(msg)) clockTime_ = TReceivedTime{*utc, clock_.Now()};
  return instant;
}

void TNavigationState::TrackerData(const TTrackerDataMsg& msg) {
  // The loop runs over FAvgCNo's size, so the message must hold at least that many channels.
  for (size_t i = 0; i < sr_.FAvgCNo.size(); ++i) sr_.FAvgCNo[i] = AverageCNo(msg.Channel[i].CNo);
}

TClockDecision TNavigationState::ClockTime() const { return ClockTimeToSet(clockTime_, clock_.Now(), pivot_); }
