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
  EXPECT_EQ(m.MID, 2);
  EXPECT_EQ(m.X, -2689140);
  EXPECT_EQ(m.Y, -4304018);
  EXPECT_EQ(m.Z, 3850244);
  EXPECT_EQ(m.VX, 0);
  EXPECT_EQ(m.VY, 3);
  EXPECT_EQ(m.VZ, 1);
  EXPECT_EQ(m.Mode1, 0x04);
  EXPECT_EQ(m.HDOP, 10);
  EXPECT_EQ(m.Mode2, 0x00);
  EXPECT_EQ(m.GPSWeek, 875);
  EXPECT_EQ(m.GPSTOW, 60260579u);
  EXPECT_EQ(m.SVCount, 6);
  EXPECT_EQ(m.PRN, (std::array<uint8_t, 12>{18, 25, 14, 22, 15, 4, 0, 0, 0, 0, 0, 0}));
}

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
    p[28] = c.svCount;
    const uint8_t prns[12] = {3, 7, 9, 12, 20, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
    std::copy(std::begin(prns), std::end(prns), p.begin() + 29);
    TNavigationMsg m;
    ASSERT_TRUE(DecodeNavigationPayload(View(p), m));
    EXPECT_EQ(m.PRN, c.prn) << "SVCount " << int(c.svCount);
  }
}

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
  p.resize(188, 0);
  // Channel 12 is the last 15 bytes: a decoder that strides wrongly misses it.
  const Bytes last = {0x05, 0x3C, 0x5A, 0x00, 0xBF, 0x28, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::copy(last.begin(), last.end(), p.begin() + 8 + 15 * 11);
  TTrackerDataMsg m;
  ASSERT_TRUE(DecodeTrackerDataPayload(View(p), m));
  EXPECT_EQ(m.GPSWeek, 875);
  EXPECT_EQ(m.GPSTOW, 60260579u);
  EXPECT_EQ(m.Channels, 12);
  const auto& c1 = m.Channel[0];
  EXPECT_EQ(c1.SVID, 14);
  EXPECT_EQ(c1.Azimuth, 171);
  EXPECT_EQ(c1.Elevation, 70);
  EXPECT_EQ(c1.State, 0x003F);
  EXPECT_EQ(c1.CNo, (std::array<uint8_t, 10>{26, 30, 29, 29, 25, 29, 26, 26, 29, 31}));
  for (int k = 1; k < 11; ++k) EXPECT_EQ(m.Channel[k].SVID, 0) << k;
  const auto& c12 = m.Channel[11];
  EXPECT_EQ(c12.SVID, 5);
  EXPECT_EQ(c12.Azimuth * 3 / 2, 90);
  EXPECT_EQ(c12.Elevation / 2, 45);
  EXPECT_EQ(c12.State, 0x00BF);
  EXPECT_EQ(c12.CNo[0], 40);
  EXPECT_EQ(c12.CNo[9], 9);
}

TEST(SiRFRecords, ClockStatus) {
  const Bytes p = {0x07, 0x03, 0xBD, 0x02, 0x15, 0x49, 0x24, 0x08, 0x00, 0x01,
                   0x22, 0x31, 0x07, 0xAC, 0x79, 0x23, 0x14, 0xD4, 0xDA, 0xEF};
  TClockStatusMsg m;
  ASSERT_TRUE(DecodeClockStatusPayload(View(p), m));
  EXPECT_EQ(m.GPSWeek, 957);
  EXPECT_EQ(m.GPSTOW, 34949412u);
  EXPECT_EQ(m.SVCount, 8);
  EXPECT_EQ(m.ClockDrift, 74289);
  EXPECT_EQ(m.ClockBias, 128743715u);
  EXPECT_EQ(m.EstGPSTime, 349493999u);
}

TEST(SiRFRecords, ShortPayloadsAreNotDecoded) {
  Bytes nav = sirftest::NavigationPayload();
  nav.pop_back();
  Bytes tracker(187, 0);
  tracker[0] = 4;
  Bytes clock(19, 0);
  clock[0] = 7;
  TNavigationMsg n;
  n.X = 42;
  TTrackerDataMsg t;
  TClockStatusMsg c;
  EXPECT_FALSE(DecodeNavigationPayload(View(nav), n));
  EXPECT_EQ(n.X, 42);
  EXPECT_FALSE(DecodeTrackerDataPayload(View(tracker), t));
  EXPECT_FALSE(DecodeClockStatusPayload(View(clock), c));
  // Longer payloads decode; the extra bytes are ignored.
  nav = sirftest::NavigationPayload();
  nav.push_back(0x99);
  EXPECT_TRUE(DecodeNavigationPayload(View(nav), n));
  EXPECT_EQ(n.X, -2689140);
}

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
