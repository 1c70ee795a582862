#pragma once
// JSON texts as the capture tool writes them: quoted, bytes outside printable ASCII as \u00XX of
// their Latin-1 code point, quote and backslash (and \n, \r, \t) with a backslash.
#include <cstddef>
#include <string_view>

// The room a text of `n` bytes may take: every byte escaped at worst, and the quotes.
constexpr size_t JsonTextRoom(size_t n) { return n * 6 + 2; }

// Writes `s` quoted and escaped at `p` (room for JsonTextRoom(s.size())); returns the end.
char* PutJsonText(char* p, std::string_view s);

// Writes the one-character text `c` quoted and escaped at `p` (room for JsonTextRoom(1)).
inline char* PutJsonChar(char* p, char c) { return PutJsonText(p, std::string_view(&c, 1)); }
