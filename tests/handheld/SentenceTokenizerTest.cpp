/*
 * Checks SentenceTokenizer against tables by collecting each token as a text and kind pair. The
 * tables pin down which bytes separate tokens, which count as letters or numbers, and that a 0
 * byte or the end of the text stops it. Further cases cover the end kind repeating, prefix tests
 * on word tokens, numeric values and the 254-character limit on a token.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "handheld/core/SentenceTokenizer.h"

using namespace handheld;

namespace {

// Reads the constructor's first token before any NextToken and stops before tkEnd, so tkEnd never
// appears in the list and empty text gives an empty one.
std::vector<std::pair<std::string, TokenKind>> AllTokens(const std::string& text) {
  std::vector<std::pair<std::string, TokenKind>> out;
  SentenceTokenizer t(text);
  while (t.CurrentKind() != tkEnd) {
    out.emplace_back(t.TokenText(), t.CurrentKind());
    t.NextToken();
  }
  return out;
}

}  // namespace

TEST(SentenceTokenizer, SplitsTextIntoKinds) {
  using Tokens = std::vector<std::pair<std::string, TokenKind>>;
  struct Case {
    std::string text;
    Tokens tokens;
  } cases[] = {
      {"$GPGGA,123519.000,4807.0380,N",
       {{"$", tkWord}, {"GPGGA", tkWord}, {",", tkWord}, {"123519.000", tkReal}, {",", tkWord},
        {"4807.0380", tkReal}, {",", tkWord}, {"N", tkWord}}},
      {"$ GPGGA,", {{"$", tkWord}, {"GPGGA", tkWord}, {",", tkWord}}},  // blank skipped
      {"12", {{"12", tkInteger}}},
      {"12.5 -5", {{"12.5", tkReal}, {"-5", tkReal}}},
      {"-A", {{"-", tkReal}, {"A", tkWord}}},
      {"1-2 1e", {{"1-2", tkReal}, {"1e", tkReal}}},
      {"A,", {{"A", tkWord}, {",", tkWord}}},
      {"_a1 b\r\n\tc", {{"_a1", tkWord}, {"b", tkWord}, {"\t", tkWord}, {"c", tkWord}}},  // tab is no blank
      {"\xC4x", {{"\xC4", tkWord}, {"x", tkWord}}},  // a byte above 0x7F is no letter
      {"AB\0CD", {{"AB", tkWord}}},                 // a 0 byte ends the text
      {"", {}},
  };
  // Streams the input text with a failure so the failing table row can be found.
  for (const auto& c : cases) EXPECT_EQ(AllTokens(c.text), c.tokens) << c.text;
}

TEST(SentenceTokenizer, EndRepeatsAfterTheLastToken) {
  SentenceTokenizer t("N  ");
  EXPECT_EQ(t.CurrentKind(), tkWord);
  // Trailing blanks yield no token, and NextToken returns the new kind, which stays tkEnd on every
  // later call.
  EXPECT_EQ(t.NextToken(), tkEnd);
  EXPECT_EQ(t.NextToken(), tkEnd);
  EXPECT_TRUE(t.IsKind(tkEnd));
}

// Only word tokens can match, so an empty prefix is true for "," but false for "123", and "12345"
// never matches even itself.
TEST(SentenceTokenizer, StartsWithComparesPastTheTokenEnd) {
  struct Case {
    const char* text;
    const char* prefix;
    bool expected;
  } cases[] = {
      {"GPGGAX,1", "GPGGA", true},   {"GPGG,1", "GPGGA", false}, {"GPGGA", "GPGGA", true},
      {"GPGG", "GPGGA", false},      {"123", "", false},         {",", "", true},
      {"12345", "12345", false},  // numbers are no words
  };
  for (const auto& c : cases) {
    SentenceTokenizer t(c.text);
    EXPECT_EQ(t.TokenStartsWith(c.prefix), c.expected) << c.text << " / " << c.prefix;
  }
}

TEST(SentenceTokenizer, NumberValuesAndLongTokens) {
  SentenceTokenizer t("123519.000,");
  // The fraction of a real token is dropped for the integer value; the comma token after it gives
  // 0 for both.
  EXPECT_EQ(t.TokenAsInteger(), 123519);
  EXPECT_DOUBLE_EQ(t.TokenAsReal(), 123519.0);
  t.NextToken();
  EXPECT_EQ(t.TokenAsInteger(), 0);
  EXPECT_EQ(t.TokenAsReal(), 0.0);

  std::string longWord(300, 'A');
  SentenceTokenizer w(longWord);
  // A 300-byte word comes back cut to its first 254 characters.
  EXPECT_EQ(w.TokenText(), std::string(254, 'A'));
}
