#pragma once
// Bytes as upper-case hexadecimal pairs for the simulator's log, with `separator` between pairs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

std::string HexText(const uint8_t* data, size_t size, const char* separator);
inline std::string HexText(const std::vector<uint8_t>& bytes, const char* separator) {
  return HexText(bytes.data(), bytes.size(), separator);
}
