/*
 * Holds the plain rules behind the signal bars and the sky plot: averaging a channel's readings,
 * choosing its state and colour, placing its value text, and formatting its hint. It also turns
 * NMEA GSV and GSA records into the SiRF tracker and navigation records the displays are drawn
 * from.
 */
#include "desktop/SatelliteDisplay.h"

#include "platform/Format.h"

double AverageCNo(const std::array<uint8_t, 10>& readings) {
  int sum = 0;
  int count = 0;
  for (uint8_t reading : readings) {
    sum += reading;
    // Zero readings add nothing and are not counted: readings 40, 30 and eight zeros average 35.0.
    if (reading != 0) ++count;
  }
  return count != 0 ? static_cast<double>(sum) / count : 0.0;
}

SatelliteStatus ChannelStatus(bool used, double averageCNo) {
  if (used) return ssUsed;
  if (averageCNo >= kTrackedCNo) return ssTracked;
  return ssWeak;
}

TColor StatusTextColor(SatelliteStatus status) {
  switch (status) {
    case ssUsed:
      return RGBToTColor(0, 255, 0);
    case ssTracked:
      return RGBToTColor(128, 0, 255);
    case ssWeak:
      break;
  }
  // The weak state falls through to red.
  return RGBToTColor(255, 0, 0);
}

int ValueTextTop(int barPosition, int barMax, int barHeight) {
  // Integer arithmetic with the defaults: position 30 gives 175 + 30 * 74 / 60 = 175 + 37 = 212.
  // barMax must not be 0.
  return 175 + (barMax - barPosition) * barHeight / barMax;
}

std::string SkyIconHint(int svid, int azimuth, int elevation, double averageCNo) {
  return Format("SV: %d, Azimuth: %d, Elevation: %d, CNo: %2.1f", {svid, azimuth * 3 / 2, elevation / 2, averageCNo});
}

TTrackerDataMsg TrackerFromGSV(const TGSVMsg& gsv) {
  TTrackerDataMsg tracker;
  for (size_t i = 0; i < tracker.Channel.size(); ++i) {
    const TGSVChannel& in = gsv.Channel[i];
    TTrackerChannel& out = tracker.Channel[i];
    out.SVID = in.PRN;
    // Integer division into 1.5-degree steps: azimuth 225 gives 150, which SkyIconHint turns back
    // to 225; 224 gives 149, shown as 223.
    out.Azimuth = static_cast<uint8_t>(in.Azimuth * 2 / 3);
    out.Elevation = static_cast<uint8_t>(in.Elevation * 2);
    out.CNo.fill(in.SNR);
  }
  return tracker;
}

TNavigationMsg NavigationFromGSA(const TGSAMsg& gsa) {
  TNavigationMsg navigation;
  for (uint8_t prn : gsa.PRN) {
    // Each non-zero PRN goes to the next slot counted by SVCount, so empty GSA slots close up.
    if (prn != 0) navigation.PRN[navigation.SVCount++] = prn;
  }
  return navigation;
}
