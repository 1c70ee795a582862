#pragma once
// Earth-centred, earth-fixed position (as the receiver's navigation solution reports it) to WGS-84
// latitude, longitude and height above the ellipsoid.

struct TECEFPosition {
  double X = 0;  // metres
  double Y = 0;
  double Z = 0;
};

struct TGeodeticPosition {
  double Latitude = 0;   // degrees, north positive
  double Longitude = 0;  // degrees, east positive
  double Height = 0;     // metres above the ellipsoid
};

// The WGS-84 conversion of platform/Wgs84.h: never NaN or infinite; the earth's centre gives
// latitude 90, longitude 0, height 0 (what the receiver's all-zero report before its first fix
// should show).
void ECEFToGeodetic(const TECEFPosition& Position, TGeodeticPosition& Result);

TGeodeticPosition ECEFToGeodetic(double X, double Y, double Z);
