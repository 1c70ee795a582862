// Real receiver captures through the component: the decoded values against an independent decoder's
// output, the same events whatever the chunking, and random noise with frames spliced in.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <random>
#include <set>
#include <tuple>

#include "SiRFTestSupport.h"
#include "common/Fixtures.h"

namespace {

using sirftest::Bytes;
using Events = std::vector<std::string>;

// Every event with the values of its record, so that two runs compare field by field.
struct DetailRecorder {
  testutil::FakeComLink port;
  TSiRFProtocol sirf;
  Events events;

  DetailRecorder() {
    sirf.SetComm(&port);
    auto note = [this](std::string s) { events.push_back(std::move(s)); };
    sirf.OnProtocolOk = [note](TSiRFProtocol*) { note("ProtocolOk"); };
    sirf.OnProtocolFail = [note](TSiRFProtocol*) { note("ProtocolFail"); };
    sirf.OnError = [note](TSiRFProtocol*, const std::string& v) { note("Error:" + v); };
    sirf.OnSiRF_Event = [note](TSiRFProtocol*, uint8_t id) { note(Format("SiRF_Event(%d)", {id})); };
    sirf.OnCommandAck = [note](TSiRFProtocol*, uint8_t id) { note(Format("CommandAck(%d)", {id})); };
    sirf.OnCommandNak = [note](TSiRFProtocol*, uint8_t id) { note(Format("CommandNak(%d)", {id})); };
    sirf.OnDevelopment = [note](TSiRFProtocol*, const std::string& v) { note("Development:" + v); };
    sirf.OnValidated = [note](TSiRFProtocol*) { note("Validated"); };
    sirf.OnUnvalidated = [note](TSiRFProtocol*) { note("Unvalidated"); };
    sirf.OnNavigation = [note](TSiRFProtocol*, TNavigationMsg m) {
      std::string s = Format("Navigation %d %d %d %d %d %d %d %d %d %d %d", {m.X, m.Y, m.Z, m.VX, m.VY, m.VZ,
                                                                           m.Mode1, m.HDOP, m.Mode2, m.GPSWeek,
                                                                           m.GPSTOW});
      for (uint8_t prn : m.PRN) s += Format(" %d", {prn});
      note(s);
    };
    sirf.OnTrackerData = [note](TSiRFProtocol*, TTrackerDataMsg m) {
      std::string s = Format("TrackerData %d %d %d", {m.GPSWeek, m.GPSTOW, m.Channels});
      for (const auto& c : m.Channel) {
        s += Format(" [%d %d %d %d", {c.SVID, c.Azimuth, c.Elevation, c.State});
        for (uint8_t v : c.CNo) s += Format(" %d", {v});
        s += "]";
      }
      note(s);
    };
    sirf.OnClockStatus = [note](TSiRFProtocol*, TClockStatusMsg m) {
      note(Format("ClockStatus %d %d %d %d %u %u",
                  {m.GPSWeek, m.GPSTOW, m.SVCount, m.ClockDrift, m.ClockBias, m.EstGPSTime}));
    };
  }
};

// Feeds the bytes in the chunk sizes `next` gives, then decodes until the buffer stops shrinking so
// that nothing complete is left waiting at the end.
template <typename NextChunk>
Events Feed(const Bytes& bytes, NextChunk next, DetailRecorder& r) {
  for (size_t pos = 0; pos < bytes.size();) {
    const size_t n = std::min(next(), bytes.size() - pos);
    r.sirf.AddData(bytes.data() + pos, static_cast<int32_t>(n));
    r.sirf.Decode();
    pos += n;
  }
  for (size_t before = SIZE_MAX; r.sirf.BufferedBytes() < before;) {
    before = r.sirf.BufferedBytes();
    if (before == 0) break;
    r.sirf.Decode();
  }
  return r.events;
}

// How often the synchronisation is reported lost depends on how the noise between frames is cut up,
// so OnProtocolFail is left out where runs of different chunking are compared.
Events WithoutProtocolFail(Events e) {
  e.erase(std::remove(e.begin(), e.end(), "ProtocolFail"), e.end());
  return e;
}

Events RunChunked(const Bytes& bytes, size_t chunk) {
  DetailRecorder r;
  return WithoutProtocolFail(Feed(bytes, [chunk] { return chunk; }, r));
}

Events RunRandom(const Bytes& bytes, unsigned seed, size_t maxChunk) {
  DetailRecorder r;
  std::mt19937 rng(seed);
  std::uniform_int_distribution<size_t> size(1, maxChunk);
  return WithoutProtocolFail(Feed(bytes, [&] { return size(rng); }, r));
}

size_t Count(const Events& e, const std::string& prefix) {
  return std::count_if(e.begin(), e.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
}

class SiRFCaptureChunking : public ::testing::TestWithParam<const char*> {};

TEST_P(SiRFCaptureChunking, SameEventsWhateverTheChunking) {
  TRELVISOR_REQUIRE_FIXTURE(bytes, GetParam());
  const Events whole = RunChunked(bytes, bytes.size());
  EXPECT_EQ(RunChunked(bytes, 1), whole);
  EXPECT_EQ(RunChunked(bytes, 7), whole);
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) EXPECT_EQ(RunRandom(bytes, seed, 300), whole) << "seed " << seed;
  EXPECT_EQ(Count(whole, "Error:SiRF"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Captures, SiRFCaptureChunking,
                         ::testing::Values("bu303-moving.log", "bu303-nofix.log", "gpslim236.log", "bu353s4.log"));

// The bytes, followed by eleven quiet bytes so that the last frame is not left waiting, in blocks
// of `block` with one Decode each, as the program reads the line: the events with their records,
// and no catching up afterwards.
Events RunInBlocks(Bytes bytes, size_t block) {
  bytes.insert(bytes.end(), 11, 0);
  DetailRecorder r;
  for (size_t pos = 0; pos < bytes.size(); pos += block) {
    const size_t n = std::min(block, bytes.size() - pos);
    r.sirf.AddData(bytes.data() + pos, static_cast<int32_t>(n));
    r.sirf.Decode();
  }
  return WithoutProtocolFail(r.events);
}

// A bad frame costs only itself, whatever the size of the blocks the line is read in: the frames
// behind it are decoded in the same pass and never pile up into a backlog.
TEST(SiRFCapture, BadFramesCostTheSameWhateverTheBlockSize) {
  TRELVISOR_REQUIRE_FIXTURE(capture, "bu303-moving.log");
  const Events clean = RunInBlocks(capture, capture.size() + 11);
  const size_t frames = Count(clean, "ProtocolOk");
  ASSERT_GT(frames, 50u);

  // One frame corrupted: that frame alone is lost, the capture fed whole or in pieces.
  Bytes one = capture;
  size_t sixth = 0;
  while (sixth + 1 < one.size() && !(one[sixth] == 0xA0 && one[sixth + 1] == 0xA2)) ++sixth;
  for (int n = 1; n < 6; ++n) sixth += ((size_t{one.at(sixth + 2)} << 8) | one.at(sixth + 3)) + 8;
  ASSERT_EQ(one.at(sixth + 1), 0xA2);
  one.at(sixth + 6) ^= 0x10;  // a payload byte: the checksum no longer matches
  for (size_t block : {one.size() + 11, size_t{4096}, size_t{1}}) {
    const Events e = RunInBlocks(one, block);
    EXPECT_EQ(Count(e, "ProtocolOk"), frames - 1) << block;
    EXPECT_EQ(Count(e, "Error:SiRF: Message Checksum Error."), 1u) << block;
  }

  // A noisy line: about one byte in 400 has a bit flipped, over a long stream.
  Bytes noisy;
  while (noisy.size() < 200000) noisy.insert(noisy.end(), capture.begin(), capture.end());
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> hit(0, 399);
  std::uniform_int_distribution<int> bit(0, 7);
  for (uint8_t& b : noisy)
    if (hit(rng) == 0) b ^= static_cast<uint8_t>(1u << bit(rng));
  const Events byByte = RunInBlocks(noisy, 1);
  EXPECT_GT(Count(byByte, "ProtocolOk"), 30 * frames / 2);
  EXPECT_GT(Count(byByte, "Error:SiRF"), 0u);
  const Events byBlock = RunInBlocks(noisy, 4096);
  EXPECT_EQ(Count(byBlock, "ProtocolOk"), Count(byByte, "ProtocolOk"));
  EXPECT_TRUE(byBlock == byByte);
}

// Numbers of one key in a line of the .chk reference ("ecefx":4360953.0000).
std::vector<double> Values(const std::string& line, const std::string& key) {
  std::vector<double> out;
  const std::string needle = "\"" + key + "\":";
  for (size_t pos = line.find(needle); pos != std::string::npos; pos = line.find(needle, pos + 1)) {
    const char* begin = line.data() + pos + needle.size();
    double v = 0;
    if (std::from_chars(begin, line.data() + line.size(), v).ec == std::errc()) out.push_back(v);
  }
  return out;
}

TEST(SiRFCapture, MovingReceiverAgreesWithTheReference) {
  TRELVISOR_REQUIRE_FIXTURE(bytes, "bu303-moving.log");
  const auto chk = testutil::ReadChkLines("bu303-moving.log.chk");
  ASSERT_FALSE(chk.empty());

  std::set<std::tuple<long, long, long>> positions;
  std::set<std::tuple<long, long, long>> sky;  // PRN, azimuth and elevation in half degrees
  for (const auto& line : chk) {
    const auto x = Values(line, "ecefx"), y = Values(line, "ecefy"), z = Values(line, "ecefz");
    if (x.size() == 1 && y.size() == 1 && z.size() == 1)
      positions.insert({std::lround(x[0]), std::lround(y[0]), std::lround(z[0])});
    if (line.find("\"SKY\"") == std::string::npos) continue;
    const auto prn = Values(line, "PRN"), az = Values(line, "az"), el = Values(line, "el");
    ASSERT_EQ(prn.size(), az.size());
    ASSERT_EQ(prn.size(), el.size());
    for (size_t i = 0; i < prn.size(); ++i)
      sky.insert({std::lround(prn[i]), std::lround(az[i] * 2), std::lround(el[i] * 2)});
  }
  ASSERT_FALSE(positions.empty());
  ASSERT_FALSE(sky.empty());

  sirftest::Recorder r;
  r.Feed(bytes);
  r.Feed(Bytes(11, 0));
  ASSERT_FALSE(r.navigation.empty());
  ASSERT_FALSE(r.tracker.empty());
  for (const auto& n : r.navigation)
    EXPECT_TRUE(positions.count({n.X, n.Y, n.Z})) << n.X << " " << n.Y << " " << n.Z;
  size_t satellites = 0;
  for (const auto& t : r.tracker) {
    for (const auto& c : t.Channel) {
      // SBAS satellites (above 32) carry no azimuth or elevation; the reference leaves them out.
      if (c.SVID == 0 || c.SVID > 32) continue;
      ++satellites;
      EXPECT_TRUE(sky.count({c.SVID, c.Azimuth * 3, c.Elevation}))
          << "PRN " << int(c.SVID) << " az " << c.Azimuth * 1.5 << " el " << c.Elevation / 2.0;
    }
  }
  EXPECT_GT(satellites, 0u);
  EXPECT_EQ(std::count(r.events.begin(), r.events.end(), "Error:SiRF: Message Checksum Error."), 0);
}

TEST(SiRFCapture, FramesSplicedIntoRandomNoiseAreAllFound) {
  std::mt19937 rng(20260613);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> nonZero(1, 255);
  std::uniform_int_distribution<size_t> gap(0, 3000);
  std::uniform_int_distribution<size_t> textSize(0, 300);

  // Each spliced frame is a text message with a numbered, otherwise random text (no 0 byte, so the
  // whole text arrives), A0 A2 among its bytes now and then.
  Bytes stream;
  Events expected;
  for (int n = 0; stream.size() < (1u << 20); ++n) {
    for (size_t g = gap(rng); g > 0; --g) stream.push_back(static_cast<uint8_t>(byte(rng)));
    std::string text = Format("#%d:", {n});
    for (size_t k = textSize(rng); k > 0; --k) text.push_back(static_cast<char>(nonZero(rng)));
    if (text.size() > 12 && n % 3 == 0) text.replace(6, 4, "\xA0\xA2\x01\x05");
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    Bytes payload = {0xFF};
    payload.insert(payload.end(), text.begin(), text.end());
    const Bytes frame = testutil::SirfFrame(payload);
    stream.insert(stream.end(), frame.begin(), frame.end());
    expected.push_back("Development:" + text);
    if (n % 5 == 0) {
      // A noise start sequence right before a frame, with a length that claims the frames after it.
      const Bytes falseStart = {0xA0, 0xA2, 0x01, static_cast<uint8_t>(byte(rng))};
      stream.insert(stream.end(), falseStart.begin(), falseStart.end());
    }
  }
  stream.insert(stream.end(), 11, 0);

  DetailRecorder r;
  std::uniform_int_distribution<size_t> chunk(1, 4096);
  Events texts;
  for (const auto& e : Feed(stream, [&] { return chunk(rng); }, r))
    if (e.rfind("Development:#", 0) == 0) texts.push_back(e);
  ASSERT_EQ(texts.size(), expected.size());
  EXPECT_TRUE(texts == expected);
}

}  // namespace
