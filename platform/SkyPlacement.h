#pragma once
// Which satellites both programs draw on their sky plots.

// Whether the receiver reported where a satellite is in the sky. Azimuth and elevation both 0 is
// what it sends for a satellite it has not placed (an SBAS satellite, a channel still searching):
// drawn, every such one would stand on the north horizon. Such a satellite keeps its bar and its
// table row, but has no place on the plot.
bool SkyPositionKnown(double elevation, double azimuth);
