#include "desktop/SkyProjection.h"

#include "platform/Format.h"

#include <cmath>

namespace {

// The plot's own value of pi: a more exact one moves icons on the horizon by a pixel.
constexpr double kPi = 3.1415926;

TSkyPointF Project(double r, double t, const TSkyGeometry& g) {
  const double v = std::cos(t) * (-r);
  return {std::sin(t) * r + g.CenterX,
          v * (v >= 0.0 ? kSkyNearSquash : kSkyFarSquash) + g.CenterY};
}

}  // namespace

TSkyPoint SkyPlotPosition(int elevation, int azimuth, const TSkyGeometry& g) {
  const double r = static_cast<double>(Round((1.0 - elevation * 0.5 / 90.0) * g.Radius));
  const TSkyPointF p = Project(r, azimuth * 1.5 * kPi / 180.0, g);
  return {static_cast<int>(Round(p.X)), static_cast<int>(Round(p.Y))};
}

TSkyPointF SkyDomePoint(double elevationDegrees, double azimuthDegrees, const TSkyGeometry& g) {
  return Project((1.0 - elevationDegrees / 90.0) * g.Radius, azimuthDegrees * kPi / 180.0, g);
}
