#pragma once
// The WGS-84 ellipsoid, and earth-centred, earth-fixed (ECEF) positions turned into latitude,
// longitude and height on it. Plain arithmetic without state, safe on any thread; both programs
// show positions through it.
namespace wgs84 {

inline constexpr double kSemiMajorAxis = 6378137.0;               // a, metres
inline constexpr double kSemiMajorAxisSquared = 40680631590769.0;  // a², exact
// First eccentricity squared e² = f(2 - f) with the flattening f = 1/298.257223563, as the double
// nearest to the exact value. Evaluating f(2 - f) in double arithmetic lands one unit in the last
// place lower (0.0066943799901413165); the exact product rounds to this one.
inline constexpr double kE2 = 0.006694379990141317;
inline constexpr double kOneMinusE2 = 0.9933056200098587;
inline constexpr double kE4 = 4.481472345240446e-05;  // e², squared exactly, rounded once
inline constexpr double kInvE2MinusOne = 148.3790315865966;
inline constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
inline constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

struct Geodetic {
  double latitude = 0;   // degrees, north positive
  double longitude = 0;  // degrees, east positive
  double height = 0;     // metres above the ellipsoid
};

// Three Newton steps from k = e² on the quartic in k = kappa - 1, where kappa relates geodetic and
// geocentric latitude (tan phi = kappa Z / p). Millimetre and 1e-9 degree accurate from about 600 km
// below to 750 km above the ellipsoid, which covers every position a receiver reports. Closer to the
// earth's centre the result is meaningless but finite. On the axis (X and Y both 0) the latitude is
// +90 for Z >= 0, else -90, and the longitude 0; the centre itself gives 90, 0, height 0 (what a
// receiver's all-zero report before its first fix shows). The result is never NaN or infinite, not
// even for an input that is.
Geodetic EcefToGeodetic(double x, double y, double z);

}  // namespace wgs84
