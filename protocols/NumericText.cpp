#include "protocols/NumericText.h"

#include <charconv>
#include <system_error>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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

bool TextToInteger(std::string_view Text, int32_t& Value) { return GeneralInteger(Text, Value); }

bool TextToFloat(std::string_view Text, double& Value) { return GeneralFloat(Text, Value); }

TNumberRead ReadInteger(std::string_view Text, int32_t& Value) {
  if (!IsInteger(Text)) return TNumberRead::Refused;
  return GeneralInteger(Text, Value) ? TNumberRead::Converted : TNumberRead::Failed;
}

TNumberRead ReadFloat(std::string_view Text, double& Value) {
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
