#pragma once
// TNavigationState: what the receiver last reported that the main window keeps between messages, set
// here and only shown by the window.
//
//   - the last navigation solution, SR.FNavigation: the whole SiRF navigation message, or only the
//     used satellites of an NMEA GSA sentence (the command dialog reads its position, the signal
//     display which satellites are used);
//   - the last SiRF clock status, SR.FClockStatus (the command dialog reads its clock drift);
//   - the average carrier-to-noise value of each channel, SR.FAvgCNo, from the tracker message or a
//     GSV group made into one;
//   - the GPS time of the last SiRF navigation message, in UTC and in local time with the zone offset
//     it was shown with;
//   - the last date an RMC sentence reported, which places the dateless times of GGA and GLL;
//   - the time to set the system clock from: the last UTC time received with a valid fix (SiRF
//     navigation or RMC) and when, on the session's clock, it arrived.
//
// It takes the settings record and the session's clock (the present moment), and owns neither.
// Plain C++ without Qt. GUI thread only, inside the decoders' events; nothing is locked.
#include <chrono>
#include <optional>

#include "desktop/GPSTime.h"
#include "desktop/session/SessionClock.h"
#include "protocols/NMEARecords.h"
#include "protocols/SetRecord.h"
#include "protocols/SiRFRecords.h"

class TNavigationState {
 public:
  // `gpsWeekPivot`: the receiver's 10-bit GPS week is read as the first such week on or after this
  // day, and the clock is never set to a time before it.
  TNavigationState(TSetRecord& sr, const TSessionClock& clock, std::chrono::sys_days gpsWeekPivot);

  // A SiRF navigation message; true when it reports a valid fix.
  bool Navigation(const TNavigationMsg& msg);
  void ClockStatus(const TClockStatusMsg& msg);
  void GSA(const TGSAMsg& msg);
  // An RMC sentence: its date places the dateless times of GGA and GLL; with a valid fix and a
  // calendar date, its UTC time is the clock's. Returns the date and time it reported, if any.
  std::optional<UtcMilliseconds> RMC(const TRMCMsg& msg);
  void TrackerData(const TTrackerDataMsg& msg);

  // The GPS time of the last SiRF navigation message in UTC (GPS time less the leap seconds), and in
  // local time with the zone's offset at that instant, ZoneOffset(); zero before the first.
  UtcMilliseconds GPSTimeUTC() const { return gpsTimeUtc_; }
  std::chrono::sys_time<std::chrono::milliseconds> GPSTime() const { return gpsTime_; }
  std::chrono::seconds ZoneOffset() const { return zoneOffset_; }
  // The last date and time an RMC sentence reported, and when it arrived; none before the first.
  const std::optional<TReceivedTime>& ReceiverDate() const { return receiverDate_; }

  // The UTC time to set the system clock to now, or why it is refused.
  TClockDecision ClockTime() const;

 private:
  TSetRecord& sr_;
  const TSessionClock& clock_;
  std::chrono::sys_days pivot_;
  UtcMilliseconds gpsTimeUtc_{};
  std::chrono::sys_time<std::chrono::milliseconds> gpsTime_{};
  std::chrono::seconds zoneOffset_{0};
  std::optional<TReceivedTime> receiverDate_;
  std::optional<TReceivedTime> clockTime_;
};
