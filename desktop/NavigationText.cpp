/*
 * Turns the numbers of a received fix into the label texts and the whole values the two dials are
 * set to.
 */
#include "desktop/NavigationText.h"

#include <algorithm>
#include <cmath>

#include "platform/Format.h"

std::string NMEAPositionText(double ddmm, char hemisphere) {
  // A zero value takes no sign, so 0 S shows as 0.00000 and not as -0.00000.
  const bool negative = (hemisphere == 'S' || hemisphere == 'W') && ddmm != 0.0;
  return Format("%3.5f", {negative ? -ddmm / 100 : ddmm / 100});
}

std::string DegreesText(double degrees) { return Format("%3.6f", {degrees}); }

int SpeedKmhShown(double kmh) {
  // The negated test also reads a NaN speed as 0.
  if (!(kmh > 0.0)) return 0;
  // Far beyond any receiver's speed; keeps a corrupt value within an int.
  return static_cast<int>(Round(std::min(kmh, 99999.0)));
}

int SpeedNeedleDegree(int kmhShown) { return kSpeedDialZero + std::clamp(kmhShown, 0, kSpeedDialMaxKmh); }

double KnotsToKmh(double knots) { return knots * 1.852; }

int CourseShown(double course) {
  if (!std::isfinite(course)) return 0;
  // fmod keeps the sign and the % 360 folds a rounded 360 to 0: -90 gives -90, plus 360 is 270;
  // 359.6 rounds to 360 and gives 0.
  const int64_t whole = Round(std::fmod(course, 360.0)) % 360;
  return static_cast<int>(whole < 0 ? whole + 360 : whole);
}
