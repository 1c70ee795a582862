/*
 * Formats numbers and bytes as text for display: fixed-point and integer texts zero-padded after
 * the sign, integers space-padded, upper-case hex, and Latin-1 bytes as UTF-8.
 */
#include "handheld/core/DisplayText.h"

#include <charconv>
#include <cmath>

namespace handheld {
namespace {

// The width counts the minus sign, so -5 at width 3 becomes "05" and then "-05"; longer texts are
// never cut.
std::string PadZero(std::string digits, bool negative, int width) {
  const int have = static_cast<int>(digits.size()) + (negative ? 1 : 0);
  if (have < width) digits.insert(0, static_cast<size_t>(width - have), '0');
  if (negative) digits.insert(0, 1, '-');
  return digits;
}

}  // namespace

std::string FixedText(double value, int decimals, int width) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[400];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                       std::chars_format::fixed, decimals);
  if (ec != std::errc()) return "?";
  // The magnitude is formatted and the sign added afterwards, so zero padding goes between them;
  // -0.0 shows no sign, while -0.04 at one decimal shows "-0.0".
  return PadZero(std::string(buffer, end), std::signbit(value) && value != 0.0, width);
}

std::string IntText(int64_t value, int width) {
  // Negating in unsigned arithmetic keeps the smallest int64_t from overflowing.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  return PadZero(std::to_string(magnitude), value < 0, width);
}

std::string IntTextBlank(int64_t value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
  return text;
}

std::string HexText(uint32_t value, int width) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  // The do-while gives zero its single digit, "0".
  do {
    text.insert(text.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<size_t>(width) - text.size(), '0');
  return text;
}

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back(static_cast<char>(0xC0 | c >> 6));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace handheld
