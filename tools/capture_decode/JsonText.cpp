#include "JsonText.h"

#include <array>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// How each byte goes into a JSON text: 0 as it is, 'u' as \u00XX, else \ and that letter.
constexpr std::array<char, 256> kEscape = [] {
  std::array<char, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = c < 0x20 || c >= 0x7F ? 'u' : 0;
  t['"'] = '"';
  t['\\'] = '\\';
  t['\n'] = 'n';
  t['\r'] = 'r';
  t['\t'] = 't';
  return t;
}();

// Copies `s` to `p` as it is, sixteen bytes at a time where the processor has 16-byte vectors
// (the last sixteen overlapping the ones before), else eight at a time; false when a byte of it
// may need escaping. The whole sentences of the development event pass here.
bool CopyPlain(char* p, std::string_view s) {
#if defined(__SSE2__)
  if (s.size() >= 16) {
    const __m128i blank = _mm_set1_epi8(' '), del = _mm_set1_epi8(0x7F), quote = _mm_set1_epi8('"'),
                  backslash = _mm_set1_epi8('\\');
    __m128i marks = _mm_setzero_si128();
    const auto take = [&](size_t at) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + at));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + at), x);
      // Signed: the bytes from 0x80 on count as below the blank.
      const __m128i odd = _mm_or_si128(_mm_cmplt_epi8(x, blank), _mm_cmpeq_epi8(x, del));
      marks = _mm_or_si128(marks, _mm_or_si128(odd, _mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, backslash))));
    };
    for (size_t at = 0; at + 16 < s.size(); at += 16) take(at);
    take(s.size() - 16);
    return _mm_movemask_epi8(marks) == 0;
  }
#endif
  uint64_t marks = 0;
  size_t i = 0;
  for (uint64_t x; i + 8 <= s.size(); i += 8) {
    std::memcpy(&x, s.data() + i, 8);
    std::memcpy(p + i, &x, 8);
    marks |= MaybeEscapedBytes(x);
  }
  char escapes = 0;
  for (; i < s.size(); ++i) {
    p[i] = s[i];
    escapes |= kEscape[static_cast<unsigned char>(s[i])];
  }
  return marks == 0 && escapes == 0;
}

// Writes `s` to `p` with every byte that needs it escaped; returns the end.
char* CopyEscaped(char* p, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    const char escape = kEscape[c];
    if (escape == 0) {
      *p++ = ch;
    } else if (escape != 'u') {
      *p++ = '\\';
      *p++ = escape;
    } else {
      const char code[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
      std::memcpy(p, code, sizeof code);
      p += sizeof code;
    }
  }
  return p;
}

}  // namespace

char* PutJsonTextAnyLength(char* p, std::string_view s) {
  *p++ = '"';
  p = CopyPlain(p, s) ? p + s.size() : CopyEscaped(p, s);
  *p++ = '"';
  return p;
}
