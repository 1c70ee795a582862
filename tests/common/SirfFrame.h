#pragma once
// A SiRF binary frame around a payload, for every test that feeds frames to a decoder or expects
// them from a sender: A0 A2, the payload length big-endian, the payload, its checksum big-endian,
// B0 B3. The payload may be empty or longer than any decoder takes, for tests of what a decoder
// makes of such a frame.
//
// The checksum is worked out here, not by the programs' own function, so that a fault in theirs
// shows as frames they refuse or build differently: the payload bytes added as unsigned values,
// the low 15 bits of the sum kept. SiRFFrameTest checks this builder against frames written out
// byte for byte.
#include <cstdint>
#include <vector>

namespace testutil {

inline std::vector<uint8_t> SirfFrame(const std::vector<uint8_t>& payload) {
  unsigned long sum = 0;
  for (uint8_t b : payload) sum += b;
  sum %= 32768;  // 2 to the 15th
  std::vector<uint8_t> f = {0xA0, 0xA2, static_cast<uint8_t>(payload.size() / 256),
                            static_cast<uint8_t>(payload.size() % 256)};
  f.insert(f.end(), payload.begin(), payload.end());
  f.insert(f.end(), {static_cast<uint8_t>(sum / 256), static_cast<uint8_t>(sum % 256), 0xB0, 0xB3});
  return f;
}

}  // namespace testutil
