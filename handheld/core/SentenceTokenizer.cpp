/*
 * Splits one line of receiver text into tokens: the constructor cuts the text at its first 0 byte
 * and reads the first token, each NextToken moves start_ and scan_ past one token, and the text,
 * integer and real accessors read the span between them.
 */
#include "handheld/core/SentenceTokenizer.h"

#include "handheld/core/TextNumber.h"

namespace handheld {

namespace {

// Character classes on unsigned values with explicit ASCII ranges: bytes above 0x7F are no letters.
bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
// Each character class tests an explicit ASCII range, so a byte above 0x7F counts as no letter,
// digit or blank and becomes a one-character word.
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsRealChar(unsigned char c) {
  return IsDigit(c) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}
bool IsBlank(unsigned char c) { return c == ' ' || c == '\r' || c == '\n'; }

}  // namespace

SentenceTokenizer::SentenceTokenizer(std::string_view text) : text_(text.substr(0, text.find('\0'))) {
  NextToken();
}

TokenKind SentenceTokenizer::NextToken() {
  while (IsBlank(At(scan_))) ++scan_;
  start_ = scan_;
  unsigned char c = At(scan_);
  // At returns 0 past the text, so at the end nothing is consumed and every later call gives tkEnd
  // again.
  if (c == 0) {
    kind_ = tkEnd;
  } else if (IsLetter(c)) {
    while (IsLetter(At(scan_)) || IsDigit(At(scan_))) ++scan_;
    kind_ = tkWord;
  } else if (IsDigit(c)) {
    while (IsDigit(At(scan_))) ++scan_;
    kind_ = tkInteger;
    // "12.5" becomes one tkReal; "123" followed by a comma stays tkInteger.
    if (IsRealChar(At(scan_))) {
      while (IsRealChar(At(scan_))) ++scan_;
      kind_ = tkReal;
    }
  } else if (c == '-') {
    // A lone "-" is a one-character tkReal.
    ++scan_;
    while (IsRealChar(At(scan_))) ++scan_;
    kind_ = tkReal;
  } else {
    // Any other character, such as "$" or ",", is a one-character word.
    ++scan_;
    kind_ = tkWord;
  }
  return kind_;
}

bool SentenceTokenizer::TokenStartsWith(std::string_view prefix) const {
  if (kind_ != tkWord) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (At(start_ + i) != static_cast<unsigned char>(prefix[i])) return false;
  }
  return true;
}

std::string SentenceTokenizer::TokenText() const {
  size_t n = scan_ - start_;
  // Longer tokens are cut to kMaxTokenText characters before a number is read from them.
  if (n > kMaxTokenText) n = kMaxTokenText;
  return std::string(text_.substr(start_, n));
}

int32_t SentenceTokenizer::TokenAsInteger() const { return ReadInteger(TokenText()); }

double SentenceTokenizer::TokenAsReal() const { return ReadReal(TokenText()); }

}  // namespace handheld
