#pragma once
// WGS-84 conversions between latitude, longitude and height and earth-centred, earth-fixed
// coordinates. The navigation view shows a GGA position as X, Y, Z and a SiRF solution as latitude
// and longitude. No state; safe on any thread.
namespace handheld {

struct GeodeticPosition {
  double latitude = 0;   // degrees, north positive
  double longitude = 0;  // degrees, east positive
  double height = 0;     // metres above the ellipsoid
};

struct EcefPosition {
  double x = 0;  // metres
  double y = 0;
  double z = 0;
};

EcefPosition GeodeticToECEF(const GeodeticPosition& geo);

// The WGS-84 conversion of platform/Wgs84.h, exact to far below a millimetre for positions near the
// surface (receiver positions). The earth's centre gives latitude 90, longitude 0, height 0; the
// result is never NaN or infinite.
GeodeticPosition ECEFToGeodetic(const EcefPosition& ecef);

}  // namespace handheld
