#include "platform/Wgs84.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The constants are the WGS-84 definition (a, and f = 1/298.257223563), each the double nearest
// to its exact value.
TEST(Wgs84, ConstantsFollowFromTheDefiningParameters) {
  const long double f = 1.0L / 298.257223563L;
  const long double e2 = f * (2 - f);
  EXPECT_EQ(wgs84::kE2, static_cast<double>(e2));
  EXPECT_EQ(wgs84::kE4, static_cast<double>(e2 * e2));
  EXPECT_EQ(wgs84::kOneMinusE2, static_cast<double>(1 - e2));
  EXPECT_EQ(wgs84::kInvE2MinusOne, static_cast<double>(1 / e2 - 1));
  EXPECT_EQ(wgs84::kSemiMajorAxisSquared, wgs84::kSemiMajorAxis * wgs84::kSemiMajorAxis);
}

// Inputs that are no position, or that overflow the arithmetic, still give numbers to show.
TEST(Wgs84, NeverNaNOrInfinite) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double big = std::numeric_limits<double>::max();
  const struct {
    double x, y, z;
  } points[] = {
      {nan, 0, 0}, {0, nan, 0}, {0, 0, nan},   {nan, nan, nan}, {inf, 0, 0},  {0, -inf, 0},
      {0, 0, inf}, {0, 0, -inf}, {inf, inf, inf}, {big, 0, 0},  {big, big, big}, {1e160, 0, -1e160},
  };
  for (const auto& p : points) {
    const wgs84::Geodetic g = wgs84::EcefToGeodetic(p.x, p.y, p.z);
    EXPECT_TRUE(std::isfinite(g.latitude) && std::isfinite(g.longitude) && std::isfinite(g.height))
        << p.x << " " << p.y << " " << p.z;
  }
}

}  // namespace
