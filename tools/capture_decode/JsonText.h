#pragma once
// JSON texts as the capture tool writes them: quoted, bytes outside printable ASCII as \u00XX of
// their Latin-1 code point, quote and backslash (and \n, \r, \t) with a backslash. Most texts are
// record fields of a few characters, plain: those are copied inline in a handful of instructions;
// the rest goes out of line.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/ShortBytes.h"

// The room a text of `n` bytes may take: every byte escaped at worst, and the quotes.
constexpr size_t JsonTextRoom(size_t n) { return n * 6 + 2; }

// The high bit of each of the bytes in `x` (eight or four) that may need escaping (a control byte,
// a byte from 0x7F on, a quote or a backslash): a plain byte may be marked too, one to escape never
// is missed.
template <typename Word>
constexpr Word MaybeEscapedBytes(Word x) {
  constexpr Word kOnes = static_cast<Word>(0x0101010101010101), kHigh = static_cast<Word>(0x8080808080808080);
  const Word control = (x - kOnes * 0x20) & ~x;
  const Word high = (x + kOnes) | x;  // 0x7F and up
  const Word quote = x ^ (kOnes * '"'), backslash = x ^ (kOnes * '\\');
  const Word isQuote = (quote - kOnes) & ~quote, isBackslash = (backslash - kOnes) & ~backslash;
  return (control | high | isQuote | isBackslash) & kHigh;
}

// Writes `s` quoted and escaped at `p` (room for JsonTextRoom(s.size())); returns the end.
char* PutJsonTextAnyLength(char* p, std::string_view s);

namespace json_text_detail {

// Copies a text of at most 16 bytes; false when a byte of it may need escaping.
inline bool CopyShortPlain(char* p, std::string_view s) {
  const size_t n = s.size();
  if (n >= 8) {
    const auto [first, last] = CopyWordEnds<uint64_t>(p, s.data(), n);
    return (MaybeEscapedBytes(first) | MaybeEscapedBytes(last)) == 0;
  }
  if (n >= 4) {
    const auto [first, last] = CopyWordEnds<uint32_t>(p, s.data(), n);
    return (MaybeEscapedBytes(first) | MaybeEscapedBytes(last)) == 0;
  }
  if (n == 0) return true;
  // The first, middle and last byte cover a text of one to three; a blank fills the fourth.
  const auto a = static_cast<unsigned char>(s[0]), b = static_cast<unsigned char>(s[n / 2]),
             c = static_cast<unsigned char>(s[n - 1]);
  p[0] = static_cast<char>(a);
  p[n / 2] = static_cast<char>(b);
  p[n - 1] = static_cast<char>(c);
  return MaybeEscapedBytes<uint32_t>(a | b << 8 | c << 16 | uint32_t{' '} << 24) == 0;
}

}  // namespace json_text_detail

// Writes the one-character text `c` quoted and escaped at `p` (room for JsonTextRoom(1)).
inline char* PutJsonChar(char* p, char c) {
  if (static_cast<unsigned char>(c - 0x20) < 0x5F && c != '"' && c != '\\') {
    p[0] = '"';
    p[1] = c;
    p[2] = '"';
    return p + 3;
  }
  return PutJsonTextAnyLength(p, std::string_view(&c, 1));
}

// Writes `s` quoted and escaped at `p` (room for JsonTextRoom(s.size())); returns the end.
inline char* PutJsonText(char* p, std::string_view s) {
  if (s.size() <= 16) {
    *p = '"';
    if (json_text_detail::CopyShortPlain(p + 1, s)) {
      p[s.size() + 1] = '"';
      return p + s.size() + 2;
    }
  }
  return PutJsonTextAnyLength(p, s);
}
