#pragma once
// The records the handheld SiRF parser hands to its callbacks. Integers are in host order; scaled
// values are the raw value as a float times a float factor, as the views expect them.
#include <array>
#include <cstdint>

#include "handheld/core/SatelliteStatus.h"

namespace handheld {

// Message 2, the navigation solution.
struct NavigationRecord {
  int32_t x = 0;  // earth-centred, metres
  int32_t y = 0;
  int32_t z = 0;
  float vx = 0;  // m/s (1/8 m/s on the wire)
  float vy = 0;
  float vz = 0;
  uint8_t mode1 = 0;
  float hdop = 0;     // 1/5 on the wire
  uint8_t mode2 = 0;  // bit 0x02: solution validated
  uint16_t gpsWeek = 0;
  float gpsTow = 0;  // seconds (1/100 s on the wire)
  uint8_t satellites = 0;
  std::array<uint8_t, 12> prn = {};  // all twelve channel bytes as sent, 0 where none
  // Time of day of GPS time (no leap seconds), from the time of week.
  uint8_t hour = 0;
  uint8_t minute = 0;
  double second = 0;

  bool operator==(const NavigationRecord&) const = default;
};

struct TrackerChannel {
  uint8_t prn = 0;  // 0 for an idle channel
  float azimuth = 0;    // degrees (1.5 degree steps on the wire)
  float elevation = 0;  // degrees (0.5 degree steps)
  uint16_t state = 0;
  std::array<uint8_t, 10> cno = {};  // dB-Hz
  uint8_t averageCno = 0;            // truncated mean of the non-zero values
  SatelliteStatus status = ssWeak;

  bool operator==(const TrackerChannel&) const = default;
};

// Message 4, the tracker data of the twelve channels.
struct TrackerDataRecord {
  uint16_t gpsWeek = 0;
  float gpsTow = 0;
  uint8_t channels = 0;  // as sent; all twelve entries are decoded whatever it says
  std::array<TrackerChannel, 12> channel = {};

  bool operator==(const TrackerDataRecord&) const = default;
};

// Message 7, the clock status.
struct ClockStatusRecord {
  uint16_t gpsWeek = 0;
  float gpsTow = 0;
  uint8_t satellites = 0;
  uint32_t clockDrift = 0;
  uint32_t clockBias = 0;
  uint32_t estimatedGpsTime = 0;

  bool operator==(const ClockStatusRecord&) const = default;
};

}  // namespace handheld
