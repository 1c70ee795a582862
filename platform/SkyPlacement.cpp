/*
 * Treats a satellite as placed unless elevation and azimuth both equal exactly 0.0.
 */
#include "platform/SkyPlacement.h"

bool SkyPositionKnown(double elevation, double azimuth) { return elevation != 0.0 || azimuth != 0.0; }
