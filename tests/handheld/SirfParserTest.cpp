#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ParserRecorder.h"
#include "common/SirfFrame.h"
#include "handheld/core/SirfParser.h"

using namespace handheld;
using testutil::Hex;
using testutil::SirfFrame;
using testutil::SirfRecorder;
using Bytes = std::vector<uint8_t>;
using Events = std::vector<std::string>;

namespace {

// Message 2: X -2712345, Y -4305678, Z 3856789, velocities -1, 1, 0 m/s, mode 1 4, HDOP 1.0,
// mode 2 0x02, week 1200, time of week 45300.5 s, PRNs 5, 12, 30.
const Bytes kNav = Hex(
    "A0 A2 00 29 02 FF D6 9C E7 FF BE 4C F2 00 3A D9 95 FF F8 00 08 00 00 04 05 02 04 B0 00 45 1F 82 03"
    " 05 0C 1E 00 00 00 00 00 00 00 00 00 0B D3 B0 B3");
const Bytes kNavInvalid = Hex(
    "A0 A2 00 29 02 FF D6 9C E7 FF BE 4C F2 00 3A D9 95 FF F8 00 08 00 00 04 05 04 04 B0 00 45 1F 82 03"
    " 05 0C 1E 00 00 00 00 00 00 00 00 00 0B D5 B0 B3");
const Bytes kMsg9 = Hex("A0 A2 00 0A 09 00 00 00 00 00 00 00 00 00 00 09 B0 B3");
const Bytes kText = Hex("A0 A2 00 03 FF 48 69 01 B0 B0 B3");

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Message 4 with channel 0: PRN 5, azimuth byte 60, elevation byte 90, state 00 BF, C/N0 40, 41;
// channel 1: PRN 7, C/N0 15, 16.
Bytes TrackerPayload() {
  Bytes p(188, 0);
  p[0] = 4;
  p[1] = 0x04;  // week 1200
  p[2] = 0xB0;
  p[3] = 0x00;  // time of week 45300.5 s
  p[4] = 0x45;
  p[5] = 0x1F;
  p[6] = 0x82;
  p[7] = 12;
  const uint8_t ch0[] = {5, 60, 90, 0x00, 0xBF, 40, 41};
  std::copy(std::begin(ch0), std::end(ch0), p.begin() + 8);
  const uint8_t ch1[] = {7, 0, 0, 0, 0, 15, 16};
  std::copy(std::begin(ch1), std::end(ch1), p.begin() + 23);
  return p;
}

class SirfParserTest : public ::testing::Test {
 protected:
  bool Feed(const Bytes& bytes) {
    EXPECT_TRUE(parser.AddData(bytes.data(), bytes.size()));
    return parser.Decode();
  }
  SirfParser parser;
  SirfRecorder rec{parser};
};

}  // namespace

TEST_F(SirfParserTest, NavigationMessageScaledWithTimeOfDayAndFixState) {
  EXPECT_TRUE(Feed(kNav));
  EXPECT_EQ(rec.events, (Events{"Ok", "Fix:1", "Nav"}));
  ASSERT_EQ(rec.nav.size(), 1u);
  const NavigationRecord expected{.x = -2712345, .y = -4305678, .z = 3856789,
                                  .vx = -1.0f, .vy = 1.0f, .vz = 0.0f, .mode1 = 4, .hdop = 5 * 0.2f,
                                  .mode2 = 2, .gpsWeek = 1200, .gpsTow = 45300.5f, .satellites = 3,
                                  .prn = {5, 12, 30}, .hour = 12, .minute = 35, .second = 0.5};
  EXPECT_EQ(rec.nav[0], expected);

  rec.events.clear();
  Feed(kNav);
  EXPECT_EQ(rec.events, (Events{"Ok", "Nav"}));
  rec.events.clear();
  Feed(kNavInvalid);
  EXPECT_EQ(rec.events, (Events{"Ok", "Fix:0", "Nav"}));
}

TEST_F(SirfParserTest, NavigationIsNotDecodedWithoutItsSlot) {
  parser.OnNavigation = nullptr;
  Feed(kNav);
  EXPECT_EQ(rec.events, (Events{"Ok"}));
  EXPECT_FALSE(parser.IsValidated());
  EXPECT_FALSE(parser.IsSVUsed(5));
}

TEST_F(SirfParserTest, TrackerChannelsAverageAndStatus) {
  const Bytes tracker = SirfFrame(TrackerPayload());
  Feed(tracker);
  ASSERT_EQ(rec.tracker.size(), 1u);
  TrackerDataRecord expected{.gpsWeek = 1200, .gpsTow = 45300.5f, .channels = 12};
  expected.channel[0] = {.prn = 5, .azimuth = 90.0f, .elevation = 45.0f, .state = 0x00BF,
                         .cno = {40, 41}, .averageCno = 40, .status = ssTracked};
  expected.channel[1] = {.prn = 7, .cno = {15, 16}, .averageCno = 15, .status = ssWeak};
  // The idle channels (PRN 0) are all zero and weak, never "used".
  EXPECT_EQ(rec.tracker[0], expected);

  Feed(kNav);  // PRN 5 is in the solution now
  Feed(tracker);
  ASSERT_EQ(rec.tracker.size(), 2u);
  expected.channel[0].status = ssUsed;
  EXPECT_EQ(rec.tracker[1], expected);
}

TEST_F(SirfParserTest, SmallMessagesEachToTheirSlot) {
  Bytes version = {6};
  const std::string v = "GSW2.2.0";
  version.insert(version.end(), v.begin(), v.end());
  version.resize(21, 0);
  Bytes clock = Hex("07 04 B0 00 45 1F 82 08 00 01 77 00 FF FF FF FF 00 45 1F 82");
  struct Case {
    Bytes frame;
    Events events;
  } cases[] = {
      {kText, {"Ok", "Dev:Hi"}},
      {kMsg9, {"Ok"}},
      {Hex("A0 A2 00 02 0B 80 00 8B B0 B3"), {"Ok", "Ack:128"}},
      {SirfFrame({12, 0x81}), {"Ok", "Nak:129"}},
      {SirfFrame({18, 1}), {"Ok", "CPU:1"}},
      {SirfFrame({18, 0}), {"Ok", "CPU:0"}},
      {SirfFrame(version), {"Ok", "Version:GSW2.2.0"}},
      {SirfFrame(clock), {"Ok", "Clock"}},
      // Shorter than their layout: counted as good, not decoded.
      {Hex("A0 A2 00 02 02 00 00 02 B0 B3"), {"Ok"}},
      {SirfFrame(Bytes(187, 4)), {"Ok"}},
      {SirfFrame({6, 'G', 'S'}), {"Ok"}},
      {SirfFrame(Bytes(19, 7)), {"Ok"}},
      {Cat({SirfFrame({11}), {0}}), {"Ok"}},  // a 9-byte frame is looked at once a tenth byte is in
  };
  for (const auto& c : cases) {
    SirfParser p;
    SirfRecorder r(p);
    p.AddData(c.frame.data(), c.frame.size());
    EXPECT_TRUE(p.Decode());
    EXPECT_EQ(r.events, c.events) << c.events.back();
    if (!r.clock.empty()) {
      EXPECT_EQ(r.clock[0], (ClockStatusRecord{.gpsWeek = 1200, .gpsTow = 45300.5f, .satellites = 8,
                                               .clockDrift = 96000, .clockBias = 0xFFFFFFFF,
                                               .estimatedGpsTime = 4530050}));
    }
  }
}

TEST_F(SirfParserTest, DevelopmentTextIsCutAtTheTextLimit) {
  Bytes payload = {255};
  payload.resize(301, 'A');
  Feed(SirfFrame(payload));
  EXPECT_EQ(rec.events, (Events{"Ok", "Dev:" + std::string(SirfParser::kMaxDevelopmentText, 'A')}));
}

// The checksum is the payload sum's low 15 bits: a frame whose sum reaches 0x8000 carries it
// without the top bit, and a checksum with the top bit set is never good. The checksum bytes are
// written out here, so this holds whatever code computes the sum.
TEST_F(SirfParserTest, TheChecksumKeepsTheLowFifteenBitsOfTheSum) {
  // Message 255: 'z' (0x7A) n times, then one byte that makes up the rest of the sum.
  const auto text = [](size_t zs, uint8_t last) {
    Bytes p = {0xFF};
    p.resize(1 + zs, 'z');
    p.push_back(last);
    return p;
  };
  const auto frame = [](const Bytes& payload, const char* checksum) {
    const Bytes length = {static_cast<uint8_t>(payload.size() >> 8), static_cast<uint8_t>(payload.size())};
    return Cat({Hex("A0 A2"), length, payload, Hex(checksum), Hex("B0 B3")});
  };
  struct Case {
    const char* name;
    Bytes payload;
    const char* checksum;
    bool good;
  } cases[] = {
      {"sum 0x7FFF", text(266, '<'), "7F FF", true},
      {"sum 0x8000", text(266, '='), "00 00", true},
      {"sum 0x8000 with the top bit", text(266, '='), "80 00", false},
      {"sum 0x8FF7", text(299, 'z'), "0F F7", true},
      {"sum 0x8FF7 with the top bit", text(299, 'z'), "8F F7", false},
  };
  for (const Case& c : cases) {
    SirfParser p;
    SirfRecorder r(p);
    const Bytes bytes = frame(c.payload, c.checksum);
    p.AddData(bytes.data(), bytes.size());
    EXPECT_TRUE(p.Decode()) << c.name << ": a complete frame was found";
    if (c.good)
      EXPECT_EQ(r.events, (Events{"Ok", "Dev:" + std::string(SirfParser::kMaxDevelopmentText, 'z')})) << c.name;
    else
      EXPECT_EQ(std::count(r.events.begin(), r.events.end(), "Ok"), 0) << c.name << ": refused";
  }
}

TEST_F(SirfParserTest, FrameSplitOverChunks) {
  EXPECT_FALSE(Feed(Bytes(kNav.begin(), kNav.begin() + 20)));
  EXPECT_EQ(parser.Buffered(), 20u);
  EXPECT_TRUE(Feed(Bytes(kNav.begin() + 20, kNav.end())));
  EXPECT_EQ(rec.events, (Events{"Ok", "Fix:1", "Nav"}));
  EXPECT_EQ(parser.Buffered(), 0u);
}

TEST_F(SirfParserTest, BadFramesAndTheGoodOnesBehindThem) {
  Bytes badSum = kMsg9;
  badSum[15] = 0x0A;
  Bytes badEnd = kMsg9;
  badEnd[17] = 0xB4;
  // A wrong checksum drops that frame; the pass goes on and the call still reports a frame.
  EXPECT_TRUE(Feed(Cat({badSum, kText})));
  EXPECT_EQ(rec.events, (Events{"Ok", "Dev:Hi"}));
  // Wrong end bytes: the start was false; the frame behind it is found in the same call.
  rec.events.clear();
  EXPECT_TRUE(Feed(Cat({badEnd, kText})));
  EXPECT_EQ(rec.events, (Events{"Ok", "Dev:Hi"}));
  // A false start whose length reaches over a good frame does not swallow it.
  rec.events.clear();
  EXPECT_TRUE(Feed(Cat({Hex("A0 A2 00 20 11 22"), kText, Bytes(40, 0x55)})));
  EXPECT_EQ(rec.events, (Events{"Ok", "Dev:Hi", "Fail"}));
  // Alone, a frame with a wrong checksum still counts as found (the baud scan stays at this rate);
  // one with wrong end bytes does not. Neither vouches for its length, so the bytes after its
  // start are searched for a frame inside, and there is none. But the frame that failed only its
  // checksum is a damaged frame, not noise: no fail. Wrong end bytes were a false start in noise.
  rec.events.clear();
  EXPECT_TRUE(Feed(badSum));
  EXPECT_EQ(rec.events, Events{});
  EXPECT_EQ(parser.Buffered(), 0u);
  rec.events.clear();
  EXPECT_FALSE(Feed(badEnd));
  EXPECT_EQ(rec.events, Events{"Fail"});
}

// A good frame and a copy of it with one byte flipped on the line, in one chunk or two: the copy
// is dropped and fires nothing, the good one is decoded. Bytes after the copy that are no frame's
// are noise as ever.
TEST_F(SirfParserTest, ACopyWithAFlippedByteIsNoNoise) {
  Bytes copy = kNav;
  copy[20] ^= 0x10;  // a byte of the velocity
  EXPECT_TRUE(Feed(Cat({kNav, copy})));
  EXPECT_EQ(rec.events, (Events{"Ok", "Fix:1", "Nav"}));
  EXPECT_EQ(parser.Buffered(), 0u);
  rec.events.clear();
  EXPECT_TRUE(Feed(kNav));
  EXPECT_TRUE(Feed(copy));
  EXPECT_EQ(rec.events, (Events{"Ok", "Nav"}));
  rec.events.clear();
  EXPECT_TRUE(Feed(Cat({copy, Bytes(12, 0x55)})));
  EXPECT_EQ(rec.events, Events{"Fail"});
  // The copy split over two chunks, behind a good frame.
  rec.events.clear();
  EXPECT_TRUE(Feed(Cat({kNav, Bytes(copy.begin(), copy.begin() + 30)})));
  EXPECT_TRUE(Feed(Bytes(copy.begin() + 30, copy.end())));
  EXPECT_EQ(rec.events, (Events{"Ok", "Nav"}));
}

// A corrupted length whose claimed end lands on a later frame's end bytes: the checksum fails, and
// the frames inside the span it claimed are still decoded. 88 bytes: a frame, A0 A2 00 1E (30
// payload bytes, so the claimed end is the end of the third frame), two frames, a last frame.
TEST_F(SirfParserTest, AFalseStartWhoseEndLandsOnALaterFrameCostsOnlyItself) {
  const auto text = [](char n, size_t length) {
    Bytes p = {0xFF, 'f', 'r', 'a', 'm', 'e', ' ', static_cast<uint8_t>(n)};
    p.resize(length, '.');
    return SirfFrame(p);
  };
  const Bytes bytes = Cat({text('1', 17), Hex("A0 A2 00 1E"), text('2', 9), text('3', 9), text('4', 17)});
  ASSERT_EQ(bytes.size(), 88u);
  EXPECT_TRUE(Feed(bytes));
  EXPECT_EQ(rec.events, (Events{"Ok", "Dev:frame 1.........", "Ok", "Dev:frame 2.", "Ok", "Dev:frame 3.", "Ok",
                                "Dev:frame 4........."}));
  EXPECT_EQ(parser.Buffered(), 0u);
}

TEST_F(SirfParserTest, NoiseFailsAndEmptiesButKeepsAStartInTheLastByte) {
  EXPECT_FALSE(Feed(Bytes(10, 0x55)));
  EXPECT_EQ(rec.events, (Events{"Fail"}));
  EXPECT_EQ(parser.Buffered(), 0u);
  // A0 A2 near the end of a noise buffer is the start of a frame still on its way.
  rec.events.clear();
  Bytes noiseThenStart(12, 0x55);
  noiseThenStart.insert(noiseThenStart.end(), kNav.begin(), kNav.begin() + 5);
  EXPECT_FALSE(Feed(noiseThenStart));
  EXPECT_EQ(parser.Buffered(), 5u);
  EXPECT_TRUE(Feed(Bytes(kNav.begin() + 5, kNav.end())));
  EXPECT_EQ(rec.events, (Events{"Ok", "Fix:1", "Nav"}));
  // Likewise a lone A0 in the last byte.
  rec.events.clear();
  Bytes noiseThenA0(12, 0x55);
  noiseThenA0.push_back(0xA0);
  EXPECT_FALSE(Feed(noiseThenA0));
  EXPECT_EQ(rec.events, (Events{"Fail"}));
  EXPECT_EQ(parser.Buffered(), 1u);
  EXPECT_TRUE(Feed(Bytes(kText.begin() + 1, kText.end())));
  EXPECT_EQ(rec.events, (Events{"Fail", "Ok", "Dev:Hi"}));
}

TEST_F(SirfParserTest, LengthsThatCanNeverBeAFrameDoNotBlock) {
  for (const Bytes& start : {Hex("A0 A2 FF FF"), Hex("A0 A2 07 F9"), Hex("A0 A2 00 00")}) {
    SirfParser p;
    SirfRecorder r(p);
    Bytes bytes = Cat({start, Bytes(20, 0x55), kNav});
    p.AddData(bytes.data(), bytes.size());
    EXPECT_TRUE(p.Decode());
    EXPECT_EQ(r.events, (Events{"Ok", "Fix:1", "Nav"}));
  }
  // The longest frame taken: 2040 payload bytes.
  Bytes longest = {255};
  longest.resize(SirfParser::kMaxFrame - 8, 'x');
  EXPECT_TRUE(Feed(SirfFrame(longest)));
  EXPECT_EQ(rec.events.at(0), "Ok");
}

TEST_F(SirfParserTest, BufferDropsChunksThatDoNotFitAndSaysSo) {
  Bytes big(4000, 0x55);
  EXPECT_TRUE(parser.AddData(big.data(), big.size()));
  EXPECT_FALSE(parser.AddData(big.data(), 96));
  EXPECT_EQ(parser.Buffered(), 4000u);
  EXPECT_EQ(rec.events, (Events{"Dev:SiRF: Receive buffer full, 96 bytes dropped."}));
  EXPECT_TRUE(parser.AddData(big.data(), 95));
  EXPECT_EQ(parser.Buffered(), 4095u);
  EXPECT_EQ(rec.events.size(), 1u);
}

// Bytes already decoded make room for the next chunk, however many of them the buffer held.
TEST_F(SirfParserTest, DecodedBytesLeaveRoomForTheNextChunk) {
  Bytes many;
  while (many.size() < 3900) many.insert(many.end(), kNav.begin(), kNav.end());
  const size_t frames = many.size() / kNav.size();
  many.insert(many.end(), kNav.begin(), kNav.begin() + 20);
  EXPECT_TRUE(Feed(many));
  EXPECT_EQ(parser.Buffered(), 20u);
  Bytes rest(kNav.begin() + 20, kNav.end());
  rest.resize(SirfParser::kBufferSize - 1 - 20, 0x55);
  EXPECT_TRUE(parser.AddData(rest.data(), rest.size()));
  EXPECT_EQ(parser.Buffered(), SirfParser::kBufferSize - 1);
  EXPECT_FALSE(parser.AddData(rest.data(), 1));
  EXPECT_TRUE(parser.Decode());
  EXPECT_EQ(rec.nav.size(), frames + 1);
  EXPECT_EQ(rec.events.back(), "Fail");
  EXPECT_EQ(parser.Buffered(), 0u);
}
