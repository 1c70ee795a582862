/*
 * Tests TAlmanacEphemerisTables, which gathers per-satellite almanac payloads (ID 14, fourteen
 * words) and ephemeris payloads (ID 15, forty-five words) into 32-slot tables. Each Add returns a
 * TTableUpdate: tuStored for satellites 1 to 31, tuComplete when satellite 32 arrives, tuIgnored
 * for a number outside 1 to 32, and tuNotDecoded for a payload too short for its words. Slots keep
 * their last words across series, and Almanac() and Ephemeris() hand back the whole table at any
 * time. The last two tests check both layouts of message 19 decoded field by field.
 */
#include "protocols/SiRFAlmanacMessages.h"

#include <gtest/gtest.h>

#include "common/RecordPrinter.h"
#include "protocols/SiRFPayload.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Word k (1-based) of satellite n in a series: n * 256 + k, plus a per-series offset.
uint16_t SeriesWord(unsigned n, unsigned k, unsigned series) {
  // For example satellite 7, word 3, series 1 gives 7*256 + 3 + 64 = 1859; since series offsets up
  // to 3 plus k up to 45 stay below 256, no two satellites, words or series share a value.
  return static_cast<uint16_t>(n * 256 + k + series * 64);
}

// ID byte, satellite number and fourteen two-byte words: 30 bytes in all.
Bytes AlmanacPayload(uint8_t svid, unsigned series) {
  SiRFPayloadWriter w;
  w.U8(14);
  w.U8(svid);
  for (unsigned k = 1; k <= 14; ++k) w.U16(SeriesWord(svid, k, series));
  return w.bytes();
}

// ID byte, satellite number and forty-five two-byte words: 92 bytes in all.
Bytes EphemerisPayload(uint8_t svid, unsigned series) {
  SiRFPayloadWriter w;
  w.U8(15);
  w.U8(svid);
  for (unsigned k = 1; k <= 45; ++k) w.U16(SeriesWord(svid, k, series));
  return w.bytes();
}

TTableUpdate AddAlmanac(TAlmanacEphemerisTables& t, const Bytes& p) { return t.AddAlmanac(p.data(), p.size()); }
TTableUpdate AddEphemeris(TAlmanacEphemerisTables& t, const Bytes& p) {
  return t.AddEphemeris(p.data(), p.size());
}

TAlmanacEntry AlmanacEntry(unsigned n, unsigned series) {
  TAlmanacEntry e{.SVID = static_cast<uint8_t>(n)};
  // Almanac words are stored as int16_t, so the cast keeps the same 16 bits the payload carried.
  for (unsigned k = 1; k <= 14; ++k) e.Data[k - 1] = static_cast<int16_t>(SeriesWord(n, k, series));
  return e;
}

std::array<uint16_t, 45> EphemerisWords(unsigned n, unsigned series) {
  std::array<uint16_t, 45> words{};
  for (unsigned k = 1; k <= 45; ++k) words[k - 1] = SeriesWord(n, k, series);
  return words;
}

TEST(SiRFAlmanacTables, FullSeriesCompletesOnlyAtSatellite32) {
  TAlmanacEphemerisTables t;
  for (uint8_t n = 1; n <= 32; ++n) {
    const TTableUpdate u = AddAlmanac(t, AlmanacPayload(n, 0));
    EXPECT_EQ(u, n == 32 ? TTableUpdate::tuComplete : TTableUpdate::tuStored) << int(n);
  }
  TAlmanacDataMsg almanac{.MID = 14};
  // Built apart from the table under test, so a slot written at the wrong SVID - 1 index would
  // show up here.
  for (unsigned n = 1; n <= 32; ++n) almanac.SV[n - 1] = AlmanacEntry(n, 0);
  EXPECT_EQ(t.Almanac(), almanac);

  for (uint8_t n = 1; n <= 32; ++n) {
    const TTableUpdate u = AddEphemeris(t, EphemerisPayload(n, 0));
    EXPECT_EQ(u, n == 32 ? TTableUpdate::tuComplete : TTableUpdate::tuStored) << int(n);
  }
  TEphemerisMsg ephemeris{.MID = 15};
  for (unsigned n = 1; n <= 32; ++n) ephemeris.SV[n - 1] = EphemerisWords(n, 0);
  EXPECT_EQ(t.Ephemeris(), ephemeris);
}

TEST(SiRFAlmanacTables, LoneSatellite32DeliversWhatWasKept) {
  TAlmanacEphemerisTables t;
  // A zeroed full-length payload for satellite 32 alone: completion follows satellite 32, not
  // having seen all the others, and the untouched slots stay zero.
  Bytes eph(92, 0);
  eph[0] = 15;
  eph[1] = 32;
  // Read big-endian, 0xFF 0xFE is 0xFFFE: 65534 in an ephemeris word and -2 in an almanac word.
  eph[2] = 0xFF;
  eph[3] = 0xFE;
  ASSERT_EQ(AddEphemeris(t, eph), TTableUpdate::tuComplete);
  TEphemerisMsg ephemeris{.MID = 15};
  ephemeris.SV[31][0] = 65534;  // ephemeris words are unsigned
  EXPECT_EQ(t.Ephemeris(), ephemeris);

  Bytes alm(30, 0);
  alm[0] = 14;
  alm[1] = 32;
  alm[2] = 0xFF;
  alm[3] = 0xFE;
  ASSERT_EQ(AddAlmanac(t, alm), TTableUpdate::tuComplete);
  TAlmanacDataMsg almanac{.MID = 14};
  almanac.SV[31] = {.SVID = 32, .Data = {-2}};  // almanac words are signed
  EXPECT_EQ(t.Almanac(), almanac);
}

TEST(SiRFAlmanacTables, EntriesKeepTheirLastWordsAcrossSeries) {
  TAlmanacEphemerisTables t;
  for (uint8_t n = 1; n <= 32; ++n) AddAlmanac(t, AlmanacPayload(n, 0));
  // Satellite 7 is skipped in the second series, so its slot keeps its series 0 words; a new
  // series does not clear the table.
  for (uint8_t n = 1; n <= 32; ++n)
    if (n != 7) AddAlmanac(t, AlmanacPayload(n, 1));
  EXPECT_EQ(t.Almanac().SV[7 - 1], AlmanacEntry(7, 0));
  EXPECT_EQ(t.Almanac().SV[6 - 1], AlmanacEntry(6, 1));
  EXPECT_EQ(t.Almanac().SV[32 - 1], AlmanacEntry(32, 1));
}

TEST(SiRFAlmanacTables, SatelliteNumbersOutsideTheTableAreIgnored) {
  TAlmanacEphemerisTables t;
  for (uint8_t n = 1; n <= 32; ++n) {
    AddAlmanac(t, AlmanacPayload(n, 0));
    AddEphemeris(t, EphemerisPayload(n, 0));
  }
  const TAlmanacDataMsg almanac = t.Almanac();
  const TEphemerisMsg ephemeris = t.Ephemeris();
  // 0 and anything above 32 have no slot; the tables taken before must compare equal afterwards,
  // so nothing was written.
  for (uint8_t svid : {0, 33, 255}) {
    EXPECT_EQ(AddAlmanac(t, AlmanacPayload(svid, 3)), TTableUpdate::tuIgnored) << int(svid);
    EXPECT_EQ(AddEphemeris(t, EphemerisPayload(svid, 3)), TTableUpdate::tuIgnored) << int(svid);
  }
  EXPECT_EQ(t.Almanac(), almanac);
  EXPECT_EQ(t.Ephemeris(), ephemeris);
}

TEST(SiRFAlmanacTables, ShortPayloadsChangeNothing) {
  TAlmanacEphemerisTables t;
  const Bytes alm = AlmanacPayload(32, 0);
  const Bytes eph = EphemerisPayload(32, 0);
  // Every prefix shorter than the full payload, length zero with a null pointer included, must be
  // refused before any slot changes, so both tables stay all zero.
  for (size_t n = 0; n < alm.size(); ++n) {
    const Bytes prefix(alm.begin(), alm.begin() + static_cast<long>(n));
    EXPECT_EQ(t.AddAlmanac(n ? prefix.data() : nullptr, n), TTableUpdate::tuNotDecoded) << n;
  }
  for (size_t n = 0; n < eph.size(); ++n) {
    const Bytes prefix(eph.begin(), eph.begin() + static_cast<long>(n));
    EXPECT_EQ(t.AddEphemeris(n ? prefix.data() : nullptr, n), TTableUpdate::tuNotDecoded) << n;
  }
  EXPECT_EQ(t.Almanac(), TAlmanacDataMsg{});
  EXPECT_EQ(t.Ephemeris(), TEphemerisMsg{});
}

TEST(SiRFNavigationParams, ShortForm) {
  SiRFPayloadWriter w;
  w.U8(19);
  w.U8(1);         // AltConstraint
  w.U8(2);         // AltMode
  w.U8(1);         // AltSource
  w.U16(0xFFFE);   // Altitude
  w.U8(4);         // DegradedMode
  w.U8(30);        // DegradedTimeout
  w.U8(15);        // DRTimeout
  w.U8(1);         // TrackSmoothMode
  w.U8(3);         // DOPMaskMode
  w.U8(2);         // DGPSMode
  w.U8(60);        // DGPSTimeout
  w.U16(75);       // ElevMask
  w.U8(28);        // PowerMask
  w.U16(0x1234);   // EditResidualThreshold
  w.U8(11);        // SteadyDetectThreshold
  w.U8(12);        // StaticNavThreshold
  w.U8(3);         // LPState
  w.U8(20);        // LPDutyCycle
  w.U16(200);      // LPOnTime
  // Sixteen one-byte and four two-byte fields add up to the 24-byte short layout.
  ASSERT_EQ(w.bytes().size(), 24u);
  TNavigationParamMsg m;
  ASSERT_TRUE(DecodeNavigationParam(w.bytes().data(), w.bytes().size(), m));
  const TNavigationParamMsg expected{
      .MID = 19, .AltConstraint = 1, .AltMode = 2, .AltSource = 1, .Altitude = 0xFFFE,
      .DegradedMode = 4, .DegradedTimeout = 30, .DRTimeout = 15, .TrackSmoothMode = 1,
      .DOPMaskMode = 3, .DGPSMode = 2, .DGPSTimeout = 60, .ElevMask = 75, .PowerMask = 28,
      .EditResidualThreshold = 0x1234, .SteadyDetectThreshold = 11, .StaticNavThreshold = 12,
      .LPState = 3, .LPDutyCycle = 20, .LPOnTime = 200};
  EXPECT_EQ(m, expected);
}

TEST(SiRFNavigationParams, LongForm) {
  SiRFPayloadWriter w;
  w.U8(19);
  w.S32(-1);          // Reserved1
  w.U8(1);            // AltMode
  w.U8(2);            // AltSource
  w.U16(500);         // Altitude
  w.U8(3);            // DegradedMode
  w.U8(30);           // DegradedTimeout
  w.U8(15);           // DRTimeout
  w.U8(1);            // TrackSmoothMode
  w.U8(1);            // StaticNav
  w.U8(0);            // ThreeSVLSQ
  w.S32(0x01020304);  // Reserved2
  w.U8(4);            // DOPMaskMode
  w.S16(-50);         // ElevMask
  w.U8(28);           // PowerMask
  w.S32(3);           // Reserved3
  w.U8(1);            // DGPSSource
  w.U8(3);            // DGPSMode
  w.U8(60);           // DGPSTimeout
  w.S32(4);           // Reserved4
  w.U8(0);            // PushToFix
  w.S32(200);         // OnTime
  w.S32(1000);        // Interval
  w.U8(1);            // UserTasks
  w.S32(-7);          // UserTaskPeriod
  w.U8(1);            // TricklePower
  w.S32(120000);      // MaxAcqTime
  w.S32(30000);       // MaxOffTime
  w.S32(5);           // Reserved5
  // Extreme values at both ends show that four-byte fields keep their sign and that the decoder
  // reads through to the final byte.
  w.S32(INT32_MIN);   // Reserved6
  // Seventeen one-byte, two two-byte and eleven four-byte fields add up to the 65-byte long
  // layout.
  ASSERT_EQ(w.bytes().size(), 65u);
  TNavigationParam2Msg m;
  ASSERT_TRUE(DecodeNavigationParam2(w.bytes().data(), w.bytes().size(), m));
  const TNavigationParam2Msg expected{
      .MID = 19, .Reserved1 = -1, .AltMode = 1, .AltSource = 2, .Altitude = 500, .DegradedMode = 3,
      .DegradedTimeout = 30, .DRTimeout = 15, .TrackSmoothMode = 1, .StaticNav = 1, .ThreeSVLSQ = 0,
      .Reserved2 = 0x01020304, .DOPMaskMode = 4, .ElevMask = -50, .PowerMask = 28, .Reserved3 = 3,
      .DGPSSource = 1, .DGPSMode = 3, .DGPSTimeout = 60, .Reserved4 = 4, .PushToFix = 0,
      .OnTime = 200, .Interval = 1000, .UserTasks = 1, .UserTaskPeriod = -7, .TricklePower = 1,
      .MaxAcqTime = 120000, .MaxOffTime = 30000, .Reserved5 = 5, .Reserved6 = INT32_MIN};
  EXPECT_EQ(m, expected);
  // The decoded fields combine in integer arithmetic: 200 * 100 / 1000 = 20.
  EXPECT_EQ(m.OnTime * 100 / m.Interval, 20);
}

}  // namespace
