#pragma once
// How the views show a satellite: in the last solution, tracked with a usable signal, or weak.
#include <cstdint>

namespace handheld {

enum SatelliteStatus : int32_t {
  ssWeak = 0,
  ssTracked = 1,  // signal above 15 dB-Hz
  ssUsed = 2,     // in the satellite list of the last solution
};

}  // namespace handheld
