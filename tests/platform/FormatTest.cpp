/*
 * Tests Format, a printf-style formatter, against format strings with their arguments and expected
 * text; checks that it throws EConvertError for a missing or mistyped argument, an unknown
 * conversion or a trailing percent sign; and checks that Round sends halves to the even neighbour.
 */
#include "platform/Format.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* format;
  std::initializer_list<FormatArg> args;
  const char* expected;
};

TEST(Format, TheDesktopProgramsRules) {
  // A 0 flag pads with spaces: "%02d" of 5 gives " 5". A precision pads with zeros: "%.3d" of -5
  // gives "-005". Hex comes out in upper case, and a bare "%f" keeps two decimals.
  const Case cases[] = {
      {"%02d", {5}, " 5"},
      {"%0.2d", {5}, "05"},
      {"%2.2d", {5}, "05"},
      {"%.3d", {-5}, "-005"},
      {"%d", {-2147483647 - 1}, "-2147483648"},
      {"%u", {4000000000u}, "4000000000"},
      {"%x", {255}, "FF"},
      {"Unknow Message (0x%x)", {0xAB}, "Unknow Message (0xAB)"},
      {"%02X", {10}, " A"},
      {"%x", {-1}, "FFFFFFFF"},
      {"%3.5f", {46.498287177}, "46.49829"},
      {"%.1f", {-0.05}, "-0.1"},
      {"%02.0f", {7.5}, " 8"},
      {"%f", {1.0}, "1.00"},
      {"%e", {1234.5}, "1.23450000000000E+003"},
      {"%g", {1234.5}, "1234.5"},
      {"%n", {1234567.891}, "1,234,567.89"},
      {"%-4d|", {7}, "7   |"},
      {"%s\\%s", {"a", "b"}, "a\\b"},
      {"%.2s", {"abc"}, "ab"},
      {"v %d.%d.%d.%d", {1, 0, 0, 1}, "v 1.0.0.1"},
      {"%04d/%02d/%02d", {2026, 12, 16}, "2026/12/16"},
      {"100%%", {}, "100%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Format(c.format, c.args), c.expected) << c.format;
  }
}

TEST(Format, MissingOrWrongArgumentRaises) {
  EXPECT_THROW(Format("%d %d", {1}), EConvertError);
  EXPECT_THROW(Format("%d", {1.5}), EConvertError);
  EXPECT_THROW(Format("%s", {1}), EConvertError);
  EXPECT_THROW(Format("%q", {1}), EConvertError);
  EXPECT_THROW(Format("50%", {}), EConvertError);
}

TEST(Round, HalvesToEven) {
  // 2.5 gives 2 but 211.5 gives 212; -2.6, off the half, goes to the nearest, -3.
  const std::pair<double, int64_t> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0},
                                              {-1.5, -2}, {2.4999, 2}, {211.5, 212}, {-2.6, -3}};
  for (auto [in, out] : cases) EXPECT_EQ(Round(in), out) << in;
}

}  // namespace
