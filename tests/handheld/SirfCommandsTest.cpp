/*
 * Checks each SirfCommands builder byte for byte against a hex frame. Every frame is A0 A2, a
 * two-byte big-endian payload length, the payload starting with the message id, a two-byte
 * checksum, then B0 B3. The checksum is the sum of the payload bytes: for "8A 01 1E", 0x8A + 0x01
 * + 0x1E = 0xA9, sent as 00 A9. Multi-byte fields are big-endian, and negative values go out in
 * two's complement.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ParserRecorder.h"
#include "handheld/core/SirfCommands.h"

using namespace handheld;
using testutil::Hex;
using Bytes = std::vector<uint8_t>;

namespace {

// Copies the builder's fixed-size array into a vector, so EXPECT_EQ can compare it with what Hex
// returns.
template <size_t N>
Bytes B(const std::array<uint8_t, N>& a) {
  return Bytes(a.begin(), a.end());
}

// A base init command: a clock drift of 96000 (0x17700) is sent as 00 01 77 00 at frame bytes 17
// to 20, and channels 12 as the 0C byte.
NaviInitCommand InitPage(uint8_t reset) {
  NaviInitCommand c;
  c.clockDrift = 96000;
  c.channels = 12;
  c.resetConfig = reset;
  return c;
}

}  // namespace

TEST(SirfCommands, InitialiseFramesByteExact) {
  NaviInitCommand tow1 = InitPage(0x04);
  // One second goes out as 100 hundredths, 00 00 00 64 at bytes 21 to 24. The checksum is 0x80 +
  // 0x01 + 0x77 + 0x64 + 0x0C + 0x04 = 0x16C.
  tow1.towSeconds = 1;
  NaviInitCommand week = InitPage(0x04);
  // x = -1 fills bytes 5 to 8 with FF, and week 0x0400 takes bytes 25 and 26. The checksum is
  // 0x108 + 4 x 0xFF + 0x04 = 0x508.
  week.x = -1;
  week.gpsWeek = 0x0400;
  struct Case {
    Bytes built;
    const char* expected;
  } cases[] = {
      {B(BuildSetNaviInit(InitPage(0x04))),
       "A0 A2 00 19 80 00 00 00 00 00 00 00 00 00 00 00 00 00 01 77 00 00 00 00 00 00 00 0C 04 01 08 B0 B3"},
      {B(BuildSetNaviInit(InitPage(0x34))),
       "A0 A2 00 19 80 00 00 00 00 00 00 00 00 00 00 00 00 00 01 77 00 00 00 00 00 00 00 0C 34 01 38 B0 B3"},
      {B(BuildSetNaviInit(InitPage(0x08))),
       "A0 A2 00 19 80 00 00 00 00 00 00 00 00 00 00 00 00 00 01 77 00 00 00 00 00 00 00 0C 08 01 0C B0 B3"},
      {B(BuildSetNaviInit(InitPage(0x38))),
       "A0 A2 00 19 80 00 00 00 00 00 00 00 00 00 00 00 00 00 01 77 00 00 00 00 00 00 00 0C 38 01 3C B0 B3"},
      {B(BuildSetNaviInit(tow1)),
       "A0 A2 00 19 80 00 00 00 00 00 00 00 00 00 00 00 00 00 01 77 00 00 00 00 64 00 00 0C 04 01 6C B0 B3"},
      {B(BuildSetNaviInit(week)),
       "A0 A2 00 19 80 FF FF FF FF 00 00 00 00 00 00 00 00 00 01 77 00 00 00 00 00 04 00 0C 04 05 08 B0 B3"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, Hex(c.expected)) << c.expected;

  // Whole seconds become hundredths, wrapping at 32 bits.
  NaviInitCommand wrap = InitPage(0);
  // 42949673 x 100 = 4294967300, which is 2^32 + 4, so only 4 remains in 32 bits.
  wrap.towSeconds = 42949673;  // 4294967300 hundredths = 4 after the wrap
  const auto f = BuildSetNaviInit(wrap);
  EXPECT_EQ(Bytes(f.begin() + 21, f.begin() + 25), Hex("00 00 00 04"));
}

TEST(SirfCommands, NmeaModeSerialPortAndLowPowerByteExact) {
  NMEAModeCommand nmea;
  nmea.mode = 2;
  const uint8_t rates[10] = {1, 0, 5, 5, 1, 1, 0, 0, 0, 0};
  // Each rate is paired with 1, and in the frame every rate byte is followed by that 1, before the
  // baud 4800 as 12 C0.
  for (int i = 0; i < 10; ++i) nmea.rates[i] = {rates[i], 1};
  nmea.baudRate = 4800;
  EXPECT_EQ(B(BuildSetNMEAMode(nmea)),
            Hex("A0 A2 00 18 81 02 01 01 00 01 05 01 05 01 01 01 01 01 00 01 00 01 00 01 00 01 12 C0 01 6C B0 B3"));

  struct Case {
    uint32_t baud;
    const char* expected;
  } ports[] = {
      {4800, "A0 A2 00 09 86 00 00 12 C0 08 01 00 00 01 61 B0 B3"},
      {9600, "A0 A2 00 09 86 00 00 25 80 08 01 00 00 01 34 B0 B3"},
      {19200, "A0 A2 00 09 86 00 00 4B 00 08 01 00 00 00 DA B0 B3"},
      {38400, "A0 A2 00 09 86 00 00 96 00 08 01 00 00 01 25 B0 B3"},
      {57600, "A0 A2 00 09 86 00 00 E1 00 08 01 00 00 01 70 B0 B3"},
  };
  // The baud takes four big-endian bytes, so 9600 is 00 00 25 80. At 19200 the sum 0x86 + 0x4B +
  // 0x08 + 0x01 = 0xDA stays below 0x100, hence the 00 DA checksum.
  for (const auto& c : ports) EXPECT_EQ(B(BuildSetSerialPort({c.baud, 8, 1, 0, 0})), Hex(c.expected)) << c.baud;
  // The same layout as the serial port command, under message id 0x91.
  EXPECT_EQ(B(BuildSetDGPSPort({9600, 8, 1, 0, 0})), Hex("A0 A2 00 09 91 00 00 25 80 08 01 00 00 01 3F B0 B3"));

  // The fields go out as 16, 16 and 32 bits: 00 01, 00 0A, 00 00 01 90. The checksum is 0x97 +
  // 0x01 + 0x0A + 0x01 + 0x90 = 0x133.
  EXPECT_EQ(B(BuildLowPower({1, 10, 400})), Hex("A0 A2 00 09 97 00 01 00 0A 00 00 01 90 01 33 B0 B3"));
}

// Covers the two-byte payloads made of an id and a zero byte, plus the fields wider than a byte.
// 0x0102 goes out as 01 02, and in the elevation mask 75 becomes 00 4B and -1 becomes FF FF.
TEST(SirfCommands, RemainingCommandsLengthsAndWideFields) {
  struct Case {
    Bytes built;
    const char* expected;
  } cases[] = {
      {B(BuildSetPollClockStatus()), "A0 A2 00 02 90 00 00 90 B0 B3"},
      {B(BuildSetPollSWVersion()), "A0 A2 00 02 84 00 00 84 B0 B3"},
      {B(BuildLPAcqParams()), "A0 A2 00 02 A7 00 00 A7 B0 B3"},
      {B(BuildSetPollNaviPara()), "A0 A2 00 02 98 00 00 98 B0 B3"},
      {B(BuildSetSteadyStateDetector(3)), "A0 A2 00 02 8E 03 00 91 B0 B3"},
      {B(BuildSetStatNav(1)), "A0 A2 00 02 8F 01 00 90 B0 B3"},
      {B(BuildSetDGPSMode(1, 30)), "A0 A2 00 03 8A 01 1E 00 A9 B0 B3"},
      {B(BuildSetPowerMask(28, 30)), "A0 A2 00 03 8C 1C 1E 00 C6 B0 B3"},
      {B(BuildSetEditResi(0x0102)), "A0 A2 00 03 8D 01 02 00 90 B0 B3"},
      {B(BuildSetDOPMode({4, 8, 10, 12})), "A0 A2 00 05 89 04 08 0A 0C 00 AB B0 B3"},
      {B(BuildSetELEVMask(75, -1)), "A0 A2 00 05 8B 00 4B FF FF 02 D4 B0 B3"},
      {B(BuildSetNaviMode({1, 2, 3, 0, 0, 0x0203, 4, 5, 6, 7, 8, 9})),
       "A0 A2 00 0E 88 01 02 03 00 00 02 03 04 05 06 07 08 09 00 BA B0 B3"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, Hex(c.expected)) << c.expected;
}

TEST(SirfCommands, Swaps) {
  EXPECT_EQ(SwapBytes32(0x12345678u), 0x78563412u);
  // Only the low 16 bits of the wider argument are swapped: 0x1234 becomes 0x3412, and 0xABCD is
  // dropped.
  EXPECT_EQ(SwapBytes16(0xABCD1234u), 0x3412);
}
