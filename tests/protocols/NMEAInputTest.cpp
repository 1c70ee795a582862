/*
 * Checks the configuration sentences that TNMEA0183 writes to its Comm port. Each of
 * SetSerialPort, SetMsgRate and SetNaviInit must produce a single write holding the exact
 * sentence. Nothing is written before a port is assigned or while the port reports it is not
 * connected. A failing write surfaces to the caller as an exception.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "common/FakeComLink.h"
#include "protocols/NMEA0183.h"

namespace {

// Joins every write the fake port recorded, so the comparison covers all bytes sent.
std::string Written(const testutil::FakeComLink& port) {
  const auto all = port.All();
  return std::string(all.begin(), all.end());
}

TEST(NMEAInput, SentencesAreByteExact) {
  struct Case {
    std::function<void(TNMEA0183&)> send;
    std::string bytes;
  };
  // The reset byte of SetNaviInit is written in decimal (0x13 as 19, 0x34 as 52). Message-rate
  // fields are at least two digits wide, so 5 becomes "05" while 120 stays "120".
  const Case cases[] = {
      {[](TNMEA0183& n) { n.SetSerialPort({1, 4800, 8, 1, 0}); }, "$PSRF100,1,4800,8,1,0*0E\r\n"},
      {[](TNMEA0183& n) { n.SetSerialPort({1, 9600, 8, 1, 0}); }, "$PSRF100,1,9600,8,1,0*0D\r\n"},
      {[](TNMEA0183& n) { n.SetMsgRate({2, 0, 5, 1}); }, "$PSRF103,02,00,05,01*23\r\n"},
      {[](TNMEA0183& n) { n.SetMsgRate({5, 0, 120, 1}); }, "$PSRF103,05,00,120,01*12\r\n"},
      {[](TNMEA0183& n) { n.SetMsgRate({9, 0, 0, 0}); }, "$PSRF103,09,00,00,00*2C\r\n"},
      // A warm start with initialisation data sends the position, negative numbers with their sign.
      {[](TNMEA0183& n) { n.SetNaviInit({-2000000, 5000000, 3000000, 75000, 0, 0, 12, 0x03}); },
       "$PSRF101,-2000000,5000000,3000000,75000,0,0,12,3*3C\r\n"},
      {[](TNMEA0183& n) { n.SetNaviInit({100, -200, 300, 75000, 12345, 1200, 12, 0x13}); },
       "$PSRF101,100,-200,300,75000,12345,1200,12,19*31\r\n"},
      // Every other reset sends zeros in place of position and time.
      {[](TNMEA0183& n) { n.SetNaviInit({100, -200, 300, 75000, 12345, 1200, 12, 0x34}); },
       "$PSRF101,0,0,0,0,0,0,12,52*23\r\n"},
      {[](TNMEA0183& n) { n.SetNaviInit({1, 2, 3, 4, 5, 6, 12, 0x3C}); },
       "$PSRF101,0,0,0,0,0,0,12,60*22\r\n"},
  };
  for (const Case& c : cases) {
    testutil::FakeComLink port;
    TNMEA0183 nmea;
    nmea.Comm = &port;
    c.send(nmea);
    ASSERT_EQ(port.writes.size(), 1u) << c.bytes;  // one write per sentence
    EXPECT_EQ(Written(port), c.bytes);
  }
}

TEST(NMEAInput, NothingIsSentWithoutAnOpenPort) {
  testutil::FakeComLink port;
  port.connected = false;
  TNMEA0183 nmea;
  nmea.SetSerialPort({1, 4800, 8, 1, 0});  // no port assigned
  nmea.Comm = &port;
  nmea.SetSerialPort({1, 4800, 8, 1, 0});
  nmea.SetNaviInit({});
  nmea.SetMsgRate({});
  EXPECT_TRUE(port.writes.empty());
}

// The exception raised by the fake port's write is not caught by SetMsgRate.
TEST(NMEAInput, FailingWriteReachesTheCaller) {
  testutil::FakeComLink port;
  port.failWith = [] { throw std::runtime_error("write failed"); };
  TNMEA0183 nmea;
  nmea.Comm = &port;
  EXPECT_THROW(nmea.SetMsgRate({2, 0, 5, 1}), std::runtime_error);
}

}  // namespace
