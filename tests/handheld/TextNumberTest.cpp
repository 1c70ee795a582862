/*
 * Checks that ReadInteger and ReadReal read the number at the start of a text: leading spaces and
 * one sign are taken, trailing characters are ignored, no digits give zero, and out-of-range
 * integers clamp to INT32_MIN or INT32_MAX.
 */
#include <gtest/gtest.h>

#include <string>

#include "handheld/core/TextNumber.h"

using namespace handheld;

TEST(TextNumber, ReadsTheLeadingNumberLikeTheCLibrary) {
  struct Case {
    std::string text;
    int32_t integer;
    double real;
  } cases[] = {
      {"4807.038", 4807, 4807.038}, {"  -12.5x", -12, -12.5}, {"+7", 7, 7.0},
      {"", 0, 0.0},                 {"N", 0, 0.0},            {"1e3", 1, 1000.0},
      {"1e", 1, 1.0},               {".5", 0, 0.5},           {"+-1", 0, 0.0},
      {"99999999999999999999", INT32_MAX, 1e20}, {"-99999999999", INT32_MIN, -99999999999.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadInteger(c.text), c.integer) << c.text;
    // An exponent with no digits, as in "1e", is left unread, so the result is 1.0.
    EXPECT_DOUBLE_EQ(ReadReal(c.text), c.real) << c.text;
  }
}
