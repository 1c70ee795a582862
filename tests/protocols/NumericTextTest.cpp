#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "protocols/NumericText.h"

namespace {

// The conversions as std::from_chars alone gives them: a "+" in front allowed, nothing but the
// characters of a decimal number, the whole text read.
bool FromCharsInteger(std::string_view text, int32_t& value) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) return false;
  }
  if (text.size() > 1 && text[0] == '-' && text[1] == '-') return false;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && res.ec == std::errc() && res.ptr == text.data() + text.size();
}

bool FromCharsFloat(std::string_view text, double& value) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) return false;
  }
  if (text.empty() || text.find_first_not_of("-.eE0123456789") != std::string_view::npos) return false;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  return res.ec == std::errc() && res.ptr == text.data() + text.size();
}

TNumberRead GatedFromChars(bool passes, bool converts) {
  return !passes ? TNumberRead::Refused : converts ? TNumberRead::Converted : TNumberRead::Failed;
}

bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every conversion, and each gate with its conversion, against std::from_chars for one text.
void ExpectAsFromChars(const std::string& text) {
  int32_t integer = 7, expectedInteger = 7;
  const bool integerOk = FromCharsInteger(text, expectedInteger);
  ASSERT_EQ(TextToInteger(text, integer), integerOk) << '"' << text << '"';
  if (integerOk) {
    ASSERT_EQ(integer, expectedInteger) << '"' << text << '"';
  }
  integer = 7;
  ASSERT_EQ(ReadInteger(text, integer), GatedFromChars(IsInteger(text), integerOk)) << '"' << text << '"';
  if (integerOk && IsInteger(text)) {
    ASSERT_EQ(integer, expectedInteger) << '"' << text << '"';
  }

  double number = 7, expectedNumber = 7;
  const bool floatOk = FromCharsFloat(text, expectedNumber);
  ASSERT_EQ(TextToFloat(text, number), floatOk) << '"' << text << '"';
  if (floatOk) {
    ASSERT_TRUE(SameDouble(number, expectedNumber)) << '"' << text << "\" " << number;
  }
  number = 7;
  ASSERT_EQ(ReadFloat(text, number), GatedFromChars(IsFloat(text), floatOk)) << '"' << text << '"';
  if (floatOk && IsFloat(text)) {
    ASSERT_TRUE(SameDouble(number, expectedNumber)) << '"' << text << '"';
  }
}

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

// The conversions read the plain decimals receivers send in one pass of their own and leave every
// other text to std::from_chars: both ways must give the same outcome and the same bits.
TEST(NumericText, ConversionsAgreeWithFromChars) {
  const char* const table[] = {
      "", "+", "-", ".", "+.", "-.", "5.", ".5", "-.5", "+.5", "5.e1", "0", "-0", "+0", "-0.0",
      "00", "0.000", "-0.00", "00219.9816", "4854.2575", "185244.000", "1-2", "++1", "+-1", "-+1",
      "--1", "1.2.3", "1..2", "e", "1e", "1e5", "1E5", "1e-5", "1e+5", "-1e5", "1.5e3", "e5", ".e5",
      "999999999", "-999999999", "1000000000", "-1000000000", "2147483647", "-2147483648",
      "2147483648", "-2147483649", "0000000000000000000000000000042", "9007199254740992",
      "9007199254740993", "9007199254740994", "-9007199254740993", "900719925474099.3",
      "9999999999999999999", "99999999999999999999", "18446744073709551616",
      "0.1234567890123456789", "0.0000000000000000000001", "0.00000000000000000000001",
      "123456789012345678.9", "1234567890123456789.0", "3.141592653589793238462643383279",
      "1,5", " 1", "1 ", "inf", "nan", "0x10", "1e999", "-1e999", "1e-999", "4.9e-324", "2e-324",
  };
  for (const char* text : table) ASSERT_NO_FATAL_FAILURE(ExpectAsFromChars(text));

  // Texts of the same characters in every order, and numbers of every length around the limits
  // of the direct reading (nine digits of an integer, 2^53 and 10^22 of a float, 19 digits).
  std::mt19937_64 random(20240917);
  const std::string_view anyOrder = "0123456789+-.eE ,x";
  for (int i = 0; i < 300000; ++i) {
    std::string text;
    const size_t length = random() % 8;
    for (size_t n = 0; n < length; ++n) text += anyOrder[random() % anyOrder.size()];
    ASSERT_NO_FATAL_FAILURE(ExpectAsFromChars(text));
  }
  for (int i = 0; i < 300000; ++i) {
    std::string text;
    switch (random() % 4) {
      case 0: text += '-'; break;
      case 1: text += '+'; break;
      default: break;
    }
    const size_t whole = random() % 22, fraction = random() % 26;
    // Leading zeros often, as in "00219.9816".
    const bool zeros = random() % 3 == 0;
    for (size_t n = 0; n < whole; ++n) text += zeros && n < 3 ? '0' : static_cast<char>('0' + random() % 10);
    if (random() % 4 != 0) {
      text += '.';
      for (size_t n = 0; n < fraction; ++n) text += static_cast<char>('0' + random() % 10);
    }
    if (random() % 16 == 0) {
      text += 'e';
      text += std::to_string(static_cast<int>(random() % 40) - 20);
    }
    ASSERT_NO_FATAL_FAILURE(ExpectAsFromChars(text));
  }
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
