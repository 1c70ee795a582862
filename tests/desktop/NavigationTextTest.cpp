/*
 * Checks the texts and dial values made from navigation data. NMEA positions become signed decimal
 * text, degrees are shown to six places, speeds are rounded and turned into a needle angle, and
 * courses are folded onto the 0 to 359 dial.
 */
#include "desktop/NavigationText.h"

#include <gtest/gtest.h>

#include <limits>

TEST(NavigationText, PositionTexts) {
  const struct {
    double ddmm;
    char hemisphere;
    const char* text;
  } nmea[] = {
      {2503.1234, 'N', "25.03123"},   {2503.1234, 'S', "-25.03123"},  {12118.0, 'E', "121.18000"},
      {12132.146, 'W', "-121.32146"}, {3747.0877, 'S', "-37.47088"},  {0.0, 'S', "0.00000"},
      {2503.1234, 0, "25.03123"},  // no letter received
  };
  // The ddmm number is only divided by 100, not turned from minutes into degrees. For example,
  // 3747.0877 'S' gives -37.470877, rounded to five places. A hemisphere of 0 keeps the sign
  // positive.
  for (const auto& c : nmea) EXPECT_EQ(NMEAPositionText(c.ddmm, c.hemisphere), c.text) << c.ddmm << c.hemisphere;
  EXPECT_EQ(DegreesText(-121.4999961), "-121.499996");
  EXPECT_EQ(DegreesText(25.0000031), "25.000003");
}

TEST(NavigationText, SpeedAndCourseOnTheDials) {
  const struct {
    double kmh;
    int shown, degree;
  } speeds[] = {
      {42.6, 43, -62}, {0.0, 0, -105}, {-1.0, 0, -105}, {130.0, 130, 25},
      {210.0, 210, 105}, {250.4, 250, 105},  // the needle stops at the end of the scale
      {42.5, 42, -63},                       // halves to even
  };
  for (const auto& s : speeds) {
    EXPECT_EQ(SpeedKmhShown(s.kmh), s.shown) << s.kmh;
    // The needle moves one degree per shown km/h from -105 at 0. So 42 gives -63, and the angle
    // stops at 105 from 210 up.
    EXPECT_EQ(SpeedNeedleDegree(s.shown), s.degree) << s.kmh;
  }
  EXPECT_EQ(SpeedKmhShown(KnotsToKmh(10.0)), 19);  // 18.52

  const struct {
    double course;
    int shown;
  } courses[] = {{90.4, 90}, {359.6, 0}, {359.4, 359}, {0.0, 0}, {720.2, 0}, {-10.0, 350},
                 {std::numeric_limits<double>::quiet_NaN(), 0}};
  // 359.6 rounds to 360 and wraps to 0, -10 wraps to 350, and NaN gives 0.
  for (const auto& c : courses) EXPECT_EQ(CourseShown(c.course), c.shown) << c.course;
  // A corrupt huge value still lands on the dial.
  EXPECT_GE(CourseShown(1e300), 0);
  EXPECT_LE(CourseShown(1e300), 359);
}
