#include "platform/Wgs84.h"

#include <cmath>

namespace wgs84 {

namespace {

// Solves k² (p² + (1 - e²) Z² (1 + k)²) = e⁴ a² (1 + k)² for k; w = 1 + k.
double NewtonK(double p2, double q) {
  const double c0 = kOneMinusE2 * q;
  const double c2 = c0 + p2 - kE4;
  double k = kE2;
  for (int step = 0; step < 3; ++step) {
    const double k2 = k * k, k3 = k2 * k, k4 = k3 * k;
    const double f = c0 * k4 + 2 * c0 * k3 + c2 * k2 - 2 * kE4 * k - kE4;
    const double fp = 4 * c0 * k3 + 6 * c0 * k2 + 2 * c2 * k - 2 * kE4;
    // Near the earth's centre the derivative can vanish; keep the last finite estimate rather
    // than let a division by zero turn into infinity or NaN.
    if (fp == 0) break;
    const double next = k - f / fp;
    if (!std::isfinite(next)) break;
    k = next;
  }
  return k;
}

// What is left to show when the arithmetic overflows or the input is not a number: the direction
// of the point as far as it can be computed, at height 0.
Geodetic NonFinite(double x, double y, double z) {
  Geodetic r;
  r.latitude = z >= 0 ? 90.0 : -90.0;
  if (x != 0 || y != 0) {
    if (std::isfinite(x) && std::isfinite(y)) r.longitude = std::atan2(y, x) * kRadToDeg;
    if (std::isfinite(z) && std::isfinite(x) && std::isfinite(y))
      r.latitude = std::atan2(z, std::hypot(x, y)) * kRadToDeg;
  }
  if (!std::isfinite(r.latitude)) r.latitude = 0;
  if (!std::isfinite(r.longitude)) r.longitude = 0;
  return r;
}

}  // namespace

Geodetic EcefToGeodetic(double x, double y, double z) {
  const double p2 = (x * x + y * y) / kSemiMajorAxisSquared;
  const double q = z * z / kSemiMajorAxisSquared;
  const double k = NewtonK(p2, q);
  const double w = 1 + k;

  Geodetic r;
  if (x == 0 && y == 0) {
    r.longitude = 0;
    r.latitude = z >= 0 ? 90.0 : -90.0;
  } else {
    r.latitude = std::atan2(w * z, std::sqrt(x * x + y * y)) * kRadToDeg;
    r.longitude = std::atan2(y, x) * kRadToDeg;
  }
  r.height = kSemiMajorAxis * (1 - kInvE2MinusOne * k) * std::sqrt(p2 / (w * w) + q);

  if (!std::isfinite(r.latitude) || !std::isfinite(r.longitude) || !std::isfinite(r.height))
    return NonFinite(x, y, z);
  return r;
}

}  // namespace wgs84
