#include "protocols/SiRFNavLibMessages.h"

#include <gtest/gtest.h>

#include <functional>

#include "protocols/SiRFPayload.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A payload whose byte i is `first + i`: every field then shows exactly which bytes it came from.
Bytes Counting(uint8_t mid, size_t size, uint8_t first = 0) {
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

TEST(SiRFNavLibMessages, RawDgpsCarriesItsDataBytes) {
  const Bytes three{0x11, 0x00, 0x03, 0x0A, 0x0B, 0x0C};
  TRawDGPSMsg m;
  ASSERT_TRUE(DecodeRawDGPS(three.data(), three.size(), m));
  EXPECT_EQ(m.MID, 17);
  EXPECT_EQ(m.Length, 3);
  EXPECT_EQ(m.Data, (Bytes{0x0A, 0x0B, 0x0C}));

  const Bytes empty{0x11, 0x00, 0x00};
  ASSERT_TRUE(DecodeRawDGPS(empty.data(), empty.size(), m));
  EXPECT_EQ(m.Length, 0);
  EXPECT_TRUE(m.Data.empty());

  const Bytes overclaim{0x11, 0x00, 0x0A, 0x0A, 0x0B, 0x0C};
  EXPECT_FALSE(DecodeRawDGPS(overclaim.data(), overclaim.size(), m));
}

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
  EXPECT_EQ(m.MID, 23);
  EXPECT_EQ(m.GPSWeek, 1234);
  EXPECT_EQ(m.GPSTOW, 345600000u);
  EXPECT_EQ(m.Channels, 11);  // payload byte 7, the first channel's satellite
  for (unsigned n = 1; n <= 12; ++n) {
    const TCompactTrackerChannel& ch = m.Channel[n - 1];
    EXPECT_EQ(ch.SVID, n + 10);
    EXPECT_EQ(ch.Values, (std::array<uint16_t, 3>{static_cast<uint16_t>(n * 1000 + 1),
                                                  static_cast<uint16_t>(n * 1000 + 2),
                                                  static_cast<uint16_t>(0xBF00 + n)}));
    for (unsigned j = 1; j <= 10; ++j) EXPECT_EQ(ch.CNo[j - 1], n * 10 + j) << n << "/" << j;
  }

  // A payload that ends inside channel 3 fills channels 1 and 2 only.
  const size_t cut = 7 + 17 * 2 + 9;
  const Bytes partial(p.begin(), p.begin() + static_cast<long>(cut));
  ASSERT_TRUE(DecodeCompactTracker(partial.data(), partial.size(), m));
  EXPECT_EQ(m.Channel[1].SVID, 12);
  EXPECT_EQ(m.Channel[2].SVID, 0);
  EXPECT_EQ(m.Channel[2].Values[0], 0);
  EXPECT_EQ(m.Channel[11].CNo[9], 0);
}

TEST(SiRFNavLibMessages, MeasurementDataConvertsIntegersAndKeepsFloatBytes) {
  const Bytes p = Counting(28, 56);
  TNL_MeasData m;
  ASSERT_TRUE(DecodeNL_MeasData(p.data(), p.size(), m));
  EXPECT_EQ(m.MID, 28);
  EXPECT_EQ(m.Channel, 1);
  EXPECT_EQ(m.TimeTag, 0x02030405u);
  EXPECT_EQ(m.SVID, 6);
  EXPECT_EQ(m.GPSSoftwareTime, BytesFrom<8>(7));
  EXPECT_EQ(m.Pseudorange, BytesFrom<8>(15));
  EXPECT_EQ(m.CarrierFrequency, BytesFrom<4>(23));
  EXPECT_EQ(m.CarrierPhase, BytesFrom<8>(27));
  EXPECT_EQ(m.TimeInTrack, 0x2324);
  EXPECT_EQ(m.SyncFlags, 37);
  EXPECT_EQ(m.CNo, BytesFrom<10>(38));
  EXPECT_EQ(m.DeltaRangeInterval, 0x3031);
  EXPECT_EQ(m.MeanDeltaRangeTime, 0x3233);
  EXPECT_EQ(m.ExtrapolationTime, 0x3435);
  EXPECT_EQ(m.PhaseErrorCount, 54);
  EXPECT_EQ(m.LowPowerCount, 55);
}

TEST(SiRFNavLibMessages, DgpsData) {
  Bytes p{0x1D, 0x00, 0x05, 0x01, 0x2C, 0x00};
  for (uint8_t c = 0x41; c <= 0x4C; ++c) p.push_back(c);
  p.resize(26, 0);
  TNL_DGPSData m;
  ASSERT_TRUE(DecodeNL_DGPSData(p.data(), p.size(), m));
  EXPECT_EQ(m.MID, 29);
  EXPECT_EQ(m.SVID, 5);
  EXPECT_EQ(m.IOD, 300);
  EXPECT_EQ(m.Source, 0);
  EXPECT_EQ(m.PRCorrection, (TRaw4{0x41, 0x42, 0x43, 0x44}));
  EXPECT_EQ(m.PRRateCorrection, (TRaw4{0x45, 0x46, 0x47, 0x48}));
  EXPECT_EQ(m.CorrectionAge, (TRaw4{0x49, 0x4A, 0x4B, 0x4C}));
  EXPECT_EQ(m.Reserved, TRaw8{});
}

TEST(SiRFNavLibMessages, SatelliteStateIsCopiedUnchanged) {
  const Bytes p = Counting(30, 83, 100);
  TNL_SVStateData m;
  ASSERT_TRUE(DecodeNL_SVStateData(p.data(), p.size(), m));
  EXPECT_EQ(m.MID, 30);
  EXPECT_EQ(m.SVID, 101);
  EXPECT_EQ(m.GPSTime, BytesFrom<8>(102));
  EXPECT_EQ(m.PosX, BytesFrom<8>(110));
  EXPECT_EQ(m.PosY, BytesFrom<8>(118));
  EXPECT_EQ(m.PosZ, BytesFrom<8>(126));
  EXPECT_EQ(m.VelX, BytesFrom<8>(134));
  EXPECT_EQ(m.VelY, BytesFrom<8>(142));
  EXPECT_EQ(m.VelZ, BytesFrom<8>(150));
  EXPECT_EQ(m.ClockBias, BytesFrom<8>(158));
  EXPECT_EQ(m.ClockDrift, BytesFrom<4>(166));
  EXPECT_EQ(m.EphemerisFlag, 170);
  EXPECT_EQ(m.Reserved1, BytesFrom<4>(171));
  EXPECT_EQ(m.Reserved2, BytesFrom<4>(175));
  EXPECT_EQ(m.IonoDelay, BytesFrom<4>(179));
}

TEST(SiRFNavLibMessages, InitDataConvertsSixteenBitFieldsOnly) {
  const Bytes p = Counting(31, 84);
  TNL_InitData m;
  ASSERT_TRUE(DecodeNL_InitData(p.data(), p.size(), m));
  EXPECT_EQ(m.MID, 31);
  EXPECT_EQ(m.Reserved1, 1);
  EXPECT_EQ(m.AltMode, 2);
  EXPECT_EQ(m.AltSource, 3);
  EXPECT_EQ(m.Altitude, BytesFrom<4>(4));
  EXPECT_EQ(m.DegradedMode, 8);
  EXPECT_EQ(m.DegradedTimeout, 0x090A);
  EXPECT_EQ(m.DRTimeout, 0x0B0C);
  EXPECT_EQ(m.Reserved2, 0x0D0E);
  EXPECT_EQ(m.TrackSmoothMode, 15);
  EXPECT_EQ(m.Reserved3, 16);
  EXPECT_EQ(m.Reserved4, 0x1112);
  EXPECT_EQ(m.Reserved5, 0x1314);
  EXPECT_EQ(m.Reserved6, 0x1516);
  EXPECT_EQ(m.DGPSSelection, 23);
  EXPECT_EQ(m.DGPSTimeout, 0x1819);
  EXPECT_EQ(m.ElevMask, 0x1A1B);
  EXPECT_EQ(m.Reserved7, 0x1C1D);
  EXPECT_EQ(m.Reserved8, 30);
  EXPECT_EQ(m.Reserved9, 0x1F20);
  EXPECT_EQ(m.Reserved10, 33);
  EXPECT_EQ(m.Reserved11, 0x2223);
  EXPECT_EQ(m.StaticNavMode, 36);
  EXPECT_EQ(m.Reserved12, 0x2526);
  EXPECT_EQ(m.PosX, BytesFrom<8>(39));
  EXPECT_EQ(m.PosY, BytesFrom<8>(47));
  EXPECT_EQ(m.PosZ, BytesFrom<8>(55));
  EXPECT_EQ(m.PosInitSource, 63);
  EXPECT_EQ(m.GPSTime, BytesFrom<8>(64));
  EXPECT_EQ(m.GPSWeek, 0x4849);
  EXPECT_EQ(m.TimeInitSource, 74);
  EXPECT_EQ(m.Drift, BytesFrom<8>(75));
  EXPECT_EQ(m.DriftInitSource, 83);
}

TEST(SiRFNavLibMessages, SbasParametersAreCopiedUnchanged) {
  const Bytes p{0x32, 122, 1, 18, 0x0F, 1, 2, 3, 4, 5, 6, 7, 8};
  TSBASParameterMsg m;
  ASSERT_TRUE(DecodeSBASParameter(p.data(), p.size(), m));
  EXPECT_EQ(m.MID, 50);
  EXPECT_EQ(m.SBASPRN, 122);
  EXPECT_EQ(m.SBASMode, 1);
  EXPECT_EQ(m.DGPSTimeout, 18);
  EXPECT_EQ(m.FlagBits, 0x0F);
  EXPECT_EQ(m.Spare, (TRaw8{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(SiRFNavLibMessages, MakerSubMessages) {
  TZelkoriCmd m;
  const Bytes sn{0xB5, 0x05, 0xDC, 0x01, 0x00, 0x00, 0x30, 0x39};
  ASSERT_TRUE(DecodeZelkoriCmd(sn.data(), sn.size(), m));
  ASSERT_TRUE(std::holds_alternative<TSoftwareSN>(m));
  const auto& s = std::get<TSoftwareSN>(m);
  EXPECT_EQ(s.MID, 181);
  EXPECT_EQ(s.SubID, 1500);
  EXPECT_EQ(s.SubByte, 1);
  EXPECT_EQ(s.SerialNumber, 12345u);

  const Bytes date{0xB5, 0x05, 0xDD, 0x09, 0x07, 0xE6, 0x00, 0x0C, 0x00, 0x10, 0x00, 0x0A, 0x00, 0x29, 0x00, 0x3B};
  ASSERT_TRUE(DecodeZelkoriCmd(date.data(), date.size(), m));
  ASSERT_TRUE(std::holds_alternative<TDateOfTest>(m));
  const auto& d = std::get<TDateOfTest>(m);
  EXPECT_EQ(d.SubID, 1501);
  EXPECT_EQ(d.SubByte, 9);
  EXPECT_EQ(d.Values, (std::array<uint16_t, 6>{2022, 12, 16, 10, 41, 59}));

  const struct {
    uint16_t sub;
    bool env;
  } envCases[] = {{1502, true}, {1599, true}, {1600, false}, {1499, false}, {0, false}};
  for (const auto& c : envCases) {
    const Bytes p{0xB5, static_cast<uint8_t>(c.sub >> 8), static_cast<uint8_t>(c.sub), 0x02, 0x12, 0x34};
    ASSERT_TRUE(DecodeZelkoriCmd(p.data(), p.size(), m)) << c.sub;
    if (!c.env) {
      EXPECT_TRUE(std::holds_alternative<std::monostate>(m)) << c.sub;
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<TZelkoriEnvCmd>(m)) << c.sub;
    const auto& e = std::get<TZelkoriEnvCmd>(m);
    EXPECT_EQ(e.MID, 181);
    EXPECT_EQ(e.SubID, c.sub);
    EXPECT_EQ(e.SubByte, 2);
    EXPECT_EQ(e.Value, 0x1234);
  }
}

TEST(SiRFNavLibMessages, ShortPayloadsAreNotDecoded) {
  using Decoder = std::function<bool(const uint8_t*, size_t)>;
  auto maker = [](uint16_t sub, size_t size) {
    Bytes p(size, 0x21);
    p[0] = 0xB5;
    p[1] = static_cast<uint8_t>(sub >> 8);
    p[2] = static_cast<uint8_t>(sub);
    return p;
  };
  const struct {
    const char* name;
    Bytes full;
    Decoder decode;
  } cases[] = {
      {"raw dgps", Bytes{0x11, 0x00, 0x02, 0xAA, 0xBB},
       [](const uint8_t* d, size_t n) { TRawDGPSMsg m; return DecodeRawDGPS(d, n, m); }},
      {"compact tracker", Bytes(8, 0x17),
       [](const uint8_t* d, size_t n) { TCompactTrackerMsg m; return DecodeCompactTracker(d, n, m); }},
      {"measurement", Bytes(56, 0x1C),
       [](const uint8_t* d, size_t n) { TNL_MeasData m; return DecodeNL_MeasData(d, n, m); }},
      {"dgps data", Bytes(26, 0x1D),
       [](const uint8_t* d, size_t n) { TNL_DGPSData m; return DecodeNL_DGPSData(d, n, m); }},
      {"sv state", Bytes(83, 0x1E),
       [](const uint8_t* d, size_t n) { TNL_SVStateData m; return DecodeNL_SVStateData(d, n, m); }},
      {"init data", Bytes(84, 0x1F),
       [](const uint8_t* d, size_t n) { TNL_InitData m; return DecodeNL_InitData(d, n, m); }},
      {"sbas", Bytes(13, 0x32),
       [](const uint8_t* d, size_t n) { TSBASParameterMsg m; return DecodeSBASParameter(d, n, m); }},
      {"serial number", maker(1500, 8),
       [](const uint8_t* d, size_t n) { TZelkoriCmd m; return DecodeZelkoriCmd(d, n, m); }},
      {"date of test", maker(1501, 16),
       [](const uint8_t* d, size_t n) { TZelkoriCmd m; return DecodeZelkoriCmd(d, n, m); }},
      {"environment", maker(1550, 6),
       [](const uint8_t* d, size_t n) { TZelkoriCmd m; return DecodeZelkoriCmd(d, n, m); }},
      {"maker, other sub-ID", maker(2000, 3),
       [](const uint8_t* d, size_t n) { TZelkoriCmd m; return DecodeZelkoriCmd(d, n, m); }},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(c.decode(c.full.data(), c.full.size())) << c.name;
    for (size_t n = 0; n < c.full.size(); ++n) {
      const Bytes prefix(c.full.begin(), c.full.begin() + static_cast<long>(n));
      EXPECT_FALSE(c.decode(n ? prefix.data() : nullptr, n)) << c.name << " with " << n << " bytes";
    }
  }
}

}  // namespace
