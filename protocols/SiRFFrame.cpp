/*
 * Builds and checks the SiRF wire frame. BuildSiRFFrame puts the start pair, the big-endian
 * length, the payload, its checksum and the end pair around a payload. SiRFFrameIsGood reverses
 * this: it accepts a buffer only if each of those parts matches the length the buffer announces.
 */
#include "protocols/SiRFFrame.h"

#include <stdexcept>

std::vector<uint8_t> BuildSiRFFrame(const uint8_t* payload, size_t length) {
  // The length must fit the 16-bit length field, and an empty payload is refused outright.
  if (length == 0 || length > 0xFFFF) throw std::length_error("SiRF payload length out of range");
  const uint16_t sum = SiRFChecksum(payload, length);
  std::vector<uint8_t> frame;
  frame.reserve(length + kSiRFFrameOverhead);
  frame.push_back(kSiRFStart1);
  frame.push_back(kSiRFStart2);
  frame.push_back(static_cast<uint8_t>(length >> 8));
  frame.push_back(static_cast<uint8_t>(length & 0xFF));
  frame.insert(frame.end(), payload, payload + length);
  frame.push_back(static_cast<uint8_t>(sum >> 8));
  frame.push_back(static_cast<uint8_t>(sum & 0xFF));
  frame.push_back(kSiRFEnd1);
  frame.push_back(kSiRFEnd2);
  return frame;
}

bool SiRFFrameIsGood(const uint8_t* frame, size_t size) {
  // The overhead check comes first, so the header bytes read here and the length bytes below are
  // known to exist.
  if (size < kSiRFFrameOverhead || frame[0] != kSiRFStart1 || frame[1] != kSiRFStart2) return false;
  const size_t n = (static_cast<size_t>(frame[2]) << 8) | frame[3];
  // The size must match exactly: a buffer with bytes left over after B0 B3 fails, as does one that
  // is cut short.
  if (size != n + kSiRFFrameOverhead) return false;
  const uint16_t sum = SiRFChecksum(frame + 4, n);
  return frame[4 + n] == (sum >> 8) && frame[5 + n] == (sum & 0xFF) && frame[6 + n] == kSiRFEnd1 &&
         frame[7 + n] == kSiRFEnd2;
}
