#pragma once
// The SiRF binary frame: A0 A2, 16-bit big-endian payload length, payload, 15-bit checksum
// (big-endian), B0 B3. Used by the component's reader and by every command sender.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/WireChecksums.h"

constexpr uint8_t kSiRFStart1 = 0xA0;
constexpr uint8_t kSiRFStart2 = 0xA2;
constexpr uint8_t kSiRFEnd1 = 0xB0;
constexpr uint8_t kSiRFEnd2 = 0xB3;
constexpr size_t kSiRFFrameOverhead = 8;

// The whole frame around a payload (length 1 to 65535; the payload's fields already big-endian).
std::vector<uint8_t> BuildSiRFFrame(const uint8_t* payload, size_t length);
inline std::vector<uint8_t> BuildSiRFFrame(const std::vector<uint8_t>& payload) {
  return BuildSiRFFrame(payload.data(), payload.size());
}

// True when `frame` (length + 8 bytes from the start sequence on) carries the right checksum and end
// sequence for the payload length it announces.
bool SiRFFrameIsGood(const uint8_t* frame, size_t size);
