#pragma once
// Shared pieces of the decoder fuzz targets.
//
// Every decoder target takes its input as one control byte followed by the received stream. The
// stream is fed twice into fresh decoders: once as a single chunk and once cut into chunks of the
// size the control byte gives (1 to 255 bytes), as a serial line might deliver it. Besides the
// sanitizers' checks, the two runs must fire the same message events in the same order: how the
// bytes happened to be cut up by the port must never lose, add or change a message.
//
// The decoders may hold a message back until more bytes come (a frame or sentence waits whole for
// its end; the decoders wait for a few bytes before they look). That is latency, not loss, so both
// runs end with a quiet line (FinishStream) before their events are compared.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>

namespace fuzz {

struct Input {
  size_t chunk;  // bytes per call in the chunked run
  const uint8_t* data;
  size_t size;
};

inline Input SplitInput(const uint8_t* data, size_t size) {
  if (size == 0) return {1, data, 0};
  return {data[0] == 0 ? size_t{1} : size_t{data[0]}, data + 1, size - 1};
}

// Calls feed(bytes, count) for each chunk of at most `chunk` bytes.
template <class Feed>
void FeedInChunks(const Input& in, size_t chunk, Feed&& feed) {
  for (size_t at = 0; at < in.size; at += chunk) {
    const size_t n = in.size - at < chunk ? in.size - at : chunk;
    feed(in.data + at, n);
  }
}

// After the stream: zero bytes, which begin no frame and no sentence, long enough to close whatever
// frame or sentence is still open, then decode passes until the buffer stops changing.
// feed(bytes, n) appends and decodes; decode() runs one pass and returns the bytes still buffered.
template <class Feed, class Decode>
void FinishStream(Feed&& feed, Decode&& decode) {
  static const uint8_t quiet[64] = {};
  for (int i = 0; i < 48; ++i) feed(quiet, sizeof quiet);
  size_t before = decode();
  for (int i = 0; i < 100000; ++i) {
    const size_t now = decode();
    if (now == before) break;
    before = now;
  }
}

// One line per event fired: its name, then its text or numeric arguments (records are only
// checked by the sanitizers as they are copied; their fields are not logged).
class EventLog {
 public:
  // A handler for any event signature (sender first, then zero or more values).
  auto Recorder(const char* name) {
    return [this, name](auto&&, const auto&... values) {
      text_ += name;
      (Append(values), ...);
      text_ += '\n';
    };
  }
  const std::string& text() const { return text_; }
  // The log without the lines of `name`.
  std::string Without(std::string_view name) const {
    std::string out;
    size_t at = 0;
    while (at < text_.size()) {
      size_t end = text_.find('\n', at);
      if (end == std::string::npos) end = text_.size();
      const std::string_view line(text_.data() + at, end - at);
      const bool drop = line.substr(0, line.find(' ')) == name;
      if (!drop) {
        out.append(line);
        out += '\n';
      }
      at = end + 1;
    }
    return out;
  }

 private:
  template <class T>
  void Append(const T& v) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      text_ += ' ';
      text_.append(std::string_view(v));
    } else if constexpr (std::is_arithmetic_v<T>) {
      text_ += ' ';
      text_ += std::to_string(+v);
    }
  }
  std::string text_;
};

// Stops the run with both logs when the chunked run differs from the whole one.
inline void RequireSameEvents(const std::string& whole, const std::string& chunked, size_t chunk) {
  if (whole == chunked) return;
  std::fprintf(stderr, "Events differ when the stream comes in chunks of %zu bytes.\n--- whole:\n%s--- chunked:\n%s",
               chunk, whole.c_str(), chunked.c_str());
  std::abort();
}

// Feeds a handheld parser (NMEA or SiRF: both take chunks with AddData and decode with Decode) as
// the reader thread does. A chunked run never holds more than one unfinished sentence or frame, and
// the whole run is capped to the buffer, so no chunk may ever be refused.
template <typename Parser>
void FeedHandheldParser(Parser& parser, const Input& in, size_t chunk) {
  auto feed = [&](const uint8_t* bytes, size_t n) {
    if (!parser.AddData(bytes, n)) {
      std::fprintf(stderr, "A %zu-byte chunk was refused with %zu bytes buffered.\n", n, parser.Buffered());
      std::abort();
    }
    parser.Decode();
  };
  FeedInChunks(in, chunk, feed);
  FinishStream(feed, [&] {
    parser.Decode();
    return parser.Buffered();
  });
  for (int prn = -1; prn <= 33; ++prn) parser.IsSVUsed(prn);
}

}  // namespace fuzz
