// The command dialog's pages without a screen: what each OK writes to the port, byte for byte, in
// SiRF binary and in NMEA, what it keeps in the settings record, and what it refuses.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/FakeComLink.h"
#include "desktop/ActionDialogPages.h"
#include "protocols/NMEA0183.h"
#include "protocols/SiRFProtocol.h"
#include "serial/ComError.h"

namespace {

// Turns space-separated hex pairs into bytes, so "A0 A2" gives {0xA0, 0xA2}; std::stoul throws on
// a token that is not hex.
std::vector<uint8_t> Hex(const std::string& text) {
  std::vector<uint8_t> bytes;
  std::istringstream in(text);
  std::string byte;
  while (in >> byte) bytes.push_back(static_cast<uint8_t>(std::stoul(byte, nullptr, 16)));
  return bytes;
}

// The sentence's characters as raw bytes, with no terminator added; callers append "\r\n"
// themselves.
std::vector<uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

// Each zero comes with a leading space so it can be spliced between other Hex text: Zeros(2) is "
// 00 00".
std::string Zeros(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += " 00";
  return s;
}

// Both protocol objects and the settings record share one fake port, and each test reads the
// port's captured writes and the record's fields after sending through target.
class PagesTest : public ::testing::Test {
 protected:
  // Both protocols must write to the same fake port, so port.All() shows the output of whichever
  // protocol the record selects.
  void SetUp() override {
    sirf.SetComm(&port);
    nmea.Comm = &port;
  }
  // The send functions branch on the record's protocol: SiRF binary, NMEA text, or nothing during
  // the search protocols.
  void Use(TGPSProtocol protocol) { SR.SetProtocol(protocol); }

  testutil::FakeComLink port;
  TSiRFProtocol sirf;
  TNMEA0183 nmea;
  TSetRecord SR;
  // Members are built in declaration order, so declaring target last means port, sirf, nmea and SR
  // already exist when it is given them.
  TCommandTarget target{port, sirf, nmea, SR};
};

// ---- Initialize page

struct InitCase {
  // Index of the reset choice on the page, 0 to 4 in the cases below.
  int start;
  bool raw, develop;
  const char* sirfTail;  // after A0 A2 00 19 80 and 22 zero bytes
  const char* sentence;
};

class InitPageTest : public PagesTest, public ::testing::WithParamInterface<InitCase> {};

TEST_P(InitPageTest, SendsTheResetInEitherProtocol) {
  const InitCase& c = GetParam();
  TInitPageValues page;
  page.Start = c.start;
  page.RawTrack = c.raw;
  page.DevelopData = c.develop;
  // Texts that are not read for these choices (and for warm start with init they are zero).
  page.WeekNumber = "1234";
  page.TOW = "5678";
  page.Channels = "7";

  Use(gpSiRF);
  SendInitData(page, target);
  // Frame layout: A0 A2, length 0x0019 = 25 payload bytes (MID 0x80, 22 zeros, 0x0C = 12 channels,
  // the reset byte), a two-byte checksum, then B0 B3. For start 0 with both flags, the checksum is
  // 0x80 + 0x0C + 0x30 = 0x00BC.
  EXPECT_EQ(port.All(), Hex("A0 A2 00 19 80" + Zeros(22) + " " + c.sirfTail));
  EXPECT_EQ(SR.FInitData.MID, 128);
  // The channel count is 12 although the page says "7", because that text is not read for these
  // choices.
  EXPECT_EQ(SR.FInitData.Channels, 12);

  // Only the captured writes are cleared; the record filled by the SiRF send stays as it is.
  port.writes.clear();
  Use(gpNMEA);
  SendInitData(page, target);
  // The NMEA form carries the same reset byte in decimal as its last field, so 0x30 becomes 48 and
  // 0x08 becomes 8.
  EXPECT_EQ(port.All(), Text(std::string(c.sentence) + "\r\n"));
  EXPECT_EQ(SR.FPSRF101.ResetConfig, ResetConfigOf(page));
}

// The reset byte is the start's own bits (0, 2, 3, 4 or 8), plus 0x10 for raw track and 0x20 for
// develop data; start 3 with both flags gives 0x34, which is 52 in the sentence.
INSTANTIATE_TEST_SUITE_P(
    ResetChoices, InitPageTest,
    ::testing::Values(InitCase{0, true, true, "0C 30 00 BC B0 B3", "$PSRF101,0,0,0,0,0,0,12,48*28"},
                      InitCase{0, false, false, "0C 00 00 8C B0 B3", "$PSRF101,0,0,0,0,0,0,12,0*14"},
                      InitCase{1, true, true, "0C 32 00 BE B0 B3", "$PSRF101,0,0,0,0,0,0,12,50*21"},
                      InitCase{1, false, false, "0C 02 00 8E B0 B3", "$PSRF101,0,0,0,0,0,0,12,2*16"},
                      InitCase{2, true, true, "0C 33 00 BF B0 B3", "$PSRF101,0,0,0,0,0,0,12,51*20"},
                      InitCase{2, false, false, "0C 03 00 8F B0 B3", "$PSRF101,0,0,0,0,0,0,12,3*17"},
                      InitCase{3, true, true, "0C 34 00 C0 B0 B3", "$PSRF101,0,0,0,0,0,0,12,52*23"},
                      InitCase{3, false, false, "0C 04 00 90 B0 B3", "$PSRF101,0,0,0,0,0,0,12,4*10"},
                      InitCase{4, true, true, "0C 38 00 C4 B0 B3", "$PSRF101,0,0,0,0,0,0,12,56*27"},
                      InitCase{4, false, false, "0C 08 00 94 B0 B3", "$PSRF101,0,0,0,0,0,0,12,8*1C"}));

// Only the warm start with init reads X, Y, Z and the clock drift from the page.
TEST_F(PagesTest, WarmStartWithInitCarriesThePositionOnlyForThatChoice) {
  TInitPageValues page;
  page.Start = kStartWarmInit;
  page.X = "-2682120";
  page.Y = "4727424";
  // A leading plus is accepted here, and the NMEA sentence prints the value without it.
  page.Z = "+3289345";
  page.ClockDrift = "96000";
  Use(gpSiRF);
  SendInitData(page, target);
  // Each value goes out as four big-endian bytes: X -2682120 is FF D7 12 F8, Y 4727424 is 00 48 22
  // 80, and the drift 96000 is 00 01 77 00. Reset byte 0x33 is start 2 with both flags.
  EXPECT_EQ(port.All(), Hex("A0 A2 00 19 80 FF D7 12 F8 00 48 22 80 00 32 31 01 00 01 77 00 00 00 00 00 00 00 0C "
                            "33 05 65 B0 B3"));
  EXPECT_EQ(SR.FInitData.X, -2682120);
  port.writes.clear();
  Use(gpNMEA);
  SendInitData(page, target);
  EXPECT_EQ(port.All(), Text("$PSRF101,-2682120,4727424,3289345,96000,0,0,12,51*09\r\n"));

  // A cold start does not read the position at all, so a bad text there is no error.
  page.Start = 3;
  page.X = "abc";
  port.writes.clear();
  SendInitData(page, target);
  // 52 is 0x34, the cold start with both flags; the page's flags are on by default, as the 0x33
  // above also shows.
  EXPECT_EQ(port.All(), Text("$PSRF101,0,0,0,0,0,0,12,52*23\r\n"));
}

TEST_F(PagesTest, BadPositionTextStopsTheInitialiseBeforeAnythingChanges) {
  // Refused texts: a trailing letter, empty, a sign inside the number, 2147483648 (one past the
  // largest 32-bit int), and a leading space.
  for (const char* bad : {"12a", "", "1-2", "2147483648", " 5"}) {
    for (TGPSProtocol protocol : {gpSiRF, gpNMEA}) {
      Use(protocol);
      TInitPageValues page;
      page.Start = kStartWarmInit;
      // Only the drift is bad, so every number on the page must be checked before either protocol
      // sends anything.
      page.ClockDrift = bad;
      try {
        SendInitData(page, target);
        ADD_FAILURE() << "no error for '" << bad << "'";
      } catch (const EConvertError& e) {
        EXPECT_EQ(std::string(e.what()), "'" + std::string(bad) + "' is not a valid integer value");
      }
      EXPECT_TRUE(port.writes.empty());
      // A fresh record holds MID 0 and reset byte 0, so these show that neither protocol's record
      // was filled.
      EXPECT_EQ(SR.FInitData.MID, 0);
      EXPECT_EQ(SR.FPSRF101.ResetConfig, 0);
    }
  }
}

TEST_F(PagesTest, ClosedPortOrOtherProtocolSendsNothing) {
  TInitPageValues init;
  TNMEAPageValues rates;
  rates.Selected.fill(true);

  // Closed: the records are kept, nothing is written, and no switch is awaited.
  port.connected = false;
  Use(gpSiRF);
  SendInitData(init, target);
  SendSwitchNMEA(rates, target);
  EXPECT_EQ(SR.FInitData.MID, 128);
  EXPECT_EQ(SR.FSwitchNMEA.MID, 129);
  // With every message selected, the record's last enabled flag comes straight from the page.
  EXPECT_EQ(SR.FMsgEnabled[9], true);
  EXPECT_EQ(SR.FPendingSwitch, kSwitchNone);
  Use(gpNMEA);
  SendInitData(init, target);
  // 0x30 is the default page: start 0 with raw track and develop data both on.
  EXPECT_EQ(SR.FPSRF101.ResetConfig, 0x30);
  EXPECT_TRUE(port.writes.empty());

  // During the search nothing is sent and nothing kept.
  port.connected = true;
  TSetRecord fresh;
  TCommandTarget searching{port, sirf, nmea, fresh};
  // Each of these protocols means the search is still running, so every sender must skip both the
  // port and the record.
  for (TGPSProtocol protocol : {gpAutoDetect, gpAutoProtocol, gpASCII, gpBINARY}) {
    fresh.SetProtocol(protocol);
    SendInitData(init, searching);
    SendSwitchNMEA(rates, searching);
    TMainPortPageValues mainPort;
    // A valid baud index, so SetMainPort does not throw and its silence is really due to the
    // protocol.
    mainPort.BaudIndex = 0;
    SetMainPort(mainPort, searching);
    SetPowerMode(TPowerPageValues{}, searching);
  }
  EXPECT_TRUE(port.writes.empty());
  EXPECT_EQ(fresh.FInitData.MID, 0);
  EXPECT_EQ(fresh.FSwitchNMEA.MID, 0);
  EXPECT_EQ(fresh.FMsgEnabled[9], false);
  EXPECT_EQ(fresh.FPendingSwitch, kSwitchNone);
  EXPECT_EQ(fresh.FLowPower.MID, 0);
  EXPECT_EQ(fresh.FSerialPort.BaudRate, 4800u);  // the main port record is filled all the same
}

// ---- NMEA page

TNMEAPageValues DefaultRates() {
  TNMEAPageValues page;
  // Entries 0 and 2 to 5 are selected; 1 and 6 to 9 are off.
  page.Selected = {true, false, true, true, true, true, false, false, false, false};
  page.Rates = kDefaultNMEARates;
  page.UseCheckSums = true;
  return page;
}

// Payload length 0x18 = 24 bytes: MID 0x81, 02, ten (rate, checksum flag) pairs, and the two-byte
// baud (12 C0 = 4800, 96 00 = 38400). An unselected message goes out with rate 0, and the flag is
// 1 only when UseCheckSums is set.
TEST_F(PagesTest, SwitchToNMEAInSiRFAnnouncesTheSwitchAndKeepsTheRecord) {
  struct Case {
    TNMEAPageValues page;
    std::string frame;
  };
  TNMEAPageValues firstOpening;  // rates of a fresh settings file (0 shown as 1), GGA..VTG selected
  firstOpening.Selected = {true, true, true, true, true, true, false, false, false, false};
  firstOpening.Rates = {1, 1, 5, 5, 1, 1, 1, 1, 1, 1};
  TNMEAPageValues none;
  TNMEAPageValues none38400;
  none38400.BaudIndex = 3;
  const Case cases[] = {
      {DefaultRates(), "A0 A2 00 18 81 02 01 01 00 01 05 01 05 01 01 01 01 01 00 01 00 01 00 01 00 01 12 C0 01 6C B0 B3"},
      {firstOpening, "A0 A2 00 18 81 02 01 00 01 00 05 00 05 00 01 00 01 00 00 00 00 00 00 00 00 00 12 C0 01 63 B0 B3"},
      {none, "A0 A2 00 18 81 02" + Zeros(20) + " 12 C0 01 55 B0 B3"},
      {none38400, "A0 A2 00 18 81 02" + Zeros(20) + " 96 00 01 19 B0 B3"},
  };
  for (const Case& c : cases) {
    TSetRecord record;
    record.SetProtocol(gpSiRF);
    TCommandTarget t{port, sirf, nmea, record};
    port.writes.clear();
    SendSwitchNMEA(c.page, t);
    EXPECT_EQ(port.All(), Hex(c.frame));
    // The switch to NMEA is only announced here; the record's protocol stays SiRF until the frame
    // has left.
    EXPECT_EQ(record.FPendingSwitch, kSwitchToNMEA);
    EXPECT_EQ(record.FMsgEnabled, c.page.Selected);
    EXPECT_EQ(record.FSwitchNMEA.BaudRate, kNMEABaudRates[static_cast<size_t>(c.page.BaudIndex)]);
    EXPECT_EQ(record.Protocol(), gpSiRF);  // the switch itself waits for the frame to leave
  }
}

// In NMEA each message gets its own PSRF103 sentence. Only the enabled flags are kept; the SiRF
// switch record, including its baud, is left alone.
TEST_F(PagesTest, RatesInNMEAGoOutAsTenSentencesAndAreNotKept) {
  struct Case {
    TNMEAPageValues page;
    std::vector<std::string> sums;
  };
  TNMEAPageValues firstOpening;
  firstOpening.Selected = {true, true, true, true, true, true, false, false, false, false};
  firstOpening.Rates = {1, 1, 5, 5, 1, 1, 1, 1, 1, 1};
  TNMEAPageValues big = DefaultRates();
  big.Rates[3] = 120;
  const Case cases[] = {
      {DefaultRates(), {"25", "25", "23", "22", "21", "20", "22", "23", "2C", "2D"}},
      {firstOpening, {"24", "25", "22", "23", "20", "21", "23", "22", "2D", "2C"}},
      {TNMEAPageValues{}, {"25", "24", "27", "26", "21", "20", "23", "22", "2D", "2C"}},
  };
  for (const Case& c : cases) {
    Use(gpNMEA);
    port.writes.clear();
    const TSwitchNMEAMsg before = SR.FSwitchNMEA;
    SendSwitchNMEA(c.page, target);
    ASSERT_EQ(port.writes.size(), 10u);
    for (size_t k = 0; k < 10; ++k) {
      // An unselected message is sent with rate 0, whatever the page holds for it.
      const int rate = c.page.Selected[k] ? c.page.Rates[k] : 0;
      char body[64];
      // %02d sets only a minimum width, so a rate of 120 prints as "120", as checked at the end of
      // this test.
      std::snprintf(body, sizeof body, "$PSRF103,%02zu,00,%02d,%02d*", k, rate, c.page.UseCheckSums ? 1 : 0);
      EXPECT_EQ(port.writes[k], Text(body + c.sums[k] + "\r\n")) << k;
    }
    EXPECT_EQ(SR.FMsgEnabled, c.page.Selected);
    EXPECT_EQ(SR.FSwitchNMEA.BaudRate, before.BaudRate);
    EXPECT_EQ(SR.FPendingSwitch, kSwitchNone);
  }
  port.writes.clear();
  SendSwitchNMEA(big, target);
  EXPECT_EQ(port.writes[3], Text("$PSRF103,03,00,120,01*14\r\n"));
}

// ---- Main Port page

TEST_F(PagesTest, MainPortSendsTheRateAndAnnouncesTheSwitch) {
  struct Case {
    int index;
    const char* frame;
    const char* sentence;
  };
  // Payload of 9 bytes: MID 0x86, the baud as four big-endian bytes (00 00 12 C0 = 4800), 8 data
  // bits, 1 stop bit, then two zero bytes. The checksum for 4800 is 0x86 + 0x12 + 0xC0 + 8 + 1 =
  // 0x0161.
  const Case cases[] = {
      {0, "A0 A2 00 09 86 00 00 12 C0 08 01 00 00 01 61 B0 B3", "$PSRF100,1,4800,8,1,0*0E"},
      {1, "A0 A2 00 09 86 00 00 25 80 08 01 00 00 01 34 B0 B3", "$PSRF100,1,9600,8,1,0*0D"},
      {2, "A0 A2 00 09 86 00 00 4B 00 08 01 00 00 00 DA B0 B3", "$PSRF100,1,19200,8,1,0*38"},
      {3, "A0 A2 00 09 86 00 00 96 00 08 01 00 00 01 25 B0 B3", "$PSRF100,1,38400,8,1,0*3D"},
  };
  for (const Case& c : cases) {
    TMainPortPageValues page;
    page.BaudIndex = c.index;
    for (TGPSProtocol protocol : {gpSiRF, gpNMEA}) {
      Use(protocol);
      // Cleared on each pass so that each send must set the announcement again by itself.
      SR.FPendingSwitch = kSwitchNone;
      port.writes.clear();
      SetMainPort(page, target);
      EXPECT_EQ(port.All(), protocol == gpSiRF ? Hex(c.frame) : Text(std::string(c.sentence) + "\r\n"));
      EXPECT_EQ(SR.FPendingSwitch, kSwitchMainPortBaud);
      EXPECT_EQ(SR.FSerialPort.BaudRate, kMainBaudRates[static_cast<size_t>(c.index)]);
      EXPECT_EQ(SR.FSerialPort.DataBits, 8);
      EXPECT_EQ(SR.FSerialPort.StopBits, 1);
    }
  }
  EXPECT_EQ(SR.FSerialPort.MID, 134);
}

TEST_F(PagesTest, MainPortRefusesAMissingRateOrBadTextsBeforeAnythingChanges) {
  Use(gpSiRF);
  // A known baud that a refused page must leave untouched.
  SR.FSerialPort.BaudRate = 9600;
  struct Case {
    TMainPortPageValues page;
    const char* error;
  };
  TMainPortPageValues noRate;
  TMainPortPageValues badBits;
  badBits.BaudIndex = 0;
  badBits.DataBits = "eight";
  TMainPortPageValues badStop;
  badStop.BaudIndex = 0;
  badStop.StopBits = "";
  // A page with no baud chosen has index -1, which the message reports.
  const Case cases[] = {{noRate, "List index out of bounds (-1)"},
                        {badBits, "'eight' is not a valid integer value"},
                        {badStop, "'' is not a valid integer value"}};
  for (const Case& c : cases) {
    try {
      SetMainPort(c.page, target);
      ADD_FAILURE() << c.error;
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
  EXPECT_TRUE(port.writes.empty());
  EXPECT_EQ(SR.FSerialPort.BaudRate, 9600u);
  EXPECT_EQ(SR.FPendingSwitch, kSwitchNone);

  // Closed: the record is filled, nothing goes out, nothing is awaited.
  port.connected = false;
  TMainPortPageValues page;
  page.BaudIndex = 3;
  SetMainPort(page, target);
  EXPECT_EQ(SR.FSerialPort.BaudRate, 38400u);
  EXPECT_EQ(SR.FPendingSwitch, kSwitchNone);
  EXPECT_TRUE(port.writes.empty());
}

TEST_F(PagesTest, FailedWriteLeavesNoSwitchPending) {
  // Every write throws, so the pending switch may only be set after a write succeeds.
  port.failWith = [] { throw EComPort::CreateError(14); };
  TMainPortPageValues mainPort;
  mainPort.BaudIndex = 1;
  for (TGPSProtocol protocol : {gpSiRF, gpNMEA}) {
    Use(protocol);
    EXPECT_THROW(SetMainPort(mainPort, target), EComPort);
    EXPECT_EQ(SR.FPendingSwitch, kSwitchNone);
  }
  Use(gpSiRF);
  EXPECT_THROW(SendSwitchNMEA(DefaultRates(), target), EComPort);
  EXPECT_EQ(SR.FPendingSwitch, kSwitchNone);
}

// ---- Power Manager page

TEST_F(PagesTest, PowerModesSendTheirMessages) {
  struct Case {
    int mode, updateRate, onTime;
    std::string frames;
  };
  // Trickle power's acquisition frame (MID 0xA7): 00 00 75 30 is 30000 and 00 01 D4 C0 is 120000,
  // the page's default max off and max search times.
  const std::string acq = "A0 A2 00 19 A7 00 00 75 30 00 01 D4 C0" + Zeros(16) + " 02 E1 B0 B3";
  // The second field of the 0x97 frame is 1000 (03 E8) for continuous and 10 for push-to-fix. For
  // trickle power it is on time over update rate: 400 / 2 gives 200 (00 C8) and 900 / 1 gives 900
  // (03 84). On time follows as two bytes, 01 90 = 400.
  const Case cases[] = {
      {pmContinuous, 2, 400, "A0 A2 00 09 97 00 00 03 E8 00 00 01 90 02 13 B0 B3"},
      {pmPushToFix, 2, 400, "A0 A2 00 09 97 00 01 00 0A 00 00 01 90 01 33 B0 B3"},
      {pmTricklePower, 2, 400, "A0 A2 00 09 97 00 00 00 C8 00 00 01 90 01 F0 B0 B3 " + acq},
      {pmTricklePower, 1, 900, "A0 A2 00 09 97 00 00 03 84 00 00 03 84 01 A5 B0 B3 " + acq},
  };
  Use(gpSiRF);
  for (const Case& c : cases) {
    TPowerPageValues page;
    page.Mode = c.mode;
    page.UpdateRate = c.updateRate;
    page.OnTime = c.onTime;
    port.writes.clear();
    SetPowerMode(page, target);
    EXPECT_EQ(port.All(), Hex(c.frames)) << c.mode;
    // 151 is 0x97, the MID of the low-power frame.
    EXPECT_EQ(SR.FLowPower.MID, 151);
    EXPECT_EQ(SR.FLowPower.OnTime, static_cast<uint32_t>(c.onTime));
  }
  EXPECT_EQ(SR.FLPAcqParams.MaxSearchTime, 120000u);
}

TEST_F(PagesTest, PowerModeOnlyInSiRFOnAnOpenPort) {
  TPowerPageValues page;
  page.Mode = pmTricklePower;
  Use(gpNMEA);
  SetPowerMode(page, target);
  Use(gpSiRF);
  port.connected = false;
  SetPowerMode(page, target);
  EXPECT_TRUE(port.writes.empty());
  EXPECT_EQ(SR.FLowPower.MID, 0);
  // Neither call fills the record: NMEA is the wrong protocol, and the second call's port is
  // closed.
  EXPECT_EQ(SR.FLowPower.DutyCycle, 0);
}

TEST_F(PagesTest, TrickleLimitsAreCheckedBeforeEitherMessageGoesOut) {
  struct Case {
    const char* maxOff;
    const char* maxSearch;
    const char* error;
  };
  const Case cases[] = {
      {"abc", "120000", "'abc' is not a valid integer value"},
      {"30000", "1-2", "'1-2' is not a valid integer value"},
      {"30000", "", "'' is not a valid integer value"},
      {"-5", "120000", "'-5' is not a valid time: a time cannot be negative"},
      {"30000", "99999999999", "'99999999999' is not a valid integer value"},
  };
  Use(gpSiRF);
  for (const Case& c : cases) {
    TPowerPageValues page;
    page.Mode = pmTricklePower;
    page.MaxOffTime = c.maxOff;
    page.MaxSearchTime = c.maxSearch;
    try {
      SetPowerMode(page, target);
      ADD_FAILURE() << c.error;
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
  EXPECT_TRUE(port.writes.empty());
  EXPECT_EQ(SR.FLowPower.MID, 0);
  EXPECT_EQ(SR.FLPAcqParams.MID, 0);

  // The limits matter only to trickle power: other modes go out whatever they hold.
  TPowerPageValues continuous;
  continuous.MaxOffTime = "abc";
  SetPowerMode(continuous, target);
  // Continuous sends only the 0x97 frame and no acquisition frame, and the bad limit text is never
  // read.
  EXPECT_EQ(port.writes.size(), 1u);
}

// ---- restoring the pages

TEST_F(PagesTest, FirstOpeningShowsTheLiveFixAndTheSettingsFileRates) {
  SR.FNavigation.X = -2682120;
  SR.FNavigation.Y = 4727424;
  SR.FNavigation.Z = 3289345;
  SR.FClockStatus.ClockDrift = 96000;
  // Rates of 0 in the settings file are shown as 1 on the page, as the restored rates below show.
  const std::array<uint8_t, 10> fileRates = {1, 0, 5, 5, 1, 1, 0, 0, 0, 0};
  for (size_t k = 0; k < 10; ++k) SR.FSwitchNMEA.Rates[k].Rate = fileRates[k];
  SR.FMsgEnabled = {true, false, true, true, true, true, false, false, false, false};

  TInitPageValues init;
  RestoreInitPage(init, SR);
  EXPECT_EQ(init.X, "-2682120");
  EXPECT_EQ(init.Y, "4727424");
  EXPECT_EQ(init.Z, "3289345");
  EXPECT_EQ(init.ClockDrift, "96000");
  EXPECT_EQ(init.Start, 0);
  EXPECT_TRUE(init.RawTrack && init.DevelopData);

  TNMEAPageValues nmeaPage;
  RestoreNMEAPage(nmeaPage, SR);
  EXPECT_EQ(nmeaPage.Rates, (std::array<int, 10>{1, 1, 5, 5, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(nmeaPage.Selected, SR.FMsgEnabled);
  EXPECT_EQ(nmeaPage.BaudIndex, 0);
  // The file's checksum flags are 0, so checksums show as off.
  EXPECT_FALSE(nmeaPage.UseCheckSums);

  TPowerPageValues power;
  RestorePowerPage(power, SR);
  EXPECT_EQ(power.Mode, pmContinuous);
  EXPECT_EQ(power.OnTime, 400);

  struct BaudCase {
    uint32_t baud;
    int index;
  };
  // A baud that is not in the list, or 0, gives index -1, which means no item is selected.
  for (BaudCase c : {BaudCase{4800, 0}, BaudCase{38400, 3}, BaudCase{57600, -1}, BaudCase{0, -1}}) {
    TMainPortPageValues port;
    RestoreMainPortPage(port, c.baud);
    EXPECT_EQ(port.BaudIndex, c.index) << c.baud;
  }
}

TEST_F(PagesTest, ReopeningShowsWhatWasSentInSiRF) {
  struct Case {
    uint8_t resetConfig;
    int shownStart;
  };
  // A factory reset has no item of its own on reopening: it shows as a hot start.
  const Case cases[] = {{0x33, kStartWarmInit}, {0x08, 0}, {0x3C, 3}, {0x12, 1}, {0x21, 0}};
  for (const Case& c : cases) {
    // X -1, drift 4, week 1000 and 9 channels show as stored, while TOW 12345 shows as "123": the
    // stored value divided by 100, with the remainder dropped.
    SR.FInitData = TNaviInitMsg{128, -1, 2, 3, 4, 12345, 1000, 9, c.resetConfig};
    TInitPageValues page;
    RestoreInitPage(page, SR);
    EXPECT_EQ(page.Start, c.shownStart) << int(c.resetConfig);
    // The two flags come from bits 0x10 and 0x20 whatever start choice is shown.
    EXPECT_EQ(page.RawTrack, (c.resetConfig & 0x10) != 0);
    EXPECT_EQ(page.DevelopData, (c.resetConfig & 0x20) != 0);
    EXPECT_EQ(page.X, "-1");
    EXPECT_EQ(page.ClockDrift, "4");
    EXPECT_EQ(page.TOW, "123");
    EXPECT_EQ(page.WeekNumber, "1000");
    EXPECT_EQ(page.Channels, "9");
  }

  SR.FSwitchNMEA.BaudRate = 38400;
  // A checksum flag on the first message alone turns UseCheckSums on.
  SR.FSwitchNMEA.Rates[0].CheckSum = 1;
  TNMEAPageValues nmeaPage;
  RestoreNMEAPage(nmeaPage, SR);
  EXPECT_EQ(nmeaPage.BaudIndex, 3);
  EXPECT_TRUE(nmeaPage.UseCheckSums);

  struct PowerCase {
    TLowPowerMsg sent;
    int mode;
  };
  // Mode is read back from the sent frame: 1 in the second field gives push-to-fix, duty 1000
  // gives continuous, and anything else gives trickle power.
  for (const PowerCase& c : {PowerCase{{151, 1, 10, 300}, pmPushToFix}, PowerCase{{151, 0, 1000, 500}, pmContinuous},
                             PowerCase{{151, 0, 200, 800}, pmTricklePower}}) {
    SR.FLowPower = c.sent;
    TPowerPageValues power;
    RestorePowerPage(power, SR);
    EXPECT_EQ(power.Mode, c.mode);
    EXPECT_EQ(power.OnTime, static_cast<int>(c.sent.OnTime));
  }
}

}  // namespace
