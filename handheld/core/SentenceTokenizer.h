#pragma once
// A small scanner over one line of receiver text: words, numbers and single characters. The NMEA
// parser uses it to read the "$" and the address of each sentence; the field values are split by the
// parser itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace handheld {

enum TokenKind : int32_t {
  tkEnd = 0,      // end of the text; nothing consumed, every later call gives tkEnd again
  tkWord = 1,     // letters, digits and "_" after a letter or "_", or any single other character
  tkInteger = 3,  // a run of decimal digits
  tkReal = 4,     // digits followed by ". e E + -" and more of those, or "-" followed by them
};

class SentenceTokenizer {
 public:
  // The tokenizer reads the caller's text in place, so the text must outlive it. A 0 byte ends the
  // text, as the end of a C string would. Reads the first token.
  explicit SentenceTokenizer(std::string_view text);
  virtual ~SentenceTokenizer() = default;

  TokenKind NextToken();
  TokenKind CurrentKind() const { return kind_; }
  bool IsKind(TokenKind kind) const { return static_cast<int8_t>(kind) == static_cast<int8_t>(kind_); }

  // True when the current token is a word and the text from its first character begins with
  // `prefix`; the comparison runs past the token's end, so "GPGGAX" starts with "GPGGA".
  bool TokenStartsWith(std::string_view prefix) const;

  // The current token's characters, at most kMaxTokenText of them.
  std::string TokenText() const;
  int32_t TokenAsInteger() const;
  double TokenAsReal() const;

  static constexpr size_t kMaxTokenText = 254;

 private:
  unsigned char At(size_t i) const { return i < text_.size() ? static_cast<unsigned char>(text_[i]) : 0; }

  std::string_view text_;
  size_t start_ = 0;  // first character of the current token
  size_t scan_ = 0;   // first character after it
  TokenKind kind_ = tkEnd;
};

}  // namespace handheld
