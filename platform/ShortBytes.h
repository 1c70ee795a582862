#pragma once
// Copies of a few bytes (record texts, keys, names) without a library call: at most two word moves
// that overlap in the middle. No byte outside the source range is read, none outside the target
// range written.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

// Copies n bytes, one to two words of them, as the first and the last word (overlapping where n
// is less than two words); returns both words, for a caller that looks at the bytes too.
template <typename Word>
inline std::pair<Word, Word> CopyWordEnds(char* to, const char* from, size_t n) {
  Word first, last;
  std::memcpy(&first, from, sizeof(Word));
  std::memcpy(&last, from + n - sizeof(Word), sizeof(Word));
  std::memcpy(to, &first, sizeof(Word));
  std::memcpy(to + n - sizeof(Word), &last, sizeof(Word));
  return {first, last};
}

// Copies n <= 16 bytes.
inline void CopyShortBytes(char* to, const char* from, size_t n) {
  if (n >= 8) {
    CopyWordEnds<uint64_t>(to, from, n);
  } else if (n >= 4) {
    CopyWordEnds<uint32_t>(to, from, n);
  } else if (n > 0) {
    // The first, middle and last byte cover one to three.
    const char a = from[0], b = from[n / 2], c = from[n - 1];
    to[0] = a;
    to[n / 2] = b;
    to[n - 1] = c;
  }
}
