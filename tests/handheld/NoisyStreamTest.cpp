// Ten megabytes of random bytes with good sentences and frames spliced in, fed to both parsers in
// random chunks as the reader thread does while it scans: every good one is found, no chunk is ever
// refused, and nothing reads or writes out of bounds (the tests run under the sanitizers).
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/SirfFrame.h"
#include "handheld/core/NmeaParser.h"
#include "handheld/core/SirfParser.h"

using namespace handheld;
using Bytes = std::vector<uint8_t>;

namespace {

std::string GgaSentence(int index) {
  char body[128];
  std::snprintf(body, sizeof body, "GPGGA,123519.000,4807.0380,N,01131.0000,E,1,08,0.9,%d,M,46.9,M,,0000", index);
  unsigned x = 0;
  for (const char* p = body; *p; ++p) x ^= static_cast<unsigned char>(*p);
  char sentence[160];
  std::snprintf(sentence, sizeof sentence, "$%s*%02X\r\n", body, x);
  return sentence;
}

// Message 2 with X = index, or message 255 with the text "F<index>".
Bytes IndexedFrame(int index) {
  if (index % 2 == 0) {
    Bytes p(41, 0);
    p[0] = 2;
    p[1] = static_cast<uint8_t>(index >> 24);
    p[2] = static_cast<uint8_t>(index >> 16);
    p[3] = static_cast<uint8_t>(index >> 8);
    p[4] = static_cast<uint8_t>(index);
    return testutil::SirfFrame(p);
  }
  std::string text = "F" + std::to_string(index);
  Bytes p = {255};
  p.insert(p.end(), text.begin(), text.end());
  return testutil::SirfFrame(p);
}

}  // namespace

TEST(NoisyStream, EveryGoodSentenceAndFrameIsFoundAndNoChunkIsRefused) {
  std::mt19937 rng(20260101);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> gap(0, 1500);
  std::uniform_int_distribution<int> kind(0, 1);

  Bytes stream;
  stream.reserve(10'600'000);
  std::set<int> sentSentences, sentFrames;
  for (int index = 0; stream.size() < 10'000'000; ++index) {
    for (int n = gap(rng); n > 0; --n) stream.push_back(static_cast<uint8_t>(byte(rng)));
    if (kind(rng) == 0) {
      const std::string s = GgaSentence(index);
      stream.insert(stream.end(), s.begin(), s.end());
      sentSentences.insert(index);
    } else {
      const Bytes f = IndexedFrame(index);
      stream.insert(stream.end(), f.begin(), f.end());
      sentFrames.insert(index);
    }
  }
  // Quiet line at the end, so that a false start just before it completes and is given up.
  stream.insert(stream.end(), 2048, 0);

  NmeaParser nmea;
  SirfParser sirf;
  std::set<int> foundSentences, foundFrames;
  nmea.OnGGA = [&](NmeaParser&, GgaRecord r) {
    if (r.latitude == 4807.038 && r.hdop == 0.9) foundSentences.insert(static_cast<int>(r.altitude));
  };
  sirf.OnNavigation = [&](SirfParser&, NavigationRecord r) { foundFrames.insert(r.x); };
  sirf.OnDevelopment = [&](SirfParser&, std::string_view text) {
    if (text.size() > 1 && text[0] == 'F') foundFrames.insert(std::stoi(std::string(text.substr(1))));
  };

  std::uniform_int_distribution<size_t> chunk(1, 2047);
  size_t refused = 0;
  for (size_t at = 0; at < stream.size();) {
    const size_t n = std::min(chunk(rng), stream.size() - at);
    refused += !nmea.AddData(stream.data() + at, n);
    refused += !sirf.AddData(stream.data() + at, n);
    nmea.Decode();
    sirf.Decode();
    at += n;
    ASSERT_LT(nmea.Buffered(), NmeaParser::kBufferSize - 2047);
    ASSERT_LT(sirf.Buffered(), SirfParser::kBufferSize - 2047);
  }
  EXPECT_EQ(refused, 0u);
  for (int i : sentSentences) EXPECT_TRUE(foundSentences.count(i)) << "sentence " << i;
  for (int i : sentFrames) EXPECT_TRUE(foundFrames.count(i)) << "frame " << i;
  EXPECT_GT(sentSentences.size(), 5000u);
  EXPECT_GT(sentFrames.size(), 5000u);
}
