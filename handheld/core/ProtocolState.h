#pragma once
// Which parser the serial link feeds, and the five rates the baud scan steps through.
#include <array>
#include <cstdint>

namespace handheld {

enum ProtocolState : int32_t {
  psAutoScan = 0,  // both parsers are fed; the port steps through the rates until one reports a good message
  psNMEA = 1,      // only the NMEA parser is fed
  psSiRF = 2,      // only the SiRF parser is fed
};

// Scan order, and the item order of every baud list of the dialogs.
inline constexpr std::array<int32_t, 5> BaudTable = {4800, 9600, 19200, 38400, 57600};

inline bool IsTableBaud(int32_t baud) {
  for (int32_t b : BaudTable) {
    if (b == baud) return true;
  }
  return false;
}

inline bool IsProtocolState(int32_t value) { return value >= psAutoScan && value <= psSiRF; }

}  // namespace handheld
