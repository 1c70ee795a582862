#include "protocols/NumericText.h"

#include <charconv>
#include <iterator>
#include <system_error>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Numbers in the one shape receivers send (an optional sign, digits, and optionally "." and more
// digits) are read directly, in one pass; anything else goes to the general conversion below.

// The sign, if any: true for "-". `at` moves past it.
bool ReadSign(std::string_view text, size_t& at) {
  if (text.empty() || (text[0] != '-' && text[0] != '+')) return false;
  at = 1;
  return text[0] == '-';
}

// Up to nine digits, which no int32 range check needs.
bool PlainInteger(std::string_view text, int32_t& value) {
  size_t at = 0;
  const bool negative = ReadSign(text, at);
  if (text.size() == at || text.size() - at > 9) return false;
  uint32_t v = 0;
  for (; at < text.size(); ++at) {
    const uint32_t digit = static_cast<unsigned char>(text[at]) - uint32_t{'0'};
    if (digit > 9) return false;
    v = v * 10 + digit;
  }
  value = negative ? -static_cast<int32_t>(v) : static_cast<int32_t>(v);
  return true;
}

// Digits on both sides of a point (if there is one), and a mantissa and power of ten that are both
// exact doubles: their quotient is rounded once, to the double nearest the decimal, which is what
// the general conversion gives.
bool PlainFloat(std::string_view text, double& value) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  size_t at = 0;
  const bool negative = ReadSign(text, at);
  const size_t n = text.size(), first = at;
  size_t point = n;
  uint64_t m = 0;  // may overflow with more than 19 digits, which are refused below
  for (; at < n; ++at) {
    const uint32_t digit = static_cast<unsigned char>(text[at]) - uint32_t{'0'};
    if (digit <= 9) {
      m = m * 10 + digit;
    } else if (text[at] == '.' && point == n) {
      point = at;
    } else {
      return false;
    }
  }
  const size_t fraction = point == n ? 0 : n - 1 - point;
  if (n == first || (point != n && (point == first || fraction == 0))) return false;
  const size_t digits = n - first - (point != n ? 1 : 0);
  if (digits > 19 || m > (uint64_t{1} << 53) || fraction >= std::size(kPowers)) return false;
  const double v = static_cast<double>(m) / kPowers[fraction];
  value = negative ? -v : v;
  return true;
}

// std::from_chars takes a minus sign but no plus sign; the texts we are given may carry either.
bool StripPlus(std::string_view& text) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) return false;
  }
  return true;
}

// Any text std::from_chars takes as a whole, with a "+" allowed in front.
bool GeneralInteger(std::string_view Text, int32_t& Value) {
  if (!StripPlus(Text) || Text.empty()) return false;
  if (Text.front() == '-' && Text.size() > 1 && Text[1] == '-') return false;
  int32_t v = 0;
  const auto res = std::from_chars(Text.data(), Text.data() + Text.size(), v, 10);
  if (res.ec != std::errc() || res.ptr != Text.data() + Text.size()) return false;
  Value = v;
  return true;
}

// Any decimal float std::from_chars takes as a whole, with a "+" allowed in front.
bool GeneralFloat(std::string_view Text, double& Value) {
  if (!StripPlus(Text) || Text.empty()) return false;
  // from_chars would also read "inf", "nan" and hexadecimal floats; none of them is a number here.
  for (char c : Text)
    if (!(c == '-' || c == '.' || c == 'e' || c == 'E' || IsDigit(c))) return false;
  double v = 0;
  const auto res =
      std::from_chars(Text.data(), Text.data() + Text.size(), v, std::chars_format::general);
  if (res.ec != std::errc() || res.ptr != Text.data() + Text.size()) return false;
  Value = v;
  return true;
}

}  // namespace

bool IsHex(std::string_view Text) {
  if (Text.empty()) return false;
  for (char c : Text) {
    const bool ok = c == '$' || c == '+' || c == '-' || IsDigit(c) || (c >= 'A' && c <= 'F') ||
                    (c >= 'a' && c <= 'f');
    if (!ok) return false;
  }
  return true;
}

bool IsInteger(std::string_view Text) {
  if (Text.empty()) return false;
  for (char c : Text)
    if (!(c == '+' || c == '-' || IsDigit(c))) return false;
  return true;
}

bool IsFloat(std::string_view Text) {
  for (char c : Text)
    if (!(c == '+' || c == '-' || c == '.' || c == 'e' || IsDigit(c))) return false;
  return true;
}

bool TextToInteger(std::string_view Text, int32_t& Value) {
  return PlainInteger(Text, Value) || GeneralInteger(Text, Value);
}

bool TextToFloat(std::string_view Text, double& Value) {
  return PlainFloat(Text, Value) || GeneralFloat(Text, Value);
}

// A plain number passes its gate: only the other texts need the gate's look.
TNumberRead ReadInteger(std::string_view Text, int32_t& Value) {
  if (PlainInteger(Text, Value)) return TNumberRead::Converted;
  if (!IsInteger(Text)) return TNumberRead::Refused;
  return GeneralInteger(Text, Value) ? TNumberRead::Converted : TNumberRead::Failed;
}

TNumberRead ReadFloat(std::string_view Text, double& Value) {
  if (PlainFloat(Text, Value)) return TNumberRead::Converted;
  if (!IsFloat(Text)) return TNumberRead::Refused;
  return GeneralFloat(Text, Value) ? TNumberRead::Converted : TNumberRead::Failed;
}

bool HexTextToInteger(std::string_view Text, uint32_t& Value) {
  if (Text.empty() || Text.size() > 8) return false;
  uint32_t v = 0;
  for (char c : Text) {
    uint32_t d;
    if (IsDigit(c))
      d = static_cast<uint32_t>(c - '0');
    else if (c >= 'A' && c <= 'F')
      d = static_cast<uint32_t>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f')
      d = static_cast<uint32_t>(c - 'a' + 10);
    else
      return false;
    v = v << 4 | d;
  }
  Value = v;
  return true;
}
