#include "JsonText.h"

#include <array>
#include <cstring>

namespace {

// The bytes that stand in a JSON text as they are: printable ASCII other than the quote and
// backslash.
constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x7F; ++c) plain[c] = c != '"' && c != '\\';
  return plain;
}();

// The escape of a byte that is not plain.
char* PutEscaped(char* p, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  *p++ = '\\';
  switch (c) {
    case '"': *p++ = '"'; break;
    case '\\': *p++ = '\\'; break;
    case '\n': *p++ = 'n'; break;
    case '\r': *p++ = 'r'; break;
    case '\t': *p++ = 't'; break;
    default:
      *p++ = 'u';
      *p++ = '0';
      *p++ = '0';
      *p++ = kHex[c >> 4];
      *p++ = kHex[c & 15];
  }
  return p;
}

}  // namespace

// The texts are mostly plain (sentences, numbers, names): each run of plain bytes goes in one copy.
char* PutJsonText(char* p, std::string_view s) {
  *p++ = '"';
  const char* at = s.data();
  const char* const end = at + s.size();
  while (at != end) {
    const char* run = at;
    while (run != end && kPlain[static_cast<unsigned char>(*run)]) ++run;
    std::memcpy(p, at, static_cast<size_t>(run - at));
    p += run - at;
    if (run == end) break;
    p = PutEscaped(p, static_cast<unsigned char>(*run));
    at = run + 1;
  }
  *p++ = '"';
  return p;
}
