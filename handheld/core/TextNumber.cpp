#include "handheld/core/TextNumber.h"

#include <charconv>

namespace handheld {

namespace {

// The C library's blank characters; explicit, so that bytes above 0x7F are never classified
// through a signed char.
bool IsCBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view SkipBlanks(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsCBlank(text[i])) ++i;
  return text.substr(i);
}

}  // namespace

int32_t ReadInteger(std::string_view text) {
  text = SkipBlanks(text);
  bool negative = false;
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value <= INT32_MAX) value = value * 10 + (text[i] - '0');
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

double ReadReal(std::string_view text) {
  text = SkipBlanks(text);
  // from_chars takes a leading "-" but not a "+"; "+-1" is no number for the C library either.
  if (!text.empty() && text[0] == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text[0] == '-') return 0.0;
  }
  double value = 0.0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (res.ec != std::errc()) return 0.0;
  return value;
}

}  // namespace handheld
