/*
 * Each byte gives two digits, high half first; an empty input gives an empty string.
 */
#include "tools/receiver_sim/HexText.h"

std::string HexText(const uint8_t* data, size_t size, const char* separator) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < size; ++i) {
    if (i > 0) s += separator;
    s += digits[data[i] >> 4];
    s += digits[data[i] & 15];
  }
  return s;
}
