#include "protocols/ECEFConversion.h"

#include <cmath>

namespace {

constexpr double kA = 6378137.0;
constexpr double kA2 = 40680631590769.0;
constexpr double kE2 = 0.006694379990141317;
constexpr double kOneMinusE2 = 0.9933056200098587;
constexpr double kE4 = 4.481472345240446e-05;
constexpr double kInvE2Minus1 = 148.3790315865966;
constexpr double kRadToDeg = 57.29577951308232;

}  // namespace

// Solves (k)^2 (p^2 + (1-e^2) Z^2 (1+k)^2) = e^4 a^2 (1+k)^2 for k = kappa - 1 by three Newton
// steps from k = e^2; kappa relates geodetic and geocentric latitude (tan phi = kappa Z / p).
void ECEFToGeodetic(const TECEFPosition& Position, TGeodeticPosition& Result) {
  const double X = Position.X, Y = Position.Y, Z = Position.Z;
  const double p2 = (X * X + Y * Y) / kA2;
  const double q = Z * Z / kA2;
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
  const double w = 1 + k;

  double lat, lon;
  if (X == 0 && Y == 0) {
    lon = 0;
    lat = Z >= 0 ? 90.0 : -90.0;
  } else {
    lat = std::atan2(w * Z, std::sqrt(X * X + Y * Y)) * kRadToDeg;
    lon = std::atan2(Y, X) * kRadToDeg;
  }
  double h = kA * (1 - kInvE2Minus1 * k) * std::sqrt(p2 / (w * w) + q);

  if (!std::isfinite(lat) || !std::isfinite(lon) || !std::isfinite(h)) {
    lon = 0;
    lat = Z >= 0 ? 90.0 : -90.0;
    if (X != 0 || Y != 0) {
      if (std::isfinite(X) && std::isfinite(Y)) lon = std::atan2(Y, X) * kRadToDeg;
      if (std::isfinite(Z) && std::isfinite(X) && std::isfinite(Y))
        lat = std::atan2(Z, std::hypot(X, Y)) * kRadToDeg;
    }
    if (!std::isfinite(lat)) lat = 0;
    if (!std::isfinite(lon)) lon = 0;
    h = 0;
  }
  Result.Latitude = lat;
  Result.Longitude = lon;
  Result.Height = h;
}

TGeodeticPosition ECEFToGeodetic(double X, double Y, double Z) {
  TGeodeticPosition result;
  ECEFToGeodetic(TECEFPosition{X, Y, Z}, result);
  return result;
}
