#include "protocols/NMEAItems.h"

#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Every byte of every sentence is looked at here, so the separators are found sixteen bytes at a
// time where the processor has 16-byte vectors, then eight at a time in a word: "," and "*" by
// exact byte tests, CR and LF (never in a sentence the decoder cut out) by a test for any control
// byte, after which those bytes are looked at one by one.
void SplitItems(std::string_view text, std::vector<std::string_view>& items) {
  items.clear();
  const char* const s = text.data();
  const size_t n = text.size();
  size_t start = 0, i = 0;
  const auto cut = [&](size_t at) {
    items.emplace_back(s + start, at - start);
    start = at + 1;
  };
#if defined(__SSE2__)
  const __m128i comma = _mm_set1_epi8(','), star = _mm_set1_epi8('*'), blank = _mm_set1_epi8(' ');
  for (; i + 16 <= n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    // Signed: a byte from 0x80 on counts as below the blank too and is looked at alone.
    if (_mm_movemask_epi8(_mm_cmplt_epi8(x, blank)) != 0) {
      for (size_t k = i; k < i + 16; ++k)
        if (IsSeparator(s[k])) cut(k);
      continue;
    }
    // One bit a byte, in the order of the bytes.
    for (auto marks = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, comma), _mm_cmpeq_epi8(x, star))));
         marks != 0; marks &= marks - 1)
      cut(i + static_cast<size_t>(std::countr_zero(marks)));
  }
#endif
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
