#pragma once
// Character-set gates for numeric texts, and the locale-independent conversions that follow them.
//
// The gates look at single characters only, never at their order or number: "1-2", "++" or "1.2.3"
// pass. A caller that converts a text after its gate must therefore still expect the conversion to
// fail; the converters below say so by returning false.
#include <cstdint>
#include <string_view>

// Not empty, and every character one of "$", "+", "-", 0-9, A-F, a-f.
bool IsHex(std::string_view Text);

// Not empty, and every character one of "+", "-", 0-9.
bool IsInteger(std::string_view Text);

// Every character one of "+", "-", ".", 0-9 and the small letter "e"; an empty text passes.
bool IsFloat(std::string_view Text);

// A whole text as a 32-bit signed decimal number: an optional sign ("+" or "-") and digits, nothing
// else. False for anything else and for numbers out of range. Independent of the C locale.
bool TextToInteger(std::string_view Text, int32_t& Value);

// A whole text as a 64-bit float with "." as the decimal point and an optional exponent, whatever
// the user's locale; an optional leading sign. False when the text is not such a number or out of
// range.
bool TextToFloat(std::string_view Text, double& Value);

// A field's gate and conversion in one: Refused when the text fails the gate (IsInteger, IsFloat),
// Failed when it passes the gate but does not convert (TextToInteger, TextToFloat), Converted with
// the value stored otherwise: the gate followed by the conversion.
enum class TNumberRead { Converted, Refused, Failed };
TNumberRead ReadInteger(std::string_view Text, int32_t& Value);
TNumberRead ReadFloat(std::string_view Text, double& Value);

// A whole text of 1 to 8 hexadecimal digits (either case) as an unsigned number; no sign or prefix.
bool HexTextToInteger(std::string_view Text, uint32_t& Value);
