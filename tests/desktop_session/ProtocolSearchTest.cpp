#include "desktop/session/ProtocolSearch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The data LED stays lit (bytes x 700) div (baud div 8) ms.
TEST(ProtocolSearch, DataLedInterval) {
  EXPECT_EQ(DataLedInterval(48, 4800), 56);      // 33600 div 600 = 56
  EXPECT_EQ(DataLedInterval(100, 9600), 58);     // 70000 div 1200 = 58.3
  EXPECT_EQ(DataLedInterval(1, 57600), 0);       // 700 div 7200
  EXPECT_EQ(DataLedInterval(4096, 19200), 1194); // 2867200 div 2400 = 1194.7
  EXPECT_EQ(DataLedInterval(5, 7), std::nullopt);  // baud div 8 is 0
  EXPECT_EQ(DataLedInterval(5, 0), std::nullopt);
}

// After a write the line waits Round(bytes x 30 / baud x 1000) + 10 ms, halves to the even number.
TEST(ProtocolSearch, TxEmptyPauseRoundsHalvesToEven) {
  EXPECT_EQ(TxEmptyPause(20, 4800), 135);  // 125 + 10
  EXPECT_EQ(TxEmptyPause(30, 4800), 198);  // Round(187.5) = 188, + 10
  EXPECT_EQ(TxEmptyPause(10, 4800), 72);   // Round(62.5) = 62, + 10
  EXPECT_EQ(TxEmptyPause(27, 4800), 179);  // Round(168.75) = 169, + 10
  EXPECT_EQ(TxEmptyPause(32, 4800), 210);  // 200 + 10
  EXPECT_EQ(TxEmptyPause(17, 19200), 37);  // Round(26.5625) = 27, + 10
  EXPECT_EQ(TxEmptyPause(0, 4800), 10);
  EXPECT_EQ(TxEmptyPause(30, 0), 10);
}

TEST(ProtocolSearch, DetectionPrefersTheLowerRateAndNMEAOnTies) {
  struct Case {
    bool s;
    uint32_t rs;
    bool m;
    uint32_t rm;
    bool any;
    bool sirf;
    uint32_t baud;
  };
  const Case cases[] = {
      {false, 0, false, 0, false, false, 0},
      {true, 4800, false, 0, true, true, 4800},
      {false, 0, true, 9600, true, false, 9600},
      {true, 4800, true, 9600, true, true, 4800},
      {true, 9600, true, 4800, true, false, 4800},
      {true, 4800, true, 4800, true, false, 4800},
      {true, 0x80000000u, true, 4800, true, false, 4800},  // compared unsigned
  };
  for (const Case& c : cases) {
    const auto d = DecideDetection(c.s, c.rs, c.m, c.rm);
    ASSERT_EQ(d.has_value(), c.any);
    if (d) {
      EXPECT_EQ(d->sirf, c.sirf);
      EXPECT_EQ(d->baud, c.baud);
    }
  }
}

TEST(ProtocolSearch, ProtocolScanFindsTheFirstStart) {
  auto scan = [](const std::string& s) {
    return ScanForProtocol(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  };
  EXPECT_EQ(scan("$GPGGA,12"), std::nullopt);  // 9 bytes: too short to scan
  auto nmea = scan("xx$GPGGA,1234");
  ASSERT_TRUE(nmea);
  EXPECT_FALSE(nmea->sirf);
  EXPECT_EQ(nmea->offset, 2u);
  auto sirf = scan(std::string("ab\xA0\xA2\x00\x02$GPGGA", 12));
  ASSERT_TRUE(sirf);
  EXPECT_TRUE(sirf->sirf);
  EXPECT_EQ(sirf->offset, 2u);
  EXPECT_EQ(scan("0123456789abcdef"), std::nullopt);
  EXPECT_EQ(scan(std::string("0123456789\xA0", 11)), std::nullopt);  // a start cut at the end
}

TEST(ProtocolSearch, TicksListenUntilTheLimits) {
  // Silent line: listen at 2 and 4 s, give up at 6 s. Data without sync: give up at 10 s.
  EXPECT_EQ(ProtocolTick(1, 2000, false), TTickAction::Listen);
  EXPECT_EQ(ProtocolTick(2, 2000, false), TTickAction::Listen);
  EXPECT_EQ(ProtocolTick(3, 2000, false), TTickAction::GiveUp);
  EXPECT_EQ(ProtocolTick(4, 2000, true), TTickAction::Listen);
  EXPECT_EQ(ProtocolTick(5, 2000, true), TTickAction::GiveUp);
}

}  // namespace
