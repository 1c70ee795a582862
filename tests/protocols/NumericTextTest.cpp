#include <gtest/gtest.h>

#include <cmath>

#include "protocols/NumericText.h"

namespace {

TEST(NumericText, Gates) {
  struct Case {
    const char* text;
    bool hex, integer, flt;
  };
  // The gates look at characters only, never at their order.
  const Case cases[] = {
      {"", false, false, true},     {"$3F", true, false, false}, {"3f", true, false, false},
      {"-12", true, true, true},    {"1.0", false, false, true}, {"1e5", true, false, true},
      {"1E5", true, false, false},  {"1-2", true, true, true},   {"++", true, true, true},
      {"1.2.3", false, false, true}, {"1,5", false, false, false}, {" 1", false, false, false},
      {"+5", true, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsHex(c.text), c.hex) << c.text;
    EXPECT_EQ(IsInteger(c.text), c.integer) << c.text;
    EXPECT_EQ(IsFloat(c.text), c.flt) << c.text;
  }
}

TEST(NumericText, IntegerConversion) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  };
  const Case cases[] = {
      {"0", true, 0},          {"-12", true, -12},           {"+7", true, 7},
      {"0042", true, 42},      {"2147483647", true, 2147483647}, {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0}, {"1-2", false, 0},             {"++1", false, 0},
      {"+-1", false, 0},       {"-", false, 0},              {"", false, 0},
      {"1.0", false, 0},       {" 1", false, 0},
  };
  for (const Case& c : cases) {
    int32_t v = 0;
    EXPECT_EQ(TextToInteger(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(NumericText, FloatConversionIgnoresTheLocale) {
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // where installed, "," would be the decimal point
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"2503.1234", true, 2503.1234}, {"-0.5", true, -0.5}, {"+1.5", true, 1.5},
      {"1e5", true, 1e5},             {".5", true, 0.5},    {"1.2.3", false, 0},
      {"e", false, 0},                {"1-2", false, 0},    {"1,5", false, 0},
      {"inf", false, 0},              {"nan", false, 0},    {"0x1p3", false, 0},
      {"1e999", false, 0},            {"", false, 0},
  };
  for (const Case& c : cases) {
    double v = 0;
    EXPECT_EQ(TextToFloat(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
  std::setlocale(LC_NUMERIC, "C");
}

TEST(NumericText, HexConversion) {
  uint32_t v = 0;
  EXPECT_TRUE(HexTextToInteger("5b", v));
  EXPECT_EQ(v, 0x5Bu);
  EXPECT_TRUE(HexTextToInteger("FFFFFFFF", v));
  EXPECT_EQ(v, 0xFFFFFFFFu);
  for (const char* bad : {"", "$3F", "+5", "-1", "123456789", "XY"}) {
    EXPECT_FALSE(HexTextToInteger(bad, v)) << bad;
  }
}

}  // namespace
