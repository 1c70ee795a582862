#include "platform/WireChecksums.h"

uint8_t NMEAChecksum(std::string_view body) {
  uint8_t sum = 0;
  for (char c : body) sum ^= static_cast<uint8_t>(c);
  return sum;
}

uint16_t SiRFChecksum(const uint8_t* payload, size_t length) {
  // 32 bits hold the sum of the longest payload a 16-bit length can announce (65535 x 255).
  uint32_t sum = 0;
  for (size_t i = 0; i < length; ++i) sum += payload[i];
  return static_cast<uint16_t>(sum & 0x7FFF);
}
