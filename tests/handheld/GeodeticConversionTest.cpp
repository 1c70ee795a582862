/*
 * Checks the conversion between geodetic positions (latitude, longitude, height) and ECEF
 * coordinates in both directions: fixed points with known answers, a round trip over a grid near
 * the surface, and finite results at points far from it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "handheld/core/GeodeticConversion.h"
#include "platform/Wgs84.h"

using namespace handheld;

TEST(GeodeticConversion, ForwardFixedPoints) {
  struct Case {
    GeodeticPosition in;
    EcefPosition out;
  } cases[] = {
      {{0, 0, 0}, {6378137.0, 0, 0}},
      {{90, 0, 0}, {0, 0, 6356752.314245179}},
      {{90, 0, 100}, {0, 0, 6356852.314245179}},
      {{-51.5, -0.125, 100}, {3978701.3135024, -8680.1935058, -4968440.7181067}},
      {{45, 90, 1000}, {0, 4518297.985630118, 4488055.515647106}},
  };
  for (const auto& c : cases) {
    EcefPosition e = GeodeticToECEF(c.in);
    EXPECT_NEAR(e.x, c.out.x, 1e-6) << c.in.latitude;
    EXPECT_NEAR(e.y, c.out.y, 1e-6) << c.in.latitude;
    EXPECT_NEAR(e.z, c.out.z, 1e-6) << c.in.latitude;
  }
}

TEST(GeodeticConversion, InverseFixedPoints) {
  struct Case {
    EcefPosition in;
    GeodeticPosition out;
  } cases[] = {
      {{6378137, 0, 0}, {0, 0, 0}},
      {{0, 0, 0}, {90, 0, 0}},  // the earth's centre
      {{0, 0, -6356752.314245179}, {-90, 0, 0}},
      {{-6378137, 0, 0}, {0, 180, 0}},
      {{4180483, 851798, 4725999}, {48.11729788651768, 11.516701628813141, 544.5782370886141}},
      {{-2712345, -4305678, 3856789}, {37.34350456257664, -122.2087162778361, 14868.08912407466}},
  };
  for (const auto& c : cases) {
    GeodeticPosition g = ECEFToGeodetic(c.in);
    // Angles must match to 1e-12 degrees, heights to a micrometre.
    EXPECT_NEAR(g.latitude, c.out.latitude, 1e-12) << c.in.x;
    EXPECT_NEAR(g.longitude, c.out.longitude, 1e-12) << c.in.x;
    EXPECT_NEAR(g.height, c.out.height, 1e-6) << c.in.x;
  }
}

TEST(GeodeticConversion, RoundTripNearTheSurface) {
  double worstAngle = 0, worstHeight = 0;
  // Latitude steps by 4.75 from -89.5, so its last value is 86.25; longitude steps by 7.5 and
  // takes in both -180 and 180.
  for (double lat = -89.5; lat <= 89.5; lat += 4.75) {
    for (double lon = -180; lon <= 180; lon += 7.5) {
      for (double h : {-500.0, 0.0, 0.3, 1000.0, 8848.0, 20000.0}) {
        GeodeticPosition g = ECEFToGeodetic(GeodeticToECEF({lat, lon, h}));
        double dLon = std::fabs(g.longitude - lon);
        // A longitude of 180 that comes back as -180 gives dLon 360, folded here to 0.
        if (dLon > 180) dLon = 360 - dLon;  // -180 and 180 are one meridian
        worstAngle = std::max({worstAngle, std::fabs(g.latitude - lat), dLon});
        worstHeight = std::max(worstHeight, std::fabs(g.height - h));
      }
    }
  }
  // The worst error over the whole grid must stay under 1e-9 degrees and one millimetre of height.
  EXPECT_LT(worstAngle, 1e-9);
  EXPECT_LT(worstHeight, 1e-3);
}

TEST(GeodeticConversion, NeverNaNOrInfinite) {
  // Points far from the surface, including the one where the first step's slope vanishes
  // (z = 0, p^2 = a^2 (e^2 + e^4)).
  const double a = wgs84::kSemiMajorAxis, e2 = wgs84::kE2;
  const EcefPosition points[] = {
      {0, 0, 1}, {1, 0, 0}, {a * std::sqrt(e2 + e2 * e2), 0, 0}, {1e9, -1e9, 1e9}, {1e-300, 0, 0},
  };
  for (const auto& p : points) {
    GeodeticPosition g = ECEFToGeodetic(p);
    EXPECT_TRUE(std::isfinite(g.latitude) && std::isfinite(g.longitude) && std::isfinite(g.height)) << p.x;
  }
}
