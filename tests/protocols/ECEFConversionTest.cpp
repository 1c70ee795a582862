/*
 * Tests the conversion from earth-centred coordinates to latitude, longitude and height in three
 * ways: against fixed reference points, by round trips from positions built with the forward
 * formulas, and for finite output near the centre and at the largest double. Both call forms are
 * used: the one returning a TGeodeticPosition, and the one filling a TGeodeticPosition from a
 * TECEFPosition.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "protocols/ECEFConversion.h"

namespace {

// Shared tolerances: 1e-9 degree is about a tenth of a millimetre along the surface, matching the
// millimetre allowed for height.
constexpr double kDeg = 1e-9;  // degrees
constexpr double kMm = 1e-3;   // metres

TEST(ECEFConversion, ReferencePoints) {
  struct Case {
    double x, y, z;
    double lat, lon, h;
  };
  // References computed in 50-digit arithmetic.
  const Case cases[] = {
      {6378137, 0, 0, 0, 0, 0},
      {-6378137, 0, 0, 0, 180, 0},
      {0, 6378137, 0, 0, 90, 0},
      {4510731, 4510731, 0, 0, 45, 999.9564167534},
      {0, 0, 6356752, 90, 0, -0.3142451795},
      {0, 0, -6356852, -90, 0, 99.6857548205},
      {1, 0, 6356752, 89.99999104696553, 0, -0.3142451014},
      {1000000, -2000000, 5900000, 69.37178114765092, -63.43494882292201, -49909.605746329},
      {-1000000, -5000000, -3700000, -36.15093892856963, -101.3099324740202, -70736.198814313},
      // The all-zero report of a receiver without a fix.
      {0, 0, 0, 90, 0, 0},
  };
  // Each output is checked separately, and the input is printed so a failing point can be found.
  for (const Case& c : cases) {
    const TGeodeticPosition g = ECEFToGeodetic(c.x, c.y, c.z);
    EXPECT_NEAR(g.Latitude, c.lat, kDeg) << c.x << " " << c.y << " " << c.z;
    EXPECT_NEAR(g.Longitude, c.lon, kDeg) << c.x << " " << c.y << " " << c.z;
    EXPECT_NEAR(g.Height, c.h, kMm) << c.x << " " << c.y << " " << c.z;
  }
}

// Points from the usual geodetic-to-ECEF formulas come back near the earth's surface.
TEST(ECEFConversion, RoundTripNearTheSurface) {
  const double a = 6378137.0, e2 = 0.006694379990141317, d2r = M_PI / 180;
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> lat(-90, 90), lon(-180, 180), h(-1000, 100000);
  for (int i = 0; i < 2000; ++i) {
    // The first pass uses a fixed point (45°, 90°, 1000 m), so one known case always runs; the
    // fixed seed makes the other 1999 points repeat from run to run.
    const double phi = i == 0 ? 45 : lat(gen), lam = i == 0 ? 90 : lon(gen), ht = i == 0 ? 1000 : h(gen);
    // n is the prime-vertical radius of curvature at phi, as in the forward formula.
    const double n = a / std::sqrt(1 - e2 * std::sin(phi * d2r) * std::sin(phi * d2r));
    TECEFPosition p{(n + ht) * std::cos(phi * d2r) * std::cos(lam * d2r),
                    (n + ht) * std::cos(phi * d2r) * std::sin(lam * d2r),
                    (n * (1 - e2) + ht) * std::sin(phi * d2r)};
    TGeodeticPosition g;
    ECEFToGeodetic(p, g);
    EXPECT_NEAR(g.Latitude, phi, kDeg);
    // Within 0.0001 degree of a pole, x and y are both tiny, so longitude is ill-conditioned and
    // only latitude and height are compared.
    if (std::abs(phi) < 89.9999) {
      EXPECT_NEAR(g.Longitude, lam, kDeg);
    }
    EXPECT_NEAR(g.Height, ht, 1e-6);
  }
}

// Near the earth's centre the result means nothing, but it must never be infinite or NaN.
TEST(ECEFConversion, AlwaysFinite) {
  std::vector<TECEFPosition> points = {{1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {-1, -1, -1}};
  // Radii grow from 1 km by a factor of 1.37 up to 2000 km, sampled every 0.05 rad in the x-z
  // plane; 6.3 exceeds 2π, so each ring closes.
  for (double r = 1000; r < 2e6; r *= 1.37)
    for (double angle = 0; angle < 6.3; angle += 0.05)
      points.push_back({r * std::cos(angle), 0, r * std::sin(angle)});
  // The equatorial radius at which the Newton step's derivative vanishes.
  points.push_back({6378137.0 * std::sqrt(0.006694379990141317 + 4.481472345240446e-05), 0, 0});
  // The largest double tests for overflow in the intermediate arithmetic.
  points.push_back({std::numeric_limits<double>::max(), 0, 0});
  for (const TECEFPosition& p : points) {
    TGeodeticPosition g;
    ECEFToGeodetic(p, g);
    EXPECT_TRUE(std::isfinite(g.Latitude) && std::isfinite(g.Longitude) && std::isfinite(g.Height))
        << p.X << " " << p.Y << " " << p.Z;
  }
}

}  // namespace
