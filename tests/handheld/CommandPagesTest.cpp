/*
 * Tests the three command pages (Initialize, NMEA and SiRF) against a fake device link, one call
 * each. For every call the tests check the bytes written, the pauses asked for through the
 * context's sleep callback, and the line settings the fake applied. They also check the protocol
 * state afterwards, the values stored in the settings record and the warnings passed to the
 * warning callback. A port is connected before any page is called, and that connect's own line
 * setting is the first entry the fake records.
 */
#include "handheld/core/CommandPages.h"

#include <gtest/gtest.h>

#include <vector>

#include "FakeDeviceLink.h"
#include "ParserRecorder.h"

using namespace handheld;

namespace {

// Passes spaced hex text through testutil::Hex and puts the bytes in a std::string, so expected
// binary frames compare directly with Written().
std::string HexBytes(const std::string& text) {
  const auto v = testutil::Hex(text);
  return std::string(v.begin(), v.end());
}

// The shared fixture's callbacks record into pauses and warnings, so each test reads them after
// the page returns; t is declared before page, so page is built from a link that already exists.
class CommandPagesTest : public ::testing::Test {
 protected:
  // The protocol and stored rate are set before ConnectPort, so the connect opens the line at that
  // rate and the page sees that protocol.
  void Connect(int32_t protocol, int32_t baud) {
    t.link.SetCurrentProtocol(protocol);
    t.link.SetStoredBaudRate(baud);
    ASSERT_TRUE(t.link.ConnectPort());
  }
  // Requires Connect to have run, since erasing the first entry assumes Applied() holds the
  // connect's setting; what remains is only what the page itself set.
  std::vector<SerialLineSettings> RatesSet() const {
    auto applied = t.fake->Applied();
    applied.erase(applied.begin());  // the connect's own setting
    return applied;
  }

  testutil::FakeDeviceLink t;
  std::vector<int> pauses;
  std::vector<std::string> warnings;
  PageContext page{t.link, [this](int ms) { pauses.push_back(ms); },
                   [this](const std::string& w) { warnings.push_back(w); }};
  SettingsRecord settings = DefaultSettings();
};

// The pause after a command is its length x 30000 / baud ms, the fraction dropped. At 9600 baud:
//   17 bytes (message 134)         510000 / 9600 =  53.125 ->  53
//   21 bytes ($PSRF103,...)        630000 / 9600 =  65.625 ->  65
//   26 bytes ($PSRF100,...,9600)   780000 / 9600 =  81.25  ->  81
//   27 bytes ($PSRF100,...,38400)  810000 / 9600 =  84.375 ->  84
//   32 bytes (message 129)         960000 / 9600 = 100
//   33 bytes (message 128)         990000 / 9600 = 103.125 -> 103
//   34 bytes ($PSRF101,...,0)     1020000 / 9600 = 106.25  -> 106
//   35 bytes ($PSRF101,...,52)    1050000 / 9600 = 109.375 -> 109
const std::array<int, 10> kDefaultRates = {1, 0, 5, 5, 1, 1, 0, 0, 0, 0};

}  // namespace

// Each case uses a fresh link opened at its default 9600 baud; a factory reset adds an 800 ms
// pause and leaves auto-scan on, and in auto-scan it sends nothing but still pauses.
TEST_F(CommandPagesTest, InitializeSendsTheResetOfTheCurrentProtocol) {
  struct Case {
    int32_t protocol;
    InitializeChoice choice;
    std::string bytes;
    std::vector<int> pauses;
    bool scanAfter;
  };
  const Case cases[] = {
      {psNMEA, {rmCold, true, true}, "$PSRF101,0,0,0,96000,0,0,12,52*2c\r\n", {109}, false},
      {psNMEA, {rmHot, false, false}, "$PSRF101,0,0,0,96000,0,0,12,0*1b\r\n", {106}, false},
      {psNMEA, {rmFactory, true, true}, "$PSRF101,0,0,0,96000,0,0,12,56*28\r\n", {109, 800}, true},
      {psSiRF, {rmCold, true, true},
       HexBytes("A0 A2 00 19 80 00 00 00 00 00 00 00 00 00 00 00 00 00 01 77 00 00 00 00 00 00 00 0C 34 01 38 B0 B3"),
       {103}, false},
      {psAutoScan, {rmFactory, true, true}, "", {800}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    testutil::FakeDeviceLink fresh;
    std::vector<int> slept;
    // The sleep callback writes into slept, so each case's pauses stay separate from the
    // fixture's.
    PageContext p{fresh.link, [&](int ms) { slept.push_back(ms); }, [](const std::string&) {}};
    fresh.link.SetCurrentProtocol(c.protocol);
    ASSERT_TRUE(fresh.link.ConnectPort());
    InitializePageOk(p, c.choice);
    EXPECT_EQ(fresh.fake->Written(), c.bytes);
    EXPECT_EQ(slept, c.pauses);
    EXPECT_EQ(fresh.link.CurrentProtocol(), c.scanAfter ? psAutoScan : c.protocol);
    EXPECT_EQ(fresh.ui.scanChecked, c.scanAfter);
    fresh.link.DisconnectPort();
  }
}

// At the same rate the page sends ten 21-byte $PSRF103 commands, each followed by 21 x 30000 /
// 9600 = 65 ms, and sets no new line rate.
TEST_F(CommandPagesTest, NmeaPageInNmeaSendsTenRatesAndNoSwitchAtTheSameRate) {
  Connect(psNMEA, 9600);
  NmeaPageOk(page, settings, 9600, kDefaultRates);
  EXPECT_EQ(t.fake->Written(),
            "$PSRF103,0,0,1,1*25\r\n$PSRF103,1,0,0,1*25\r\n$PSRF103,2,0,5,1*23\r\n$PSRF103,3,0,5,1*22\r\n"
            "$PSRF103,4,0,1,1*21\r\n$PSRF103,5,0,1,1*20\r\n$PSRF103,6,0,0,1*22\r\n$PSRF103,7,0,0,1*23\r\n"
            "$PSRF103,8,0,0,1*2c\r\n$PSRF103,9,0,0,1*2d\r\n");
  EXPECT_EQ(pauses, std::vector<int>(10, 65));
  EXPECT_TRUE(RatesSet().empty());
  EXPECT_TRUE(warnings.empty());
}

// Changing the first rate changes only that command's field; the switch to 4800 comes after the
// ten 21-byte commands (offset 210), and the line moves only after its pause.
TEST_F(CommandPagesTest, NmeaPageInNmeaWithANewRateSwitchesTheLineAfterThePause) {
  Connect(psNMEA, 9600);
  std::array<int, 10> rates = kDefaultRates;
  rates[0] = 2;
  NmeaPageOk(page, settings, 4800, rates);
  const std::string written = t.fake->Written();
  EXPECT_EQ(written.substr(0, 21), "$PSRF103,0,0,2,1*26\r\n");
  EXPECT_EQ(written.substr(210), "$PSRF100,1,4800,8,1,0*0e\r\n");
  // The 26-byte switch still went out at 9600: 780000 / 9600 = 81.
  EXPECT_EQ(pauses.back(), 81);  // at the rate the command went out at
  ASSERT_EQ(RatesSet().size(), 1u);
  EXPECT_EQ(RatesSet()[0].baudRate, 4800u);
  EXPECT_EQ(t.link.PortBaudRate(), 4800);
  EXPECT_EQ(t.link.CurrentProtocol(), psNMEA);
  EXPECT_EQ(settings.NmeaBaudRate, 4800);
  EXPECT_EQ(settings.MsgRates[0], "2");
}

// From SiRF the page sends one 32-byte message-129 frame, so one pause of 960000 / 9600 = 100 ms;
// only the frame's tail differs with the chosen rate.
TEST_F(CommandPagesTest, NmeaPageInSirfSendsMessage129AndSwitchesToNmea) {
  struct Case {
    int32_t baud;
    const char* tail;
  };
  const Case cases[] = {{9600, "25 80 01 3F B0 B3"}, {4800, "12 C0 01 6C B0 B3"}, {38400, "96 00 01 30 B0 B3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.baud);
    testutil::FakeDeviceLink fresh;
    std::vector<int> slept;
    PageContext p{fresh.link, [&](int ms) { slept.push_back(ms); }, [](const std::string&) {}};
    fresh.link.SetCurrentProtocol(psSiRF);
    ASSERT_TRUE(fresh.link.ConnectPort());
    SettingsRecord s = DefaultSettings();
    NmeaPageOk(p, s, c.baud, kDefaultRates);
    EXPECT_EQ(fresh.fake->Written(),
              HexBytes(std::string("A0 A2 00 18 81 02 01 01 00 01 05 01 05 01 01 01 01 01 00 01 00 01 00 01 00 01 ") +
                       c.tail));
    EXPECT_EQ(slept, std::vector<int>{100});
    EXPECT_EQ(fresh.fake->Applied().back().baudRate, static_cast<uint32_t>(c.baud));  // also when unchanged
    EXPECT_EQ(fresh.link.CurrentProtocol(), psNMEA);
    fresh.link.DisconnectPort();
  }
}

// The SiRF page sends nothing in SiRF at the current rate or in auto-scan; it sends the 17-byte
// message-134 frame at another rate and the $PSRF100 switch from NMEA at any rate. SirfBaudRate is
// stored in every case.
TEST_F(CommandPagesTest, SirfPage) {
  struct Case {
    int32_t protocol;
    int32_t baud;
    std::string bytes;
    std::vector<int> pauses;
    int32_t protocolAfter;
  };
  const Case cases[] = {
      {psSiRF, 9600, "", {}, psSiRF},  // the current rate: nothing to send
      {psSiRF, 38400, HexBytes("A0 A2 00 09 86 00 00 96 00 08 01 00 00 01 25 B0 B3"), {53}, psSiRF},
      {psNMEA, 38400, "$PSRF100,0,38400,8,1,0*3c\r\n", {84}, psSiRF},
      {psNMEA, 9600, "$PSRF100,0,9600,8,1,0*0c\r\n", {81}, psSiRF},  // also unchanged
      {psAutoScan, 38400, "", {}, psAutoScan},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    testutil::FakeDeviceLink fresh;
    std::vector<int> slept;
    PageContext p{fresh.link, [&](int ms) { slept.push_back(ms); }, [](const std::string&) {}};
    fresh.link.SetCurrentProtocol(c.protocol);
    ASSERT_TRUE(fresh.link.ConnectPort());
    SettingsRecord s = DefaultSettings();
    SirfPageOk(p, s, c.baud);
    EXPECT_EQ(fresh.fake->Written(), c.bytes);
    EXPECT_EQ(slept, c.pauses);
    EXPECT_EQ(fresh.link.CurrentProtocol(), c.protocolAfter);
    // The line rate follows the chosen rate only when a command was written; otherwise it stays at
    // the fresh link's 9600.
    EXPECT_EQ(fresh.link.PortBaudRate(), c.bytes.empty() ? 9600 : c.baud);
    EXPECT_EQ(s.SirfBaudRate, c.baud);
    fresh.link.DisconnectPort();
  }
}

// With the fake hung up, every write fails: ten rate commands plus the switch give 11 warnings. No
// pause is taken, so no pauses are recorded, and the line stays at 9600.
TEST_F(CommandPagesTest, FailedWritesWarnAndChangeNeitherRateNorProtocol) {
  Connect(psNMEA, 9600);
  t.fake->HangUp();
  std::array<int, 10> rates = kDefaultRates;
  rates[3] = 300;  // the edit cannot hold more than 255
  NmeaPageOk(page, settings, 4800, rates);
  EXPECT_EQ(warnings.size(), 11u);
  EXPECT_EQ(warnings.front(), "SiRF103 Command Error!");
  EXPECT_EQ(warnings.back(), "SiRF100 Command Error!");
  EXPECT_TRUE(pauses.empty());
  EXPECT_EQ(t.link.PortBaudRate(), 9600);
  // The out-of-range 300 goes out clamped and is stored as "255".
  EXPECT_EQ(settings.MsgRates[3], "255");  // stored whatever was sent
  warnings.clear();
  SirfPageOk(page, settings, 38400);
  EXPECT_EQ(warnings, std::vector<std::string>{"SiRF100 Command Error!"});
  EXPECT_EQ(t.link.CurrentProtocol(), psNMEA);
  // Forcing SiRF makes the Initialize page take its binary message-128 path, so its warning names
  // ID128.
  t.link.SetCurrentProtocol(psSiRF);
  warnings.clear();
  InitializePageOk(page, {rmCold, false, false});
  EXPECT_EQ(warnings, std::vector<std::string>{"ID128 Command Error!"});
}
