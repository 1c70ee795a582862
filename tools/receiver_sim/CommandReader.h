#pragma once
// Cuts the bytes a program writes to the receiver into commands: NMEA-input sentences
// ("$PSRF...*HH" and a line end) and SiRF binary frames. Bytes between commands are dropped, as a
// receiver drops them. Sentences longer than kMaxSentence without a line end and frames whose
// length cannot be a command are given up, so a stream of noise never fills memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ReceivedCommand {
  bool frame = false;          // SiRF binary frame, else NMEA sentence
  bool good = false;           // checksum (and for frames the end sequence) right
  std::vector<uint8_t> bytes;  // the frame, or the sentence text from "$" to the last character before its line end
};

class CommandReader {
 public:
  static constexpr size_t kMaxSentence = 256;
  static constexpr size_t kMaxFrame = 1031;  // payload of at most 1023 bytes

  std::vector<ReceivedCommand> Feed(const uint8_t* data, size_t size);
  void Clear() { buffer_.clear(); }

 private:
  std::vector<uint8_t> buffer_;
};

// True when `text` ("$...*HH") carries the right checksum; the digits may be in either case.
bool SentenceChecksumIsGood(const std::string& text);
