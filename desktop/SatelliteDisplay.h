#pragma once
// The rules of the signal bars and the sky plot: the average signal of a channel, the state it is
// shown in and that state's colours, where the value text stands over its bar, the hint of a sky
// icon, and how NMEA's GSV and GSA sentences become the SiRF records the displays are drawn from.
// Plain C++ without Qt; the sky plot's projection is in SkyProjection.h.
#include <array>
#include <cstdint>
#include <string>

#include "platform/qt/TColor.h"
#include "protocols/NMEARecords.h"
#include "protocols/SiRFRecords.h"

// How a channel is shown; also the index of its pictures in the bar and icon image lists.
enum SatelliteStatus : int {
  ssWeak = 0,     // red
  ssTracked = 1,  // violet: an average signal of at least 15.0 dB-Hz
  ssUsed = 2,     // green: in the satellite list of the last navigation solution
};

inline constexpr double kTrackedCNo = 15.0;

// The average of the non-zero readings; 0 when every reading is 0.
double AverageCNo(const std::array<uint8_t, 10>& readings);

// Used first, then tracked by the unrounded average, else weak.
SatelliteStatus ChannelStatus(bool used, double averageCNo);

// The colour of the satellite ID and the value text in each state.
TColor StatusTextColor(SatelliteStatus status);

// The top of a channel's value text, which sits on top of its bar: 175 over a full bar, 249 over an
// empty one (bar 74 pixels high, Max 60).
int ValueTextTop(int barPosition, int barMax = 60, int barHeight = 74);

// The sky icon's hint: "SV: 17, Azimuth: 150, Elevation: 30, CNo: 38.4" from the tracker units
// (azimuth in 1.5 degrees, elevation in half degrees).
std::string SkyIconHint(int svid, int azimuth, int elevation, double averageCNo);

// A GSV group as a tracker record: each satellite on its channel, azimuth and elevation in the
// tracker's units (cut to 8 bits, as the tracker holds them) and its SNR as all ten readings.
TTrackerDataMsg TrackerFromGSV(const TGSVMsg& gsv);

// A GSA sentence as the satellite list of a navigation record (every other field 0): its non-zero
// satellites in slot order.
TNavigationMsg NavigationFromGSA(const TGSAMsg& gsa);
