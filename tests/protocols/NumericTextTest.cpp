/*
 * Checks the numeric text helpers in two layers. Character gates (IsHex, IsInteger, IsFloat)
 * accept or refuse a text by the characters it holds. Conversions (TextToInteger, TextToFloat,
 * HexTextToInteger) parse the whole text into a value. ReadInteger and ReadFloat join a gate and a
 * conversion into a three-way TNumberRead outcome, and they must leave the output variable
 * untouched unless the outcome is Converted.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "protocols/NumericText.h"

namespace {

// Compares bit patterns rather than values, so -0.0 and 0.0 differ; EXPECT_DOUBLE_EQ counts them
// equal and would let a lost sign through.
bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(NumericText, Gates) {
  // Each row gives one verdict per gate: "1e5" passes IsHex (1 and e are hex digits) and IsFloat
  // but not IsInteger, "1E5" passes IsHex only, and the empty text passes IsFloat alone.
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
  // One above INT32_MAX fails while INT32_MIN converts, so the range is checked per sign; a lone
  // sign, stacked signs, a sign inside the digits or a leading space all fail.
  const Case cases[] = {
      {"0", true, 0},          {"-12", true, -12},           {"+7", true, 7},
      {"0042", true, 42},      {"2147483647", true, 2147483647}, {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0}, {"1-2", false, 0},             {"++1", false, 0},
      {"+-1", false, 0},       {"-", false, 0},              {"", false, 0},
      {"1.0", false, 0},       {" 1", false, 0},
  };
  for (const Case& c : cases) {
    int32_t v = 0;
    // v is compared only on success, so what a failed conversion leaves in it is not part of this
    // contract.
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
  // These rows rule out parser extras: inf, nan, hex floats, an overflowing exponent and a comma
  // all fail, while a bare leading "." and a leading sign are taken.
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
  // Restores the C locale so later tests in the same process do not run with the changed
  // LC_NUMERIC.
  std::setlocale(LC_NUMERIC, "C");
}

// A field's gate and conversion in one: the gate refuses a text with a character no number of its
// kind holds; a text that passes and still is no number (or too large) fails.
TEST(NumericText, ReadGivesTheGatesAndTheConversionsOutcome) {
  using enum TNumberRead;
  const struct {
    const char* text;
    TNumberRead outcome;
    int32_t value;
  } integers[] = {
      {"42", Converted, 42},          {"+7", Converted, 7},       {"-0", Converted, 0},
      {"0042", Converted, 42},        {"-2147483648", Converted, INT32_MIN},
      {"2147483648", Failed, 0},      {"1-2", Failed, 0},         {"++", Failed, 0},
      {"-", Failed, 0},               {"1.0", Refused, 0},        {"", Refused, 0},
      {" 1", Refused, 0},
  };
  for (const auto& c : integers) {
    // v starts at 7 so the next check proves ReadInteger writes nothing when the outcome is
    // Refused or Failed.
    int32_t v = 7;
    EXPECT_EQ(ReadInteger(c.text, v), c.outcome) << '"' << c.text << '"';
    EXPECT_EQ(v, c.outcome == Converted ? c.value : 7) << '"' << c.text << '"';
  }
  const struct {
    const char* text;
    TNumberRead outcome;
    double value;
  } floats[] = {
      {"2503.1234", Converted, 2503.1234},
      {"-0", Converted, -0.0},  // the sign is kept
      {"+.5", Converted, 0.5},
      {"5.", Converted, 5.0},
      {"1e5", Converted, 100000.0},
      // 2^53 + 1 lies halfway between two doubles: the even one, 2^53.
      {"9007199254740993", Converted, 9007199254740992.0},
      {"00219.9816", Converted, 219.9816},
      {"1E5", Refused, 0},  // the gate takes the small "e" only
      {"1,5", Refused, 0},
      {"", Failed, 0},  // the gate lets an empty text pass
      {"1.2.3", Failed, 0},
      {"1e999", Failed, 0},
      {"e", Failed, 0},
  };
  for (const auto& c : floats) {
    double v = 7;
    EXPECT_EQ(ReadFloat(c.text, v), c.outcome) << '"' << c.text << '"';
    // SameDouble rather than EXPECT_DOUBLE_EQ, so the "-0" row passes only if the sign bit
    // survives and the untouched 7.0 is matched exactly.
    EXPECT_TRUE(SameDouble(v, c.outcome == Converted ? c.value : 7.0)) << '"' << c.text << "\" " << v;
  }
}

// Up to eight digits fit: "FFFFFFFF" gives 0xFFFFFFFF, the nine-digit "123456789" fails, and a "$"
// prefix, a sign or an empty text are refused.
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
