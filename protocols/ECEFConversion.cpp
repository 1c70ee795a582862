/*
 * Hands the three coordinates to wgs84::EcefToGeodetic and copies its latitude, longitude and
 * height; the three-number form wraps this and returns the result.
 */
#include "protocols/ECEFConversion.h"

#include "platform/Wgs84.h"

void ECEFToGeodetic(const TECEFPosition& Position, TGeodeticPosition& Result) {
  const wgs84::Geodetic g = wgs84::EcefToGeodetic(Position.X, Position.Y, Position.Z);
  Result.Latitude = g.latitude;
  Result.Longitude = g.longitude;
  Result.Height = g.height;
}

TGeodeticPosition ECEFToGeodetic(double X, double Y, double Z) {
  TGeodeticPosition result;
  ECEFToGeodetic(TECEFPosition{X, Y, Z}, result);
  return result;
}
