#pragma once
// An NMEA sentence around a body, for tests that feed sentences to a decoder: "$", the body, "*",
// the checksum as two upper-case hexadecimal digits, CR LF. The checksum (the XOR of the body's
// characters) is worked out here, not by the programs' own function, so that a fault in theirs
// shows as sentences they refuse.
#include <string>

namespace testutil {

inline std::string NmeaSentence(const std::string& body) {
  unsigned sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  static const char* digits = "0123456789ABCDEF";
  return "$" + body + "*" + digits[sum >> 4] + digits[sum & 15] + "\r\n";
}

}  // namespace testutil
