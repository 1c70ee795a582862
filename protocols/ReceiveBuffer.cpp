/*
 * Holds the slow path of the capped append, which trims the oldest bytes so the buffer ends with
 * exactly cap bytes, and builds the text that reports the drop.
 */
#include "protocols/ReceiveBuffer.h"


size_t AppendDroppingOldest(std::vector<uint8_t>& buffer, const uint8_t* bytes, size_t count, size_t cap) {
  size_t dropped = 0;
  // When the block alone fills the cap, the old contents and the block's front go. For example, a
  // buffer of 10, a count of 100 and a cap of 64 drop 46 bytes: all 10 buffered bytes and the
  // block's first 36.
  if (count >= cap) {
    dropped = buffer.size() + count - cap;
    buffer.clear();
    bytes += count - cap;
    count = cap;
  } else if (buffer.size() + count > cap) {
    dropped = buffer.size() + count - cap;
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(dropped));
  }
  buffer.insert(buffer.end(), bytes, bytes + count);
  return dropped;
}

std::string ReceiveBufferFullText(const char* Prefix, size_t count) {
  return std::string(Prefix) + ": Receive buffer full, " + std::to_string(count) + " bytes dropped.";
}
