#include "protocols/NMEAItems.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

constexpr uint64_t kOnes = 0x0101010101010101, kLow7 = 0x7F7F7F7F7F7F7F7F, kHigh = 0x8080808080808080;

// The high bit of exactly those bytes of `x` that equal `c`.
constexpr uint64_t BytesEqual(uint64_t x, char c) {
  const uint64_t y = x ^ (kOnes * static_cast<uint8_t>(c));
  return ~(((y & kLow7) + kLow7) | y | kLow7);
}

// True when some byte of `x` is a control byte (below 0x20), such as CR or LF.
constexpr bool HasControlByte(uint64_t x) { return ((x - kOnes * 0x20) & ~x & kHigh) != 0; }

bool IsSeparator(char c) { return c == ',' || c == '*' || c == '\r' || c == '\n'; }

}  // namespace

// Every byte of every sentence is looked at here, so the separators are found eight bytes at a
// time: "," and "*" by exact byte tests, CR and LF (never in a sentence the decoder cut out) by a
// test for any control byte, after which the eight bytes are looked at one by one.
void SplitItems(std::string_view text, std::vector<std::string_view>& items) {
  items.clear();
  const char* const s = text.data();
  const size_t n = text.size();
  size_t start = 0, i = 0;
  const auto cut = [&](size_t at) {
    items.emplace_back(s + start, at - start);
    start = at + 1;
  };
  for (; i + 8 <= n; i += 8) {
    uint64_t x;
    std::memcpy(&x, s + i, 8);
    if (HasControlByte(x)) {
      for (size_t k = i; k < i + 8; ++k)
        if (IsSeparator(s[k])) cut(k);
      continue;
    }
    // The marks in the order of the bytes: from the lowest bit up on a little-endian host.
    for (uint64_t marks = BytesEqual(x, ',') | BytesEqual(x, '*'); marks != 0;) {
      if constexpr (std::endian::native == std::endian::little) {
        cut(i + static_cast<size_t>(std::countr_zero(marks)) / 8);
        marks &= marks - 1;
      } else {
        const int top = std::countl_zero(marks);
        cut(i + static_cast<size_t>(top) / 8);
        marks ^= uint64_t{1} << (63 - top);
      }
    }
  }
  for (; i < n; ++i)
    if (IsSeparator(s[i])) cut(i);
  items.emplace_back(s + start, n - start);
}
