#include "JsonNumber.h"

#include <charconv>
#include <cmath>
#include <cstring>

char* WriteJsonUnsigned(char* p, uint64_t v) { return std::to_chars(p, p + kMaxJsonNumber, v).ptr; }

char* WriteJsonInteger(char* p, int64_t v) { return std::to_chars(p, p + kMaxJsonNumber, v).ptr; }

// std::to_chars without a format writes the shortest text that reads back as the same double.
char* WriteJsonDouble(char* p, double v) {
  if (!std::isfinite(v)) {
    std::memcpy(p, "null", 4);
    return p + 4;
  }
  return std::to_chars(p, p + kMaxJsonNumber, v).ptr;
}
