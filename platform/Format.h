#pragma once
// Text formatting with the desktop program's own rules, independent of the C locale:
//   % [-] [width] [.precision] type     with type d, u, x (upper-case digits), e, f, g, n, s
// A width is a minimum length padded with spaces ("%02d" of 5 gives " 5"); a precision on d, u or x
// is a minimum number of digits padded with zeros ("%.2d" of 5 gives "05"); on e, f, g, n it is the
// number of decimals (f, n; default 2) or significant digits (e, g; default 15); on s the most
// characters taken. "%%" is a percent sign. A placeholder without an argument, or an argument of the
// wrong kind, raises EConvertError.
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FormatArg {
 public:
  template <typename T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T>, int> = 0>
  FormatArg(T v) : value_(static_cast<int64_t>(v)) {}
  template <typename T, std::enable_if_t<std::is_integral_v<T> && std::is_unsigned_v<T> &&
                                             !std::is_same_v<T, bool>, int> = 0>
  FormatArg(T v) : value_(static_cast<uint64_t>(v)) {}
  FormatArg(bool v) : value_(static_cast<int64_t>(v)) {}
  FormatArg(double v) : value_(v) {}
  FormatArg(float v) : value_(static_cast<double>(v)) {}
  FormatArg(const char* v) : value_(std::string(v)) {}
  FormatArg(std::string_view v) : value_(std::string(v)) {}
  FormatArg(const std::string& v) : value_(v) {}

  const std::variant<int64_t, uint64_t, double, std::string>& value() const { return value_; }

 private:
  std::variant<int64_t, uint64_t, double, std::string> value_;
};

std::string Format(std::string_view format, std::initializer_list<FormatArg> args);

// Same, over a run-time list of arguments.
std::string FormatList(std::string_view format, const FormatArg* args, size_t count);

// Nearest integer, halves to the even neighbour (the desktop's rounding everywhere it rounds).
int64_t Round(double value);
