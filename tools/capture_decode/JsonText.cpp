#include "JsonText.h"

#include <array>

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

// Copies `s` to `p` as it is, eight bytes at a time; false when a byte of it may need escaping.
bool CopyPlain(char* p, std::string_view s) {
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
