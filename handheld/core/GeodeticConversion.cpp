/*
 * Converts between WGS-84 latitude, longitude and height and earth-centred, earth-fixed
 * coordinates: the forward direction uses the closed formula, and the reverse passes to
 * wgs84::EcefToGeodetic.
 */
#include "handheld/core/GeodeticConversion.h"

#include <cmath>

#include "platform/Wgs84.h"

namespace handheld {

EcefPosition GeodeticToECEF(const GeodeticPosition& geo) {
  using namespace wgs84;
  const double phi = geo.latitude * kDegToRad;
  const double lambda = geo.longitude * kDegToRad;
  const double sinPhi = std::sin(phi);
  // n is the prime-vertical radius of curvature; at the equator sinPhi is 0, so n equals the
  // semi-major axis.
  const double n = kSemiMajorAxis / std::sqrt(1.0 - kE2 * sinPhi * sinPhi);
  EcefPosition r;
  r.x = (n + geo.height) * std::cos(phi) * std::cos(lambda);
  r.y = (n + geo.height) * std::cos(phi) * std::sin(lambda);
  r.z = (n * kOneMinusE2 + geo.height) * sinPhi;
  return r;
}

GeodeticPosition ECEFToGeodetic(const EcefPosition& ecef) {
  const wgs84::Geodetic g = wgs84::EcefToGeodetic(ecef.x, ecef.y, ecef.z);
  return GeodeticPosition{g.latitude, g.longitude, g.height};
}

}  // namespace handheld
