#include "handheld/core/GeodeticConversion.h"

#include <cmath>

namespace handheld {

namespace {

constexpr double kA = 6378137.0;
constexpr double kInvA2 = 2.458172257647332e-14;
constexpr double kE2 = 0.0066943799901413165;
constexpr double kOneMinusE2 = 0.9933056200098587;
constexpr double kE4 = 4.481472345240445e-05;
constexpr double kTwoE4 = 8.96294469048089e-05;
constexpr double kInvE2MinusOne = 148.3790315865966;
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

}  // namespace

EcefPosition GeodeticToECEF(const GeodeticPosition& geo) {
  const double phi = geo.latitude * kDegToRad;
  const double lambda = geo.longitude * kDegToRad;
  const double sinPhi = std::sin(phi);
  const double n = kA / std::sqrt(1.0 - kE2 * sinPhi * sinPhi);
  EcefPosition r;
  r.x = (n + geo.height) * std::cos(phi) * std::cos(lambda);
  r.y = (n + geo.height) * std::cos(phi) * std::sin(lambda);
  r.z = (n * kOneMinusE2 + geo.height) * sinPhi;
  return r;
}

GeodeticPosition ECEFToGeodetic(const EcefPosition& ecef) {
  const double p2 = (ecef.x * ecef.x + ecef.y * ecef.y) * kInvA2;
  const double q = ecef.z * ecef.z * kInvA2;
  const double c0 = kOneMinusE2 * q;
  const double c2 = c0 + p2 - kE4;
  double k = kE2;
  for (int step = 0; step < 3; ++step) {
    const double f = c0 * k * k * k * k + 2 * c0 * k * k * k + c2 * k * k - kTwoE4 * k - kE4;
    const double df = 4 * c0 * k * k * k + 6 * c0 * k * k + 2 * c2 * k - kTwoE4;
    // The derivative vanishes at isolated points deep inside the earth; stop there rather than
    // divide by zero.
    if (df == 0) break;
    const double next = k - f / df;
    if (!std::isfinite(next)) break;
    k = next;
  }
  const double w = 1.0 + k;
  GeodeticPosition r;
  if (ecef.x == 0 && ecef.y == 0) {
    r.longitude = 0;
    r.latitude = ecef.z >= 0 ? 90.0 : -90.0;
  } else {
    r.latitude = std::atan2(w * ecef.z, std::sqrt(ecef.x * ecef.x + ecef.y * ecef.y)) * kRadToDeg;
    r.longitude = std::atan2(ecef.y, ecef.x) * kRadToDeg;
  }
  r.height = w == 0 ? 0 : std::sqrt(p2 / (w * w) + q) * (1.0 - kInvE2MinusOne * k) * kA;
  if (!std::isfinite(r.height)) r.height = 0;
  return r;
}

}  // namespace handheld
