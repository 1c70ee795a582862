/*
 * Keeps the bytes not yet cut into commands in buffer_ across Feed calls: each call appends the
 * new bytes, scans from the front, returns every command completed and erases what it consumed, so
 * an unfinished sentence or frame stays at the front for the next call.
 */
#include "tools/receiver_sim/CommandReader.h"

#include "protocols/NMEAChecksum.h"
#include "protocols/SiRFFrame.h"

namespace {

// -1 marks a character that is no hex digit.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// The last '*' must be followed by exactly two characters, both hex digits; the checksum covers
// the text between '$' and '*', without either.
bool SentenceChecksumIsGood(const std::string& text) {
  const size_t star = text.rfind('*');
  if (text.empty() || text[0] != '$' || star == std::string::npos || star + 3 != text.size()) return false;
  const int hi = HexValue(text[star + 1]);
  const int lo = HexValue(text[star + 2]);
  if (hi < 0 || lo < 0) return false;
  return NMEAChecksum(std::string_view(text).substr(1, star - 1)) == hi * 16 + lo;
}

std::vector<ReceivedCommand> CommandReader::Feed(const uint8_t* data, size_t size) {
  std::vector<ReceivedCommand> out;
  buffer_.insert(buffer_.end(), data, data + size);
  size_t pos = 0;
  while (pos < buffer_.size()) {
    const uint8_t b = buffer_[pos];
    if (b == '$') {
      size_t end = pos + 1;
      while (end < buffer_.size() && buffer_[end] != '\r' && buffer_[end] != '\n' && buffer_[end] != '$') ++end;
      // With no line end yet, a short tail waits in the buffer, while one longer than kMaxSentence
      // is dropped whole.
      if (end == buffer_.size()) {
        if (end - pos > kMaxSentence) {
          pos = end;  // no line end in sight: not a sentence
          continue;
        }
        break;  // wait for the rest
      }
      if (buffer_[end] == '$') {  // a new sentence began before this one ended
        pos = end;
        continue;
      }
      ReceivedCommand c;
      c.bytes.assign(buffer_.begin() + static_cast<std::ptrdiff_t>(pos), buffer_.begin() + static_cast<std::ptrdiff_t>(end));
      c.good = SentenceChecksumIsGood(std::string(c.bytes.begin(), c.bytes.end()));
      out.push_back(std::move(c));
      // pos stops on the line end, which the final ++pos skips.
      pos = end;
      continue;
    }
    if (b == kSiRFStart1) {
      if (pos + 1 >= buffer_.size()) break;
      if (buffer_[pos + 1] != kSiRFStart2) {
        ++pos;
        continue;
      }
      if (pos + 4 > buffer_.size()) break;
      const size_t length = (static_cast<size_t>(buffer_[pos + 2]) << 8) | buffer_[pos + 3];
      // kMaxFrame here is the class's own limit; an impossible length means these two bytes were
      // not a frame start, so the scan moves on by one.
      if (length == 0 || length + kSiRFFrameOverhead > kMaxFrame) {
        ++pos;
        continue;
      }
      if (pos + length + kSiRFFrameOverhead > buffer_.size()) break;
      ReceivedCommand c;
      c.frame = true;
      c.bytes.assign(buffer_.begin() + static_cast<std::ptrdiff_t>(pos),
                     buffer_.begin() + static_cast<std::ptrdiff_t>(pos + length + kSiRFFrameOverhead));
      c.good = SiRFFrameIsGood(c.bytes.data(), c.bytes.size());
      // A bad frame may have swallowed the start of a good one: search on right behind its start.
      pos += c.good ? c.bytes.size() : 2;
      out.push_back(std::move(c));
      continue;
    }
    ++pos;
  }
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(pos));
  return out;
}
