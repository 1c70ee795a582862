#pragma once
// The signal view's picture as plain data: where each satellite sits on the sky plot and what its
// table row says, in which colour. The widget only draws this.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "handheld/core/NmeaRecords.h"
#include "handheld/core/SirfRecords.h"

namespace handheld {

struct PlotPoint {
  int x = 0;
  int y = 0;
  bool operator==(const PlotPoint&) const = default;
};

// Sky plot centre (120, 178), horizon radius 60, north up and east right.
inline constexpr int kPlotCentreX = 120;
inline constexpr int kPlotCentreY = 178;
inline constexpr int kPlotRadius = 60;
inline constexpr int kDotRadius = 9;

PlotPoint SatPlotPoint(double elevation, double azimuth);

struct SignalRow {
  int index = 0;  // channel or list position, 0 to 11
  int prn = 0;
  SatelliteStatus status = ssWeak;
  std::optional<PlotPoint> dot;  // none for a satellite the receiver has not placed: its row only
  int y = 0;                      // table row: 16 + 14 x (index mod 6)
  std::array<int, 5> columnX{};   // SV, St, Az, El, CN
  // The width each text may take: up to two pixels before the next column (the last column of a
  // block, to the next block or the view's edge).
  std::array<int, 5> columnRoom{};
  std::array<std::string, 5> text;
};

// Rows of the NMEA view: the first satellites-in-view entries (at most 12), in list order.
std::vector<SignalRow> SignalRowsNmea(const GsvRecord& record);
// Rows of the SiRF view: the channels up to the channel count (at most 12) that track a satellite.
std::vector<SignalRow> SignalRowsSirf(const TrackerDataRecord& record);

// Table text and dot colours of a status, as 0xRRGGBB.
uint32_t StatusTextColor(SatelliteStatus status);
uint32_t StatusDotColor(SatelliteStatus status);
// The colour of the satellite number on its dot: black or white, whichever stands out more from
// the dot's colour (white on the blue dot, black on the red and the green one).
uint32_t StatusNumberColor(SatelliteStatus status);

// The contrast ratio of two 0xRRGGBB colours by their relative luminance (sRGB), from 1 (alike)
// to 21 (black and white); 4.5 is the usual least for small text.
double ContrastRatio(uint32_t a, uint32_t b);

}  // namespace handheld
