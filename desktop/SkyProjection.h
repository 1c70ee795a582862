#pragma once
// The sky plot's projection: how an elevation and an azimuth become a point on the Tracking View's
// perspective sky dome. North is up and east to the right; the horizon is a squashed ellipse whose
// far (north) half is drawn at 0.2 and near (south) half at 0.5 of the radius vertically; the
// zenith is the centre. The skin draws its dome rings and spokes with the same functions that place
// the satellite icons, so the two always line up.
struct TSkyGeometry {
  int CenterX = 203;
  int CenterY = 135;
  int Radius = 155;
};

inline constexpr double kSkyFarSquash = 0.2;   // vertical scale of the north half
inline constexpr double kSkyNearSquash = 0.5;  // vertical scale of the south half

struct TSkyPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TSkyPoint&) const = default;
};

struct TSkyPointF {
  double X = 0;
  double Y = 0;
};

// The icon centre of a satellite from the tracker record's units: elevation in half degrees,
// azimuth in units of 1.5 degrees. Rounded halves to even, as everywhere on the desktop, with
// 3.1415926 for pi: elevation 0 and azimuth 60 (east on the horizon) is (358, 135).
TSkyPoint SkyPlotPosition(int elevation, int azimuth, const TSkyGeometry& g = {});

// The same projection unrounded, from degrees, for drawing the dome.
TSkyPointF SkyDomePoint(double elevationDegrees, double azimuthDegrees, const TSkyGeometry& g = {});
