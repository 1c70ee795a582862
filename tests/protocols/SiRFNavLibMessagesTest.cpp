/*
 * Checks the message decoders, each of which takes a payload pointer, its size and a record to
 * fill, and returns false when the payload cannot hold what it claims. Integer fields are read
 * big-endian, while multi-byte fields such as time, range, position and phase are kept as raw byte
 * arrays. The tests use counting payloads, so each expected field shows the offsets it came from.
 * The maker decoder chooses its record type from a 16-bit sub-ID and yields an empty alternative
 * for any sub-ID it does not handle.
 */
#include "protocols/SiRFNavLibMessages.h"

#include <gtest/gtest.h>

#include <array>

#include "common/RecordPrinter.h"
#include "protocols/SiRFPayload.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A payload whose byte i is `first + i`: every field then shows exactly which bytes it came from.
Bytes Counting(uint8_t mid, size_t size, uint8_t first = 0) {
  // Byte i is first + i, wrapping past 255, and then byte 0 is replaced by the ID, so Counting(28,
  // 56) holds 28, 1, 2, ... 55.
  Bytes p(size);
  for (size_t i = 0; i < size; ++i) p[i] = static_cast<uint8_t>(first + i);
  p[0] = mid;
  return p;
}

template <size_t N>
std::array<uint8_t, N> BytesFrom(uint8_t from) {
  std::array<uint8_t, N> a{};
  for (size_t i = 0; i < N; ++i) a[i] = static_cast<uint8_t>(from + i);
  return a;
}

// The 16-bit count at bytes 1 and 2 says how many data bytes follow; a count of 10 with only three
// bytes present is refused.
TEST(SiRFNavLibMessages, RawDgpsCarriesItsDataBytes) {
  const Bytes three{0x11, 0x00, 0x03, 0x0A, 0x0B, 0x0C};
  TRawDGPSMsg m;
  ASSERT_TRUE(DecodeRawDGPS(three.data(), three.size(), m));
  EXPECT_EQ(m, (TRawDGPSMsg{.MID = 17, .Length = 3, .Data = {0x0A, 0x0B, 0x0C}}));

  const Bytes empty{0x11, 0x00, 0x00};
  ASSERT_TRUE(DecodeRawDGPS(empty.data(), empty.size(), m));
  EXPECT_EQ(m, (TRawDGPSMsg{.MID = 17, .Length = 0, .Data = {}}));

  const Bytes overclaim{0x11, 0x00, 0x0A, 0x0A, 0x0B, 0x0C};
  EXPECT_FALSE(DecodeRawDGPS(overclaim.data(), overclaim.size(), m));
}

// A 7-byte header (ID, week, time of week) is followed by channels of 17 bytes each: the SVID,
// three 16-bit words and ten single C/N0 bytes, so 7 + 12 x 17 = 211.
TEST(SiRFNavLibMessages, CompactTrackerChannelsOfSeventeenBytes) {
  SiRFPayloadWriter w;
  w.U8(23);
  w.U16(1234);        // GPSWeek
  w.U32(345600000);   // GPSTOW
  for (uint8_t n = 1; n <= 12; ++n) {
    w.U8(static_cast<uint8_t>(n + 10));  // SVID
    w.U16(static_cast<uint16_t>(n * 1000 + 1));
    w.U16(static_cast<uint16_t>(n * 1000 + 2));
    w.U16(static_cast<uint16_t>(0xBF00 + n));  // state word
    for (uint8_t j = 1; j <= 10; ++j) w.U8(static_cast<uint8_t>(n * 10 + j));
  }
  const Bytes& p = w.bytes();
  ASSERT_EQ(p.size(), 211u);

  TCompactTrackerMsg m;
  ASSERT_TRUE(DecodeCompactTracker(p.data(), p.size(), m));
  // Channels is payload byte 7, the first channel's satellite.
  TCompactTrackerMsg expected{.MID = 23, .GPSWeek = 1234, .GPSTOW = 345600000, .Channels = 11};
  for (unsigned n = 1; n <= 12; ++n) {
    TCompactTrackerChannel& ch = expected.Channel[n - 1];
    ch.SVID = static_cast<uint8_t>(n + 10);
    ch.Values = {static_cast<uint16_t>(n * 1000 + 1), static_cast<uint16_t>(n * 1000 + 2),
                 static_cast<uint16_t>(0xBF00 + n)};
    // The ten single bytes come out widened to 16 bits.
    for (unsigned j = 1; j <= 10; ++j) ch.CNo[j - 1] = static_cast<uint16_t>(n * 10 + j);
  }
  EXPECT_EQ(m, expected);

  // A payload that ends inside channel 3 fills channels 1 and 2 only.
  const size_t cut = 7 + 17 * 2 + 9;
  const Bytes partial(p.begin(), p.begin() + static_cast<long>(cut));
  ASSERT_TRUE(DecodeCompactTracker(partial.data(), partial.size(), m));
  for (size_t i = 2; i < 12; ++i) expected.Channel[i] = {};
  EXPECT_EQ(m, expected);
}

// With counting bytes, TimeTag comes from bytes 2 to 5 as 0x02030405 and TimeInTrack from bytes 35
// and 36 as 0x2324, while the time, range and phase fields stay raw.
TEST(SiRFNavLibMessages, MeasurementDataConvertsIntegersAndKeepsFloatBytes) {
  const Bytes p = Counting(28, 56);
  TNL_MeasData m;
  ASSERT_TRUE(DecodeNL_MeasData(p.data(), p.size(), m));
  const TNL_MeasData expected{
      .MID = 28, .Channel = 1, .TimeTag = 0x02030405, .SVID = 6, .GPSSoftwareTime = BytesFrom<8>(7),
      .Pseudorange = BytesFrom<8>(15), .CarrierFrequency = BytesFrom<4>(23),
      .CarrierPhase = BytesFrom<8>(27), .TimeInTrack = 0x2324, .SyncFlags = 37,
      .CNo = BytesFrom<10>(38), .DeltaRangeInterval = 0x3031, .MeanDeltaRangeTime = 0x3233,
      .ExtrapolationTime = 0x3435, .PhaseErrorCount = 54, .LowPowerCount = 55};
  EXPECT_EQ(m, expected);
}

// SVID and IOD are 16-bit, 0x0005 and 0x012C = 300; the twelve bytes 0x41 to 0x4C fill the three
// four-byte correction fields unchanged, and the zero padding up to 26 bytes fills Reserved.
TEST(SiRFNavLibMessages, DgpsData) {
  Bytes p{0x1D, 0x00, 0x05, 0x01, 0x2C, 0x00};
  for (uint8_t c = 0x41; c <= 0x4C; ++c) p.push_back(c);
  p.resize(26, 0);
  TNL_DGPSData m;
  ASSERT_TRUE(DecodeNL_DGPSData(p.data(), p.size(), m));
  const TNL_DGPSData expected{.MID = 29, .SVID = 5, .IOD = 300, .Source = 0,
                              .PRCorrection = {0x41, 0x42, 0x43, 0x44},
                              .PRRateCorrection = {0x45, 0x46, 0x47, 0x48},
                              .CorrectionAge = {0x49, 0x4A, 0x4B, 0x4C}, .Reserved = {}};
  EXPECT_EQ(m, expected);
}

// With first = 100, byte i is 100 + i, so SVID is 101 and every multi-byte field is the raw run
// that starts at its offset plus 100.
TEST(SiRFNavLibMessages, SatelliteStateIsCopiedUnchanged) {
  const Bytes p = Counting(30, 83, 100);
  TNL_SVStateData m;
  ASSERT_TRUE(DecodeNL_SVStateData(p.data(), p.size(), m));
  const TNL_SVStateData expected{
      .MID = 30, .SVID = 101, .GPSTime = BytesFrom<8>(102), .PosX = BytesFrom<8>(110),
      .PosY = BytesFrom<8>(118), .PosZ = BytesFrom<8>(126), .VelX = BytesFrom<8>(134),
      .VelY = BytesFrom<8>(142), .VelZ = BytesFrom<8>(150), .ClockBias = BytesFrom<8>(158),
      .ClockDrift = BytesFrom<4>(166), .EphemerisFlag = 170, .Reserved1 = BytesFrom<4>(171),
      .Reserved2 = BytesFrom<4>(175), .IonoDelay = BytesFrom<4>(179)};
  EXPECT_EQ(m, expected);
}

// Two-byte fields are converted: DegradedTimeout from bytes 9 and 10 gives 0x090A and GPSWeek from
// bytes 72 and 73 gives 0x4849, while the altitude, position, time and drift bytes stay raw.
TEST(SiRFNavLibMessages, InitDataConvertsSixteenBitFieldsOnly) {
  const Bytes p = Counting(31, 84);
  TNL_InitData m;
  ASSERT_TRUE(DecodeNL_InitData(p.data(), p.size(), m));
  const TNL_InitData expected{
      .MID = 31, .Reserved1 = 1, .AltMode = 2, .AltSource = 3, .Altitude = BytesFrom<4>(4),
      .DegradedMode = 8, .DegradedTimeout = 0x090A, .DRTimeout = 0x0B0C, .Reserved2 = 0x0D0E,
      .TrackSmoothMode = 15, .Reserved3 = 16, .Reserved4 = 0x1112, .Reserved5 = 0x1314,
      .Reserved6 = 0x1516, .DGPSSelection = 23, .DGPSTimeout = 0x1819, .ElevMask = 0x1A1B,
      .Reserved7 = 0x1C1D, .Reserved8 = 30, .Reserved9 = 0x1F20, .Reserved10 = 33,
      .Reserved11 = 0x2223, .StaticNavMode = 36, .Reserved12 = 0x2526, .PosX = BytesFrom<8>(39),
      .PosY = BytesFrom<8>(47), .PosZ = BytesFrom<8>(55), .PosInitSource = 63,
      .GPSTime = BytesFrom<8>(64), .GPSWeek = 0x4849, .TimeInitSource = 74,
      .Drift = BytesFrom<8>(75), .DriftInitSource = 83};
  EXPECT_EQ(m, expected);
}

TEST(SiRFNavLibMessages, SbasParametersAreCopiedUnchanged) {
  const Bytes p{0x32, 122, 1, 18, 0x0F, 1, 2, 3, 4, 5, 6, 7, 8};
  TSBASParameterMsg m;
  ASSERT_TRUE(DecodeSBASParameter(p.data(), p.size(), m));
  EXPECT_EQ(m, (TSBASParameterMsg{.MID = 50, .SBASPRN = 122, .SBASMode = 1, .DGPSTimeout = 18,
                                   .FlagBits = 0x0F, .Spare = {1, 2, 3, 4, 5, 6, 7, 8}}));
}

// Sub-ID 0x05DC = 1500 carries a 32-bit serial, here 0x3039 = 12345; 1501 carries six 16-bit
// values; 1502 to 1599 carry one 16-bit value; any other sub-ID still decodes successfully, to the
// empty alternative.
TEST(SiRFNavLibMessages, MakerSubMessages) {
  TZelkoriCmd m;
  const Bytes sn{0xB5, 0x05, 0xDC, 0x01, 0x00, 0x00, 0x30, 0x39};
  ASSERT_TRUE(DecodeZelkoriCmd(sn.data(), sn.size(), m));
  EXPECT_EQ(m, TZelkoriCmd(
                   TSoftwareSN{.MID = 181, .SubID = 1500, .SubByte = 1, .SerialNumber = 12345}));

  const Bytes date{0xB5, 0x05, 0xDD, 0x09, 0x07, 0xE6, 0x00, 0x0C, 0x00, 0x10, 0x00, 0x0A, 0x00, 0x29, 0x00, 0x3B};
  ASSERT_TRUE(DecodeZelkoriCmd(date.data(), date.size(), m));
  EXPECT_EQ(m, TZelkoriCmd(TDateOfTest{
                   .MID = 181, .SubID = 1501, .SubByte = 9, .Values = {2022, 12, 16, 10, 41, 59}}));

  const struct {
    uint16_t sub;
    bool env;
  } envCases[] = {{1502, true}, {1599, true}, {1600, false}, {1499, false}, {0, false}};
  for (const auto& c : envCases) {
    const Bytes p{0xB5, static_cast<uint8_t>(c.sub >> 8), static_cast<uint8_t>(c.sub), 0x02, 0x12, 0x34};
    ASSERT_TRUE(DecodeZelkoriCmd(p.data(), p.size(), m)) << c.sub;
    const TZelkoriCmd expected =
        c.env ? TZelkoriCmd(TZelkoriEnvCmd{.MID = 181, .SubID = c.sub, .SubByte = 2, .Value = 0x1234})
              : TZelkoriCmd(std::monostate{});
    EXPECT_EQ(m, expected) << c.sub;
  }
}

}  // namespace
