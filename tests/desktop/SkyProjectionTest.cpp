#include "desktop/SkyProjection.h"

#include <gtest/gtest.h>

TEST(SkyProjection, IconCentresFromTrackerUnits) {
  const struct {
    int elevation, azimuth;  // half degrees, 1.5-degree units
    TSkyPoint at;
  } cases[] = {
      {180, 0, {203, 135}},   // zenith
      {0, 0, {203, 104}},     // north on the horizon: the far half at 0.2
      {0, 60, {358, 135}},    // east
      {0, 120, {203, 212}},   // south: 212.5 rounds to the even 212, the near half at 0.5
      {0, 180, {48, 135}},    // west
      {90, 30, {258, 124}},   // 45 degrees up in the north-east (r = 77.5 rounds to 78)
      {90, 239, {201, 119}},  // a GSV satellite at 358.5 degrees, 45 up
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.elevation << "/" << c.azimuth);
    EXPECT_EQ(SkyPlotPosition(c.elevation, c.azimuth), c.at);
  }
}

TEST(SkyProjection, DomeDrawingFollowsTheIcons) {
  for (int el = 0; el <= 180; el += 30)
    for (int az = 0; az < 240; az += 20) {
      const TSkyPoint icon = SkyPlotPosition(el, az);
      const TSkyPointF dome = SkyDomePoint(el * 0.5, az * 1.5);
      EXPECT_NEAR(dome.X, icon.X, 1.0) << el << "/" << az;
      EXPECT_NEAR(dome.Y, icon.Y, 1.0) << el << "/" << az;
    }
}
