#pragma once
// A SiRF binary frame around a payload, for every test that feeds frames to a decoder or expects
// them from a sender: A0 A2, the payload length big-endian, the payload, its checksum big-endian,
// B0 B3. The payload may be empty or longer than any decoder takes, for tests of what a decoder
// makes of such a frame.
#include <cstdint>
#include <vector>

#include "platform/WireChecksums.h"

namespace testutil {

inline std::vector<uint8_t> SirfFrame(const std::vector<uint8_t>& payload) {
  const uint16_t sum = SiRFChecksum(payload.data(), payload.size());
  std::vector<uint8_t> f = {0xA0, 0xA2, static_cast<uint8_t>(payload.size() >> 8), static_cast<uint8_t>(payload.size())};
  f.insert(f.end(), payload.begin(), payload.end());
  f.insert(f.end(), {static_cast<uint8_t>(sum >> 8), static_cast<uint8_t>(sum), 0xB0, 0xB3});
  return f;
}

}  // namespace testutil
