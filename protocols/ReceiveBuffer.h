#pragma once
// The capped receive buffer that both desktop protocol components append to. Their parse bound is a
// 16-bit count, so a buffer may never hold more than that; what does not fit is dropped and the
// component reports how much, so that no byte is lost without a word.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// AppendKeepingNewest when not all the bytes fit.
size_t AppendDroppingOldest(std::vector<uint8_t>& buffer, const uint8_t* bytes, size_t count, size_t cap);

// Appends count bytes to buffer, keeping at most cap bytes: when they do not all fit, the oldest
// bytes go first (those of the buffer, then those at the front of the block), since a live receiver
// is worth more than what it sent before. Returns how many bytes were dropped.
inline size_t AppendKeepingNewest(std::vector<uint8_t>& buffer, const uint8_t* bytes, size_t count,
                                  size_t cap) {
  // Inline for the usual case, in which everything fits: it runs for every block received.
  if (count <= cap && buffer.size() <= cap - count) {
    buffer.insert(buffer.end(), bytes, bytes + count);
    return 0;
  }
  return AppendDroppingOldest(buffer, bytes, count, cap);
}

// The error text of a drop: "<Prefix>: Receive buffer full, <count> bytes dropped."
std::string ReceiveBufferFullText(const char* Prefix, size_t count);
