/*
 * Frames a body as a complete sentence, with its checksum written as two hex digits.
 */
#include "protocols/NMEAChecksum.h"

std::string NMEASentence(std::string_view body) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const uint8_t sum = NMEAChecksum(body);
  std::string s;
  s.reserve(body.size() + 6);
  s += '$';
  s += body;
  s += '*';
  // High nibble first: a sum of 0x3C gives "3C".
  s += kHex[sum >> 4];
  s += kHex[sum & 0x0F];
  s += "\r\n";
  return s;
}
