// The command frames as they go out on the wire, byte for byte, and how the senders use the port.
#include "protocols/SiRFCommands.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "SiRFTestSupport.h"

namespace {

using sirftest::Bytes;

// Parses two-digit hex pairs set three characters apart, so "A0 A2 00" gives {0xA0, 0xA2, 0x00};
// the last pair needs no trailing space because each step reads only two characters.
Bytes Hex(const std::string& text) {
  Bytes out;
  for (size_t i = 0; i < text.size(); i += 3)
    out.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
  return out;
}

// Each case gets its own fake port and protocol, and the constructor points the protocol at the
// port so every Set call lands in port.writes.
struct Sent {
  testutil::FakeComLink port;
  TSiRFProtocol sirf;
  Sent() { sirf.SetComm(&port); }
  // Fails the test unless exactly one write happened; with no write it returns an empty frame
  // instead of reading back() of an empty list.
  Bytes Only() {
    EXPECT_EQ(port.writes.size(), 1u);
    return port.writes.empty() ? Bytes{} : port.writes.back();
  }
};

// For 38400 the rate goes out as the big-endian bytes 00 00 96 00, the length 00 09 counts nine
// payload bytes, and the checksum is 0x86 + 0x96 + 0x08 + 0x01 = 0x125, sent as 01 25.
TEST(SiRFCommands, SerialPortFrames) {
  struct Case {
    TSerialPortMsg msg;
    const char* frame;
  } cases[] = {
      {{0, 38400, 8, 1, 0, 0}, "A0 A2 00 09 86 00 00 96 00 08 01 00 00 01 25 B0 B3"},
      {{0, 4800, 8, 1, 0, 0}, "A0 A2 00 09 86 00 00 12 C0 08 01 00 00 01 61 B0 B3"},
  };
  for (const auto& c : cases) {
    Sent s;
    s.sirf.SetSerialPort(c.msg);
    EXPECT_EQ(s.Only(), Hex(c.frame));
  }
}

// The record's first value is 0, yet the ID byte goes out as 0x97; then come two 16-bit values and
// one 32-bit value, so 400 becomes 00 00 01 90 and the first checksum is 0x133.
TEST(SiRFCommands, LowPowerFrames) {
  struct Case {
    TLowPowerMsg msg;
    const char* frame;
  } cases[] = {
      {{0, 1, 10, 400}, "A0 A2 00 09 97 00 01 00 0A 00 00 01 90 01 33 B0 B3"},
      {{0, 0, 200, 400}, "A0 A2 00 09 97 00 00 00 C8 00 00 01 90 01 F0 B0 B3"},
      {{0, 0, 1000, 400}, "A0 A2 00 09 97 00 00 03 E8 00 00 01 90 02 13 B0 B3"},
  };
  for (const auto& c : cases) {
    Sent s;
    s.sirf.SetLowPower(c.msg);
    EXPECT_EQ(s.Only(), Hex(c.frame));
  }
}

TEST(SiRFCommands, LPAcqParamsFrame) {
  Sent s;
  TLPAcqParamsMsg m;
  m.MaxOffTime = 30000;
  m.MaxSearchTime = 120000;
  s.sirf.SetLPAcqParams(m);
  EXPECT_EQ(s.Only(), Hex("A0 A2 00 19 A7 00 00 75 30 00 01 D4 C0 00 00 00 00 00 00 00 00 00 00 00 00 "
                          "00 00 00 00 02 E1 B0 B3"));
  // The four further words go out in order, big-endian.
  Sent t;
  m.Params = {0x01020304, 0, 0, 0xA0B0C0D0};
  t.sirf.SetLPAcqParams(m);
  const Bytes f = t.Only();
  // Each offset is the four header bytes plus a payload position: the ID and two words fill
  // payload bytes 0 to 8, so the first further word starts at 9 and the fourth at 21.
  EXPECT_EQ(Bytes(f.begin() + 4 + 9, f.begin() + 4 + 13), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(Bytes(f.begin() + 4 + 21, f.begin() + 4 + 25), (Bytes{0xA0, 0xB0, 0xC0, 0xD0}));
}

// The warm start shows negative values in two's complement, with -2689140 going out as FF D6 F7 8C
// and 96000 as 00 01 77 00.
TEST(SiRFCommands, NaviInitFrames) {
  struct Case {
    TNaviInitMsg msg;
    const char* frame;
  } cases[] = {
      // The reset buttons: cold start with raw track and development data, and the factory reset.
      {{0, 0, 0, 0, 0, 0, 0, 12, 0x34},
       "A0 A2 00 19 80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 0C 34 00 C0 B0 B3"},
      {{0, 0, 0, 0, 0, 0, 0, 12, 0x3C},
       "A0 A2 00 19 80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 0C 3C 00 C8 B0 B3"},
      // Warm start with a position and clock drift.
      {{0, -2689140, -4304018, 3850244, 96000, 0, 0, 12, 0x33},
       "A0 A2 00 19 80 FF D6 F7 8C FF BE 53 6E 00 3A C0 04 00 01 77 00 00 00 00 00 00 00 0C 33 08 0B B0 B3"},
  };
  for (const auto& c : cases) {
    Sent s;
    s.sirf.SetNaviInit(c.msg);
    EXPECT_EQ(s.Only(), Hex(c.frame));
  }
}

// The ID byte is 128 whatever MID holds, and the caller's record keeps its values after the frame
// is sent.
TEST(SiRFCommands, NaviInitFieldsAreBigEndianAndTheRecordIsUntouched) {
  Sent s;
  TNaviInitMsg m;
  m.MID = 0;
  m.X = -1;
  m.GPSTOW = 0x01020304;
  m.GPSWeek = 0x0400;
  s.sirf.SetNaviInit(m);
  const Bytes f = s.Only();
  const Bytes payload(f.begin() + 4, f.end() - 4);
  EXPECT_EQ(payload[0], 128);
  EXPECT_EQ(Bytes(payload.begin() + 1, payload.begin() + 5), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Bytes(payload.begin() + 17, payload.begin() + 21), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(payload[21], 0x04);
  EXPECT_EQ(payload[22], 0x00);
  EXPECT_EQ(m.MID, 0);
  EXPECT_EQ(m.X, -1);
  EXPECT_EQ(m.GPSWeek, 0x0400);
}

// The 24-byte payload is the ID, the mode, ten pairs of rate and 1, and a 16-bit baud rate; 9600
// goes out as 25 80 at payload bytes 22 and 23, and the checksum sits at frame bytes 28 and 29.
TEST(SiRFCommands, SwitchNMEAFrames) {
  auto make = [](std::array<uint8_t, 10> rates, uint16_t baud) {
    TSwitchNMEAMsg m;
    m.MID = 7;  // whatever the record holds, the command goes out as 129
    m.Mode = 2;
    for (size_t i = 0; i < 10; ++i) m.Rates[i] = {rates[i], 1};
    m.BaudRate = baud;
    return m;
  };
  Sent s;
  s.sirf.SetNMEAMode(make({1, 0, 5, 5, 1, 1, 0, 0, 0, 0}, 4800));
  EXPECT_EQ(s.Only(), Hex("A0 A2 00 18 81 02 01 01 00 01 05 01 05 01 01 01 01 01 00 01 00 01 00 01 00 01 "
                          "12 C0 01 6C B0 B3"));
  Sent t;
  t.sirf.SetNMEAMode(make({1, 0, 1, 5, 1, 0, 0, 0, 0, 0}, 9600));
  const Bytes f = t.Only();
  EXPECT_EQ(f[4 + 22], 0x25);
  EXPECT_EQ(f[4 + 23], 0x80);
  EXPECT_EQ(f[28], 0x01);
  EXPECT_EQ(f[29], 0x3A);
}

// Default records still give one frame each, of payload plus eight bytes (payloads of 25, 24, 9, 9
// and 25 bytes), and the command, not the record, sets the ID byte.
TEST(SiRFCommands, OneWritePerFrameOfPayloadPlusEight) {
  Sent s;
  s.sirf.SetNaviInit({});
  s.sirf.SetNMEAMode({});
  s.sirf.SetSerialPort({});
  s.sirf.SetLowPower({});
  s.sirf.SetLPAcqParams({});
  ASSERT_EQ(s.port.writes.size(), 5u);
  const size_t sizes[] = {33, 32, 17, 17, 33};
  const uint8_t ids[] = {128, 129, 134, 151, 167};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(s.port.writes[i].size(), sizes[i]);
    EXPECT_EQ(s.port.writes[i][4], ids[i]);
    EXPECT_TRUE(SiRFFrameIsGood(s.port.writes[i].data(), s.port.writes[i].size()));
  }
}

// A closed or absent port drops the frame without raising, while an exception from the port's
// write reaches the caller of the Set method.
TEST(SiRFCommands, ClosedPortDropsAndFailingPortRaises) {
  Sent closed;
  closed.port.connected = false;
  EXPECT_NO_THROW(closed.sirf.SetSerialPort({0, 38400, 8, 1, 0, 0}));
  EXPECT_TRUE(closed.port.writes.empty());

  TSiRFProtocol noPort;
  EXPECT_NO_THROW(noPort.SetLowPower({}));

  Sent failing;
  failing.port.failWith = [] { throw std::runtime_error("WriteFile function failed"); };
  EXPECT_THROW(failing.sirf.SetSerialPort({0, 38400, 8, 1, 0, 0}), std::runtime_error);

  // An empty payload is framed but never written.
  Sent empty;
  empty.sirf.SendFrame(nullptr, 0);
  EXPECT_TRUE(empty.port.writes.empty());
}

}  // namespace
