#pragma once
// Number texts of the views, with the C formatting rules the handheld program uses ("%02d" gives
// "05"), made without the C library's locale: the window runs under Qt, which switches the C
// library to the user's locale, where "%.5f" could write a decimal comma.
#include <cstdint>
#include <string>
#include <string_view>

namespace handheld {

// "%0<width>.<decimals>f": rounded as printf does, zero-padded to at least width characters
// (after the sign). Not-a-number and infinities read "nan" and "inf".
std::string FixedText(double value, int decimals, int width = 0);
// "%0<width>d".
std::string IntText(int64_t value, int width = 0);
// "%<width>d": padded with blanks.
std::string IntTextBlank(int64_t value, int width);
// "%0<width>X" (upper-case digits).
std::string HexText(uint32_t value, int width);
// The 8-bit text of a received line as UTF-8 (each byte one character, as Latin-1).
std::string Latin1ToUtf8(std::string_view bytes);

}  // namespace handheld
