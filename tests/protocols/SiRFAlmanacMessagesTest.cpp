#include "protocols/SiRFAlmanacMessages.h"

#include <gtest/gtest.h>

#include "protocols/SiRFPayload.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Word k (1-based) of satellite n in a series: n * 256 + k, plus a per-series offset.
uint16_t SeriesWord(unsigned n, unsigned k, unsigned series) {
  return static_cast<uint16_t>(n * 256 + k + series * 64);
}

Bytes AlmanacPayload(uint8_t svid, unsigned series) {
  SiRFPayloadWriter w;
  w.U8(14);
  w.U8(svid);
  for (unsigned k = 1; k <= 14; ++k) w.U16(SeriesWord(svid, k, series));
  return w.bytes();
}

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

void ExpectAlmanacEntry(const TAlmanacDataMsg& a, unsigned n, unsigned series) {
  const TAlmanacEntry& e = a.SV[n - 1];
  EXPECT_EQ(e.SVID, n);
  for (unsigned k = 1; k <= 14; ++k)
    EXPECT_EQ(e.Data[k - 1], static_cast<int16_t>(SeriesWord(n, k, series))) << "SV " << n << " word " << k;
}

TEST(SiRFAlmanacTables, FullSeriesCompletesOnlyAtSatellite32) {
  TAlmanacEphemerisTables t;
  for (uint8_t n = 1; n <= 32; ++n) {
    const TTableUpdate u = AddAlmanac(t, AlmanacPayload(n, 0));
    EXPECT_EQ(u, n == 32 ? TTableUpdate::tuComplete : TTableUpdate::tuStored) << int(n);
  }
  EXPECT_EQ(t.Almanac().MID, 14);
  for (unsigned n = 1; n <= 32; ++n) ExpectAlmanacEntry(t.Almanac(), n, 0);

  for (uint8_t n = 1; n <= 32; ++n) {
    const TTableUpdate u = AddEphemeris(t, EphemerisPayload(n, 0));
    EXPECT_EQ(u, n == 32 ? TTableUpdate::tuComplete : TTableUpdate::tuStored) << int(n);
  }
  EXPECT_EQ(t.Ephemeris().MID, 15);
  for (unsigned n = 1; n <= 32; ++n)
    for (unsigned k = 1; k <= 45; ++k) EXPECT_EQ(t.Ephemeris().SV[n - 1][k - 1], SeriesWord(n, k, 0));
}

TEST(SiRFAlmanacTables, LoneSatellite32DeliversWhatWasKept) {
  TAlmanacEphemerisTables t;
  Bytes eph(92, 0);
  eph[0] = 15;
  eph[1] = 32;
  eph[2] = 0xFF;
  eph[3] = 0xFE;
  ASSERT_EQ(AddEphemeris(t, eph), TTableUpdate::tuComplete);
  const TEphemerisMsg& e = t.Ephemeris();
  EXPECT_EQ(e.MID, 15);
  EXPECT_EQ(e.SV[31][0], 65534);  // ephemeris words are unsigned
  for (unsigned k = 2; k <= 45; ++k) EXPECT_EQ(e.SV[31][k - 1], 0);
  for (unsigned n = 1; n <= 31; ++n)
    for (uint16_t w : e.SV[n - 1]) EXPECT_EQ(w, 0) << "SV " << n;

  Bytes alm(30, 0);
  alm[0] = 14;
  alm[1] = 32;
  alm[2] = 0xFF;
  alm[3] = 0xFE;
  ASSERT_EQ(AddAlmanac(t, alm), TTableUpdate::tuComplete);
  EXPECT_EQ(t.Almanac().SV[31].Data[0], -2);  // almanac words are signed
  EXPECT_EQ(t.Almanac().SV[30].SVID, 0);
}

TEST(SiRFAlmanacTables, EntriesKeepTheirLastWordsAcrossSeries) {
  TAlmanacEphemerisTables t;
  for (uint8_t n = 1; n <= 32; ++n) AddAlmanac(t, AlmanacPayload(n, 0));
  for (uint8_t n = 1; n <= 32; ++n)
    if (n != 7) AddAlmanac(t, AlmanacPayload(n, 1));
  ExpectAlmanacEntry(t.Almanac(), 7, 0);
  ExpectAlmanacEntry(t.Almanac(), 6, 1);
  ExpectAlmanacEntry(t.Almanac(), 32, 1);
}

TEST(SiRFAlmanacTables, SatelliteNumbersOutsideTheTableAreIgnored) {
  TAlmanacEphemerisTables t;
  for (uint8_t n = 1; n <= 32; ++n) {
    AddAlmanac(t, AlmanacPayload(n, 0));
    AddEphemeris(t, EphemerisPayload(n, 0));
  }
  const TAlmanacDataMsg almanac = t.Almanac();
  const TEphemerisMsg ephemeris = t.Ephemeris();
  for (uint8_t svid : {0, 33, 255}) {
    EXPECT_EQ(AddAlmanac(t, AlmanacPayload(svid, 3)), TTableUpdate::tuIgnored) << int(svid);
    EXPECT_EQ(AddEphemeris(t, EphemerisPayload(svid, 3)), TTableUpdate::tuIgnored) << int(svid);
  }
  for (unsigned n = 1; n <= 32; ++n) {
    EXPECT_EQ(t.Almanac().SV[n - 1].SVID, almanac.SV[n - 1].SVID);
    EXPECT_EQ(t.Almanac().SV[n - 1].Data, almanac.SV[n - 1].Data);
    EXPECT_EQ(t.Ephemeris().SV[n - 1], ephemeris.SV[n - 1]);
  }
}

TEST(SiRFAlmanacTables, ShortPayloadsChangeNothing) {
  TAlmanacEphemerisTables t;
  const Bytes alm = AlmanacPayload(32, 0);
  const Bytes eph = EphemerisPayload(32, 0);
  for (size_t n = 0; n < alm.size(); ++n) {
    const Bytes prefix(alm.begin(), alm.begin() + static_cast<long>(n));
    EXPECT_EQ(t.AddAlmanac(n ? prefix.data() : nullptr, n), TTableUpdate::tuNotDecoded) << n;
  }
  for (size_t n = 0; n < eph.size(); ++n) {
    const Bytes prefix(eph.begin(), eph.begin() + static_cast<long>(n));
    EXPECT_EQ(t.AddEphemeris(n ? prefix.data() : nullptr, n), TTableUpdate::tuNotDecoded) << n;
  }
  EXPECT_EQ(t.Almanac().MID, 0);
  EXPECT_EQ(t.Almanac().SV[31].SVID, 0);
  EXPECT_EQ(t.Ephemeris().MID, 0);
  EXPECT_EQ(t.Ephemeris().SV[31][0], 0);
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
  ASSERT_EQ(w.bytes().size(), 24u);
  TNavigationParamMsg m;
  ASSERT_TRUE(DecodeNavigationParam(w.bytes().data(), w.bytes().size(), m));
  EXPECT_EQ(m.MID, 19);
  EXPECT_EQ(m.AltConstraint, 1);
  EXPECT_EQ(m.AltMode, 2);
  EXPECT_EQ(m.AltSource, 1);
  EXPECT_EQ(m.Altitude, 0xFFFE);
  EXPECT_EQ(m.DegradedMode, 4);
  EXPECT_EQ(m.DegradedTimeout, 30);
  EXPECT_EQ(m.DRTimeout, 15);
  EXPECT_EQ(m.TrackSmoothMode, 1);
  EXPECT_EQ(m.DOPMaskMode, 3);
  EXPECT_EQ(m.DGPSMode, 2);
  EXPECT_EQ(m.DGPSTimeout, 60);
  EXPECT_EQ(m.ElevMask, 75);
  EXPECT_EQ(m.PowerMask, 28);
  EXPECT_EQ(m.EditResidualThreshold, 0x1234);
  EXPECT_EQ(m.SteadyDetectThreshold, 11);
  EXPECT_EQ(m.StaticNavThreshold, 12);
  EXPECT_EQ(m.LPState, 3);
  EXPECT_EQ(m.LPDutyCycle, 20);
  EXPECT_EQ(m.LPOnTime, 200);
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
  w.S32(INT32_MIN);   // Reserved6
  ASSERT_EQ(w.bytes().size(), 65u);
  TNavigationParam2Msg m;
  ASSERT_TRUE(DecodeNavigationParam2(w.bytes().data(), w.bytes().size(), m));
  EXPECT_EQ(m.MID, 19);
  EXPECT_EQ(m.Reserved1, -1);
  EXPECT_EQ(m.AltMode, 1);
  EXPECT_EQ(m.AltSource, 2);
  EXPECT_EQ(m.Altitude, 500);
  EXPECT_EQ(m.DegradedMode, 3);
  EXPECT_EQ(m.DegradedTimeout, 30);
  EXPECT_EQ(m.DRTimeout, 15);
  EXPECT_EQ(m.TrackSmoothMode, 1);
  EXPECT_EQ(m.StaticNav, 1);
  EXPECT_EQ(m.ThreeSVLSQ, 0);
  EXPECT_EQ(m.Reserved2, 0x01020304);
  EXPECT_EQ(m.DOPMaskMode, 4);
  EXPECT_EQ(m.ElevMask, -50);
  EXPECT_EQ(m.PowerMask, 28);
  EXPECT_EQ(m.Reserved3, 3);
  EXPECT_EQ(m.DGPSSource, 1);
  EXPECT_EQ(m.DGPSMode, 3);
  EXPECT_EQ(m.DGPSTimeout, 60);
  EXPECT_EQ(m.Reserved4, 4);
  EXPECT_EQ(m.PushToFix, 0);
  EXPECT_EQ(m.OnTime, 200);
  EXPECT_EQ(m.Interval, 1000);
  EXPECT_EQ(m.OnTime * 100 / m.Interval, 20);
  EXPECT_EQ(m.UserTasks, 1);
  EXPECT_EQ(m.UserTaskPeriod, -7);
  EXPECT_EQ(m.TricklePower, 1);
  EXPECT_EQ(m.MaxAcqTime, 120000);
  EXPECT_EQ(m.MaxOffTime, 30000);
  EXPECT_EQ(m.Reserved5, 5);
  EXPECT_EQ(m.Reserved6, INT32_MIN);
}

TEST(SiRFNavigationParams, ShortPayloadsAreNotDecoded) {
  const Bytes full(65, 0x13);
  for (size_t n = 0; n < 65; ++n) {
    const Bytes prefix(full.begin(), full.begin() + static_cast<long>(n));
    const uint8_t* d = n ? prefix.data() : nullptr;
    TNavigationParamMsg m;
    TNavigationParam2Msg m2;
    EXPECT_EQ(DecodeNavigationParam(d, n, m), n >= 24) << n;
    EXPECT_FALSE(DecodeNavigationParam2(d, n, m2)) << n;
  }
}

}  // namespace
