/*
 * Reads the format once from left to right, copying text and expanding each placeholder with the
 * next unused argument. The parser fills a Placeholder with the flag, width and precision, then a
 * switch on the type letter turns the argument into text with the digit, fixed, scientific,
 * general and thousands helpers. Pad applies the width last. Any malformed placeholder, missing
 * argument or argument of the wrong kind ends in Invalid, which throws, so no partial result is
 * returned. Arguments left over are ignored.
 */
#include "platform/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

struct Placeholder {
  bool left = false;
  int width = -1;
  int precision = -1;
  char type = 0;
};

// Width counts bytes. "%5s" of "ab" gives "   ab", and "%-5s" gives "ab   ". A longer text is
// never cut.
std::string Pad(std::string text, const Placeholder& placeholder) {
  if (placeholder.width > 0 && static_cast<int>(text.size()) < placeholder.width) {
    const std::string fill(static_cast<size_t>(placeholder.width) - text.size(), ' ');
    text = placeholder.left ? text + fill : fill + text;
  }
  return text;
}

// "%.3d" of 7 gives "007". The sign is added afterwards, so -7 gives "-007".
std::string ZeroExtend(std::string digits, int precision) {
  if (precision > 0 && static_cast<int>(digits.size()) < precision)
    digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
  return digits;
}

// to_chars writes lower-case hex digits; they are raised so that 255 gives "FF".
std::string UnsignedDigits(uint64_t v, int base) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v, base);
  std::string s(buf, res.ptr);
  for (char& c : s)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

[[noreturn]] void Invalid(std::string_view format) {
  throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

// u receives the magnitude. Negating in unsigned arithmetic covers INT64_MIN as well, whose
// magnitude 2^63 has no int64 form.
bool AsInteger(const FormatArg& arg, int64_t& s, uint64_t& u, bool& negative) {
  if (auto p = std::get_if<int64_t>(&arg.value())) {
    s = *p;
    negative = *p < 0;
    u = negative ? 0 - static_cast<uint64_t>(*p) : static_cast<uint64_t>(*p);
    return true;
  }
  if (auto p = std::get_if<uint64_t>(&arg.value())) {
    u = *p;
    s = static_cast<int64_t>(*p);
    negative = false;
    return true;
  }
  return false;
}

std::string Fixed(double v, int decimals) {
  char buf[512];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  if (res.ec != std::errc()) return "INF";
  return std::string(buf, res.ptr);
}

// Scientific with a signed exponent of at least three digits: "1.2345E+003".
std::string Scientific(double v, int significant) {
  char buf[128];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific,
                           significant > 1 ? significant - 1 : 0);
  std::string s(buf, res.ptr);
  auto e = s.find('e');
  if (e == std::string::npos) return s;
  std::string mantissa = s.substr(0, e);
  int exponent = std::atoi(s.c_str() + e + 1);
  std::string exp = std::to_string(std::abs(exponent));
  exp.insert(0, exp.size() < 3 ? 3 - exp.size() : 0, '0');
  return mantissa + "E" + (exponent < 0 ? "-" : "+") + exp;
}

std::string General(double v, int significant) {
  if (v == 0) return "0";
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(v))));
  // Switches to exponent form when the integer digits exceed the significant digits or the value
  // is below 1e-5. 1e20 with 15 gives "1.00000000000000E+020", trimmed to "1E+20".
  if (exponent >= significant || exponent < -5) {
    std::string s = Scientific(v, significant);
    auto e = s.find('E');
    std::string m = s.substr(0, e);
    if (m.find('.') != std::string::npos) {
      while (m.back() == '0') m.pop_back();
      if (m.back() == '.') m.pop_back();
    }
    std::string exp = s.substr(e + 2);
    while (exp.size() > 1 && exp[0] == '0') exp.erase(0, 1);
    return m + "E" + (s[e + 1] == '-' ? "-" : "+") + exp;
  }
  // Decimals are chosen so the total is `significant` digits: 1234.5 with 15 gets 11 decimals,
  // then the trailing zeros are stripped, giving "1234.5".
  std::string s = Fixed(v, std::max(0, significant - 1 - exponent));
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

std::string Thousands(const std::string& fixed) {
  size_t start = fixed[0] == '-' ? 1 : 0;
  size_t dot = fixed.find('.');
  size_t end = dot == std::string::npos ? fixed.size() : dot;
  std::string out = fixed.substr(0, start);
  // `left` counts the integer digits still to come, and a comma goes in whenever a multiple of
  // three remain: "-1234567.50" gives "-1,234,567.50".
  for (size_t i = start; i < end; ++i) {
    out += fixed[i];
    size_t left = end - i - 1;
    if (left > 0 && left % 3 == 0) out += ',';
  }
  return out + fixed.substr(end);
}

}  // namespace

std::string FormatList(std::string_view format, const FormatArg* args, size_t count) {
  std::string out;
  out.reserve(format.size() + 16);
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%') {
      out += c;
      continue;
    }
    // A lone '%' at the end of the format is invalid.
    if (++i >= format.size()) Invalid(format);
    if (format[i] == '%') {
      out += '%';
      continue;
    }
    Placeholder placeholder;
    if (format[i] == '-') {
      placeholder.left = true;
      ++i;
    }
    auto readNumber = [&](int& target) {
      // '*' takes the value from the next argument, which must be an integer, before the
      // placeholder's own argument is taken.
      if (i < format.size() && format[i] == '*') {
        if (next >= count) Invalid(format);
        int64_t s;
        uint64_t u;
        bool neg;
        if (!AsInteger(args[next++], s, u, neg)) Invalid(format);
        target = static_cast<int>(s);
        ++i;
        return;
      }
      // -1 means no number was written. More than 4096 is rejected.
      int v = -1;
      while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        v = (v < 0 ? 0 : v) * 10 + (format[i] - '0');
        if (v > 4096) Invalid(format);
        ++i;
      }
      target = v;
    };
    readNumber(placeholder.width);
    if (i < format.size() && format[i] == '.') {
      ++i;
      readNumber(placeholder.precision);
      // A '.' with no digits after it means precision 0.
      if (placeholder.precision < 0) placeholder.precision = 0;
    }
    if (i >= format.size()) Invalid(format);
    // Setting bit 0x20 turns an upper-case letter into its lower-case form, so "%D" acts as "%d".
    placeholder.type = static_cast<char>(format[i] | 0x20);  // type letters are case-insensitive
    if (next >= count) Invalid(format);
    const FormatArg& arg = args[next++];
    int64_t s = 0;
    uint64_t u = 0;
    bool negative = false;
    switch (placeholder.type) {
      case 'd':
      case 'u': {
        if (!AsInteger(arg, s, u, negative)) Invalid(format);
        if (placeholder.type == 'u' && negative) {
          u = static_cast<uint32_t>(s);  // the platform shows a negative 32-bit value as unsigned
          negative = false;
        }
        std::string digits = ZeroExtend(UnsignedDigits(u, 10), placeholder.precision);
        out += Pad(negative ? "-" + digits : digits, placeholder);
        break;
      }
      case 'x': {
        if (!AsInteger(arg, s, u, negative)) Invalid(format);
        // A negative value that fits in 32 bits is shown as its 32-bit two's complement, so -1
        // gives "FFFFFFFF". Anything lower is shown in 64 bits.
        uint64_t bits = negative && s >= INT32_MIN ? static_cast<uint32_t>(s) : u;
        if (negative && s < INT32_MIN) bits = static_cast<uint64_t>(s);
        out += Pad(ZeroExtend(UnsignedDigits(bits, 16), placeholder.precision), placeholder);
        break;
      }
      case 'e':
      case 'f':
      case 'g':
      case 'n': {
        auto p = std::get_if<double>(&arg.value());
        if (!p) Invalid(format);
        double v = *p;
        std::string text;
        if (std::isnan(v)) {
          text = "NAN";
        } else if (std::isinf(v)) {
          text = v > 0 ? "INF" : "-INF";
        } else if (placeholder.type == 'f') {
          // Decimals are capped at 18, and e and g are held between 1 and 18 significant digits.
          text = Fixed(v, placeholder.precision < 0 ? 2 : std::min(placeholder.precision, 18));
        } else if (placeholder.type == 'n') {
          text = Thousands(Fixed(v, placeholder.precision < 0 ? 2 : std::min(placeholder.precision, 18)));
        } else if (placeholder.type == 'e') {
          text = Scientific(v, placeholder.precision < 0 ? 15 : std::clamp(placeholder.precision, 1, 18));
        } else {
          text = General(v, placeholder.precision < 0 ? 15 : std::clamp(placeholder.precision, 1, 18));
        }
        out += Pad(text, placeholder);
        break;
      }
      case 's': {
        auto p = std::get_if<std::string>(&arg.value());
        if (!p) Invalid(format);
        std::string text = *p;
        // Precision on s cuts the text to at most that many bytes before padding.
        if (placeholder.precision >= 0 && static_cast<size_t>(placeholder.precision) < text.size())
          text.resize(static_cast<size_t>(placeholder.precision));
        out += Pad(text, placeholder);
        break;
      }
      default:
        Invalid(format);
    }
  }
  return out;
}

// Hands the initializer list's array and its length to FormatList.
std::string Format(std::string_view format, std::initializer_list<FormatArg> args) {
  return FormatList(format, args.begin(), args.size());
}

// nearbyint follows the current floating-point rounding mode; under the default mode halves go to
// the even neighbour, so 2.5 gives 2.
int64_t Round(double value) { return static_cast<int64_t>(std::nearbyint(value)); }
