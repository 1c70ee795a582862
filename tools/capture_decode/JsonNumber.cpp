#include "JsonNumber.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr int kMaxFraction = 9;               // more fractional digits go the general way
constexpr uint64_t kMaxDigits = 1000000000000000;  // 15 digits: one decimal per double at most

// The decimal m / 10^k with the fewest fractional digits k that reads back as `a` (positive,
// below 10^15), or false when that needs more than kMaxFraction digits or 15 in all.
// With 15 digits or fewer, decimals one unit apart are several doubles apart: when such a decimal
// reads back as `a`, a * 10^k lies within a few parts in 10^16 of it (both the decimal's reading
// and the product round once), so the product rounded to an integer is that decimal, and products
// farther from an integer are passed over without a division. The division (both operands exact,
// one rounding) then gives the double the decimal reads back as.
bool FewestFractionDigits(double a, uint64_t& m, int& k) {
  for (k = 0; k <= kMaxFraction; ++k) {
    const double scaled = a * kPowers[k];
    if (!(scaled < static_cast<double>(kMaxDigits))) return false;
    const auto rounded = static_cast<uint64_t>(scaled + 0.5);  // exact: scaled is below 2^50
    const double nearest = static_cast<double>(rounded);
    if (std::fabs(scaled - nearest) <= scaled * 4.5e-16 && nearest / kPowers[k] == a) {
      m = rounded;
      return true;
    }
  }
  return false;
}

// The plain (fixed) form of the shortest decimal, when std::to_chars would choose it: the plain
// and the exponent form carry the same significant digits, and the plain one is taken unless it
// is longer. Null when the value needs the general way.
char* WriteShortFixed(char* p, double v) {
  const double a = std::fabs(v);
  uint64_t m = 0;
  int k = 0;
  if (!(a > 0) || !FewestFractionDigits(a, m, k)) return nullptr;
  char digits[20];
  char* const end = digits + sizeof digits;
  char* first = end;
  for (uint64_t t = m; t != 0; t /= 10) *--first = static_cast<char>('0' + t % 10);
  const int n = static_cast<int>(end - first);
  int significant = n;  // m has no trailing zero when k > 0: k - 1 digits would have done
  if (k == 0) {
    while (end[-1 - (n - significant)] == '0') --significant;
  }
  const int exponent = n - 1 - k;
  const int absExponent = exponent < 0 ? -exponent : exponent;
  const int scientificLength = significant + (significant > 1 ? 1 : 0) + 2 + (absExponent >= 100 ? 3 : 2);
  const int fixedLength = (n > k ? n - k : 1) + (k > 0 ? 1 + k : 0);
  if (fixedLength > scientificLength) return nullptr;
  if (v < 0) *p++ = '-';
  if (n > k) {
    std::memcpy(p, first, static_cast<size_t>(n - k));
    p += n - k;
  } else {
    *p++ = '0';
  }
  if (k > 0) {
    *p++ = '.';
    for (int zeros = k - n; zeros > 0; --zeros) *p++ = '0';
    const int fractionDigits = n > k ? k : n;
    std::memcpy(p, end - fractionDigits, static_cast<size_t>(fractionDigits));
    p += fractionDigits;
  }
  return p;
}

// The nine digits of `f` (below 10^9) at `p`, without the zeros at the end (f is not 0).
char* PutFractionDigits(char* p, uint32_t f) {
  const uint32_t high = f / 100000, low = f % 100000;
  std::memcpy(p, kPairs + 2 * (high / 100), 2);
  std::memcpy(p + 2, kPairs + 2 * (high % 100), 2);
  std::memcpy(p + 4, kPairs + 2 * (low / 1000), 2);
  std::memcpy(p + 6, kPairs + 2 * (low / 10 % 100), 2);
  p[8] = static_cast<char>('0' + low % 10);
  p += 9;
  while (p[-1] == '0') --p;
  return p;
}

// The usual case of a measured value, 0.001 <= |v| < 10^6 with a fraction of at most nine digits,
// in one step; null for any other value. Below 10^6, a * 10^9 is below 2^53 and lies within 0.25
// of every decimal of at most nine fractional digits that reads back as a (each within half an
// ulp of a), so there is at most one such decimal and the product rounded to an integer is it. The
// division (both operands exact, one rounding) tells whether it reads back. With a fraction, the
// plain form is never longer than the exponent form from 0.001 on, and neither is it for a whole
// number below 10^4 (at most three zeros at its end), so the plain form is the one to write.
char* WriteFixedNine(char* p, double v) {
  const double a = std::fabs(v);
  if (!(a >= 1e-3 && a < 1e6)) return nullptr;
  const auto nanos = static_cast<uint64_t>(a * 1e9 + 0.5);  // a * 10^9 + 0.5 is exact here
  if (static_cast<double>(nanos) / 1e9 != a) return nullptr;
  const auto fraction = static_cast<uint32_t>(nanos % 1000000000);
  const uint64_t whole = nanos / 1000000000;
  if (fraction == 0 && whole >= 10000) return nullptr;
  if (v < 0) *p++ = '-';
  if (whole < 100) {
    // One or two digits, the most common.
    std::memcpy(p, kPairs + 2 * whole + (whole < 10), 2);
    p += whole < 10 ? 1 : 2;
  } else {
    p = std::to_chars(p, p + kMaxJsonNumber, whole).ptr;
  }
  if (fraction == 0) return p;
  *p++ = '.';
  return PutFractionDigits(p, fraction);
}

}  // namespace

char* WriteJsonUnsigned(char* p, uint64_t v) {
  if (v < 10) {
    *p = static_cast<char>('0' + v);
    return p + 1;
  }
  if (v < 100) {
    std::memcpy(p, kPairs + 2 * v, 2);
    return p + 2;
  }
  return std::to_chars(p, p + kMaxJsonNumber, v).ptr;
}

char* WriteJsonInteger(char* p, int64_t v) {
  if (v >= 0) return WriteJsonUnsigned(p, static_cast<uint64_t>(v));
  return std::to_chars(p, p + kMaxJsonNumber, v).ptr;
}

char* WriteJsonDouble(char* p, double v) {
  if (!std::isfinite(v)) {
    std::memcpy(p, "null", 4);
    return p + 4;
  }
  if (v == 0 && !std::signbit(v)) {
    *p = '0';
    return p + 1;
  }
  if (char* end = WriteFixedNine(p, v)) return end;
  if (char* end = WriteShortFixed(p, v)) return end;
  return std::to_chars(p, p + kMaxJsonNumber, v).ptr;
}
