/*
 * Turns a receiver's satellite list (GSV) or tracker channels into SignalRow values: a table
 * position from the row index, column x offsets and widths, the cell texts, a status reduced to
 * used, tracked or weak, and a sky-plot point when SkyPositionKnown accepts the satellite's
 * elevation and azimuth. The colour functions map those statuses to RGB values. The number drawn
 * on a dot is black or white, whichever has the higher sRGB contrast ratio against the dot's
 * colour.
 */
#include "handheld/core/SignalTable.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "handheld/core/DisplayText.h"
#include "platform/SkyPlacement.h"

namespace handheld {
namespace {

constexpr int kColumnGap = 2;

// Indices 0 to 5 fill the left block and 6 to 11 the right, six rows each. For example, index 7
// gets y = 16 + 14 × 1 = 30 and the right block's columns.
SignalRow RowAt(int index, int prn, SatelliteStatus status, double elevation, double azimuth) {
  SignalRow row;
  row.index = index;
  row.prn = prn;
  row.status = status;
  // With no accepted sky position, dot stays empty and the row appears only in the table.
  if (SkyPositionKnown(elevation, azimuth)) row.dot = SatPlotPoint(elevation, azimuth);
  row.y = 16 + 14 * (index % 6);
  row.columnX = index < 6 ? std::array<int, 5>{5, 25, 46, 75, 97} : std::array<int, 5>{125, 145, 166, 195, 217};
  const int blockEnd = index < 6 ? 125 : 240;
  for (size_t c = 0; c < row.columnX.size(); ++c) {
    const int next = c + 1 < row.columnX.size() ? row.columnX[c + 1] : blockEnd;
    // Left block, column 0: 25 − 5 − 2 = 18. Its last column runs to the block end: 125 − 97 − 2 =
    // 26.
    row.columnRoom[c] = next - row.columnX[c] - kColumnGap;
  }
  return row;
}

// Any status other than tracked or used is shown as weak.
SatelliteStatus KnownStatus(SatelliteStatus s) { return s == ssTracked || s == ssUsed ? s : ssWeak; }

}  // namespace

PlotPoint SatPlotPoint(double elevation, double azimuth) {
  // Zenith (90°) maps to the centre and the horizon (0°) to radius 60. Elevation 30 at azimuth 0
  // gives r = 40 and the point (120, 138).
  const int r = static_cast<int>((1.0 - elevation / 90.0) * kPlotRadius);
  const double a = azimuth * std::numbers::pi / 180.0;
  return {static_cast<int>(kPlotCentreX + r * std::sin(a)), static_cast<int>(kPlotCentreY - r * std::cos(a))};
}

std::vector<SignalRow> SignalRowsNmea(const GsvRecord& record) {
  std::vector<SignalRow> rows;
  // A negative count leaves the loop empty, so no rows are produced.
  const int count = std::min<int>(record.satellitesInView, 12);
  for (int i = 0; i < count; ++i) {
    const GsvSatellite& s = record.satellites[static_cast<size_t>(i)];
    SignalRow row = RowAt(i, s.prn, KnownStatus(s.status), s.elevation, s.azimuth);
    row.text = {IntText(s.prn, 2), "", IntText(s.azimuth, 3), IntText(s.elevation, 2), IntText(s.snr, 2)};
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<SignalRow> SignalRowsSirf(const TrackerDataRecord& record) {
  std::vector<SignalRow> rows;
  const int count = std::min<int>(record.channels, 12);
  for (int i = 0; i < count; ++i) {
    const TrackerChannel& c = record.channel[static_cast<size_t>(i)];
    // Empty channels are skipped but i still sets the position, so a row stays at its channel's
    // place and leaves a gap.
    if (c.prn == 0) continue;
    SignalRow row = RowAt(i, c.prn, KnownStatus(c.status), c.elevation, c.azimuth);
    row.text = {IntText(c.prn, 2), HexText(c.state, 2), FixedText(c.azimuth, 0, 3), FixedText(c.elevation, 0, 2),
                IntText(c.averageCno, 2)};
    rows.push_back(std::move(row));
  }
  return rows;
}

uint32_t StatusTextColor(SatelliteStatus status) {
  switch (status) {
    case ssUsed: return 0x00A000;
    case ssTracked: return 0x0000FF;
    default: return 0xFF0000;
  }
}

uint32_t StatusDotColor(SatelliteStatus status) {
  switch (status) {
    case ssUsed: return 0x00FF00;
    case ssTracked: return 0x0000FF;
    default: return 0xFF0000;
  }
}

namespace {

// Each byte is linearised from sRGB, and the three channels are weighted by their share of
// perceived brightness.
double RelativeLuminance(uint32_t rgb) {
  auto linear = [](uint32_t channel) {
    const double c = static_cast<double>(channel & 0xFF) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(rgb >> 16) + 0.7152 * linear(rgb >> 8) + 0.0722 * linear(rgb);
}

}  // namespace

double ContrastRatio(uint32_t a, uint32_t b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  // The 0.05 terms keep black from dividing by zero. White against black gives 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

uint32_t StatusNumberColor(SatelliteStatus status) {
  constexpr uint32_t kBlack = 0x000000;
  constexpr uint32_t kWhite = 0xFFFFFF;
  const uint32_t dot = StatusDotColor(status);
  // Black wins ties. For the blue dot, luminance is 0.0722: against black the ratio is 0.1222 /
  // 0.05 ≈ 2.4, against white 1.05 / 0.1222 ≈ 8.6, so the number is white.
  return ContrastRatio(kBlack, dot) >= ContrastRatio(kWhite, dot) ? kBlack : kWhite;
}

}  // namespace handheld
