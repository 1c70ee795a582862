/*
 * Checks the SiRF record decoders against hand-built payloads. Each test builds bytes, often
 * sirftest::NavigationPayload with a few of them patched, and wraps them with View. It then
 * compares the decoded record with an expected one, or checks that decoding is refused. Covered
 * are the satellite list bounded by SVCount, a signed velocity, the twelfth tracker channel, clock
 * status, payload length limits, development text and acknowledged IDs.
 */
#include "protocols/SiRFRecords.h"

#include <gtest/gtest.h>

#include "SiRFTestSupport.h"

namespace {

using sirftest::Bytes;

SiRFPayload View(const Bytes& b) { return SiRFPayload(b.data(), b.size()); }

TEST(SiRFRecords, NavigationFromTheReferenceMessage) {
  const Bytes p = sirftest::NavigationPayload();
  TNavigationMsg m;
  ASSERT_TRUE(DecodeNavigationPayload(View(p), m));
  // X is the big-endian bytes FF D6 F7 8C after the ID byte, which is -2689140. GPSWeek 875 is
  // 0x036B. PRN slots past the six counted satellites stay zero.
  const TNavigationMsg expected{.MID = 2, .X = -2689140, .Y = -4304018, .Z = 3850244,
                                .VX = 0, .VY = 3, .VZ = 1, .Mode1 = 0x04, .HDOP = 10, .Mode2 = 0x00,
                                .GPSWeek = 875, .GPSTOW = 60260579, .SVCount = 6,
                                .PRN = {18, 25, 14, 22, 15, 4, 0, 0, 0, 0, 0, 0}};
  EXPECT_EQ(m, expected);
}

// SVCount 5 copies five PRNs and leaves zeros, 0 copies none, and 12 and 200 both copy all twelve,
// so a larger count is capped at twelve.
TEST(SiRFRecords, NavigationSatelliteListFollowsTheCount) {
  struct Case {
    uint8_t svCount;
    std::array<uint8_t, 12> prn;
  } cases[] = {
      {5, {3, 7, 9, 12, 20, 0, 0, 0, 0, 0, 0, 0}},
      {0, {}},
      {12, {3, 7, 9, 12, 20, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}},
      {200, {3, 7, 9, 12, 20, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}},
  };
  for (const auto& c : cases) {
    Bytes p = sirftest::NavigationPayload();
    // Offset 28 holds the satellite count and the twelve PRN bytes follow at 29. The 0x55 bytes
    // past the fifth may appear in the result only where the count reaches them.
    p[28] = c.svCount;
    const uint8_t prns[12] = {3, 7, 9, 12, 20, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
    std::copy(std::begin(prns), std::end(prns), p.begin() + 29);
    TNavigationMsg m;
    ASSERT_TRUE(DecodeNavigationPayload(View(p), m));
    EXPECT_EQ(m.PRN, c.prn) << "SVCount " << int(c.svCount);
  }
}

// VX is payload offsets 13 and 14. FF F8 read as a signed big-endian value is -8, where an
// unsigned read would give 65528.
TEST(SiRFRecords, NavigationVelocityIsSigned) {
  Bytes p = sirftest::NavigationPayload();
  p[13] = 0xFF;
  p[14] = 0xF8;
  TNavigationMsg m;
  ASSERT_TRUE(DecodeNavigationPayload(View(p), m));
  EXPECT_EQ(m.VX, -8);
}

TEST(SiRFRecords, TrackerDataTwelveChannels) {
  Bytes p = {0x04, 0x03, 0x6B, 0x03, 0x97, 0x80, 0xE3, 0x0C,
             0x0E, 0xAB, 0x46, 0x00, 0x3F, 0x1A, 0x1E, 0x1D, 0x1D, 0x19, 0x1D, 0x1A, 0x1A, 0x1D, 0x1F};
  // 188 bytes is an 8-byte header (ID, week, time of week, channel count 0x0C) plus 12 channels of
  // 15 bytes. The zero fill leaves channels 2 to 11 all zero.
  p.resize(188, 0);
  // Channel 12 is the last 15 bytes: a decoder that strides wrongly misses it.
  const Bytes last = {0x05, 0x3C, 0x5A, 0x00, 0xBF, 0x28, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::copy(last.begin(), last.end(), p.begin() + 8 + 15 * 11);
  TTrackerDataMsg m;
  ASSERT_TRUE(DecodeTrackerDataPayload(View(p), m));
  TTrackerDataMsg expected{.MID = 4, .GPSWeek = 875, .GPSTOW = 60260579, .Channels = 12};
  expected.Channel[0] = {.SVID = 14, .Azimuth = 171, .Elevation = 70, .State = 0x003F,
                         .CNo = {26, 30, 29, 29, 25, 29, 26, 26, 29, 31}};
  // Azimuth 90 degrees in 3/2-degree steps, elevation 45 degrees in 1/2-degree steps.
  expected.Channel[11] = {.SVID = 5, .Azimuth = 90 * 2 / 3, .Elevation = 45 * 2, .State = 0x00BF,
                          .CNo = {40, 1, 2, 3, 4, 5, 6, 7, 8, 9}};
  EXPECT_EQ(m, expected);
}

// The fields are big-endian: week 0x03BD = 957, SV count 8, then drift 0x00012231 = 74289, bias
// and estimated time, 20 bytes in all.
TEST(SiRFRecords, ClockStatus) {
  const Bytes p = {0x07, 0x03, 0xBD, 0x02, 0x15, 0x49, 0x24, 0x08, 0x00, 0x01,
                   0x22, 0x31, 0x07, 0xAC, 0x79, 0x23, 0x14, 0xD4, 0xDA, 0xEF};
  TClockStatusMsg m;
  ASSERT_TRUE(DecodeClockStatusPayload(View(p), m));
  EXPECT_EQ(m, (TClockStatusMsg{.MID = 7, .GPSWeek = 957, .GPSTOW = 34949412, .SVCount = 8,
                                 .ClockDrift = 74289, .ClockBias = 128743715, .EstGPSTime = 349493999}));
}

// A payload one byte short is refused and leaves the record as it was; a byte more is ignored.
TEST(SiRFRecords, AShortPayloadLeavesTheRecordAsItWas) {
  Bytes nav = sirftest::NavigationPayload();
  nav.pop_back();
  TNavigationMsg n;
  n.X = 42;
  EXPECT_FALSE(DecodeNavigationPayload(View(nav), n));
  EXPECT_EQ(n.X, 42);
  nav = sirftest::NavigationPayload();
  nav.push_back(0x99);
  EXPECT_TRUE(DecodeNavigationPayload(View(nav), n));
  EXPECT_EQ(n.X, -2689140);
}

// Text starts after the ID byte, stops at the first zero or at the payload end, and keeps bytes
// such as 0xE9 unchanged. The acknowledged ID is the second byte, and a lone ID byte yields
// nullopt.
TEST(SiRFRecords, DevelopmentTextAndAcknowledgedID) {
  struct Case {
    Bytes payload;
    std::string text;
  } cases[] = {
      {{0xFF, 0x48, 0x69, 0x00, 0x41}, "Hi"},
      {{0xFF}, ""},
      {{0xFF, 0x00}, ""},
      {{0xFF, 'a', 'b', 'c'}, "abc"},
      {{0xFF, 0xE9}, "\xE9"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeDevelopmentPayload(View(c.payload)), c.text);
  EXPECT_EQ(DecodeAcknowledgedID(View(Bytes{0x0B, 0x80})), 128);
  EXPECT_EQ(DecodeAcknowledgedID(View(Bytes{0x0B, 0x80, 0x01})), 128);
  EXPECT_EQ(DecodeAcknowledgedID(View(Bytes{0x0B})), std::nullopt);
}

}  // namespace
