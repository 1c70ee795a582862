#pragma once
// What the position labels and the two dials show of a received fix. Plain C++ without Qt.
#include <string>

// An NMEA latitude or longitude as the sentence gives it (ddmm.mmmm, no sign, and the hemisphere
// letter apart) shown as "%3.5f" of a hundredth of it: the integer part the degrees, the first two
// decimals the whole minutes (2503.1234 shows as 25.03123). South and west are negative, as in the
// SiRF labels: 3747.0877 S shows as -37.47088.
std::string NMEAPositionText(double ddmm, char hemisphere);

// A latitude or longitude in signed degrees (south and west negative), "%3.6f".
std::string DegreesText(double degrees);

// The speed dial reads 0 to 210 km/h from needle angle -105 on, one degree per km/h.
inline constexpr int kSpeedDialZero = -105;
inline constexpr int kSpeedDialMaxKmh = 210;

// A speed in km/h rounded to whole km/h (halves to even); a negative speed reads 0.
int SpeedKmhShown(double kmh);
// The speed needle's angle for a shown speed, pinned at the end of the scale.
int SpeedNeedleDegree(int kmhShown);
// Knots (RMC) to km/h.
double KnotsToKmh(double knots);

// A course in degrees rounded to a whole degree within 0 to 359 (359.6 is north, 0).
int CourseShown(double course);
