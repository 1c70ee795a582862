#pragma once
// Numbers read from receiver text the way the C library's text-to-number conversions read them
// (leading blanks, optional sign, the longest number that fits, 0 when there is none), but without
// the C locale: the program runs under Qt, which switches the C library to the user's locale, and a
// German locale would read "4807.038" as 4807.
#include <cstdint>
#include <string_view>

namespace handheld {

// Leading blanks, an optional sign and decimal digits. Values beyond 32 bits saturate, so a hostile
// digit string has a defined result; callers keep the low 8 or 16 bits where their field is smaller.
int32_t ReadInteger(std::string_view text);

// Leading blanks, an optional sign, digits with an optional "." and an optional exponent. A value
// beyond the double range reads as 0, like an unreadable one.
double ReadReal(std::string_view text);

}  // namespace handheld
