#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>

#include "NMEARecorder.h"
#include "common/Fixtures.h"
#include "common/TempDir.h"

namespace {

using testutil::NMEARecorder;
using Events = std::vector<std::string>;

const std::string S1 = "$GPGGA,002154.000,2503.1234,N,12136.5678,E,1,05,1.8,120.5,M,15.0,M,,0000*5B";
const std::string S2 = "$GPGLL,2503.1234,N,12136.5678,E,002154.000,A*3D";
const std::string S3 = "$GPRMC,002154.000,A,2503.1234,N,12136.5678,E,0.13,309.62,211201,,*07";

TEST(NMEA0183Reception, CutsSentencesAndKeepsTheUnfinishedTail) {
  NMEARecorder r;
  EXPECT_TRUE(r.Feed(S1 + "\r\n" + S2 + "\r\n" + "$GPRMC,0021"));
  EXPECT_EQ(r.events, (Events{"Development:" + S1, "Validated", "GGA", "ProtocolOk",
                              "Development:" + S2, "GLL", "ProtocolOk"}));
  EXPECT_TRUE(r.nmea.Valid() == false);  // the last step met the unfinished sentence
  EXPECT_EQ(r.BufferText(), "$GPRMC,0021");

  r.events.clear();
  EXPECT_TRUE(r.Feed(S3.substr(11) + "\r\n"));
  EXPECT_EQ(r.events, (Events{"Development:" + S3, "RMC", "ProtocolOk"}));
  EXPECT_EQ(r.BufferText(), "");
}

struct FailureCase {
  const char* name;
  std::string chunk;
  bool connected;
  bool result;
  Events events;
  std::string bufferAfter;
  std::string errorStr;
  bool validAfter = false;
};

class NMEA0183Failures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(NMEA0183Failures, ReportAndBuffer) {
  const FailureCase& c = GetParam();
  NMEARecorder r;
  r.port.connected = c.connected;
  EXPECT_EQ(r.Feed(c.chunk), c.result);
  EXPECT_EQ(r.events, c.events);
  EXPECT_EQ(r.BufferText(), c.bufferAfter);
  EXPECT_EQ(r.nmea.ErrorStr(), c.errorStr);
  // Valid tells the outcome of the last step that ran; a tail of three bytes runs none.
  EXPECT_EQ(r.nmea.Valid(), c.validAfter);
}

const std::string kNoMessage = "NMEA: Not Message Available.";
const std::string kStartError = "NMEA: Start Symbol Error.";

INSTANTIATE_TEST_SUITE_P(
    Cases, NMEA0183Failures,
    ::testing::Values(
        FailureCase{"NothingReceived", "", true, false, {}, "", kNoMessage},
        FailureCase{"PortClosed", S1 + "\r\n", false, false, {}, "", kNoMessage},
        FailureCase{"NoStartSymbol", "ABCDE", true, false, {"ProtocolFail"}, "", kStartError},
        FailureCase{"HighByteInsideSentence",
                    S1 + "\r\n$GPGLL,25\xF8" "03.1234,N\r\n" + S2 + "\r\n",
                    true,
                    true,
                    // Only the broken sentence is lost; the one after it is still decoded.
                    {"Development:" + S1, "Validated", "GGA", "ProtocolOk", "ProtocolFail",
                     "Development:" + S2, "GLL", "ProtocolOk"},
                    "",
                    kStartError,
                    true},
        FailureCase{"ThreeBytesStay", "$GP", true, false, {}, "$GP", ""},
        FailureCase{"DollarAsLastByteStays",
                    S2 + "\r\n$",
                    true,
                    true,
                    {"Development:" + S2, "GLL", "ProtocolOk"},
                    "$",
                    "",
                    true},
        FailureCase{"NoiseBeforeTheStartIsSkipped",
                    "# comment line\r\n" + S2 + "\r\n$GPG",
                    true,
                    true,
                    {"Development:" + S2, "GLL", "ProtocolOk"},
                    "$GPG",
                    ""}),
    [](const auto& info) { return std::string(info.param.name); });

// "$" + body + "*" + the checksum of body: the checksum passes whatever bytes the body holds.
std::string WithChecksum(const std::string& body) {
  uint8_t x = 0;
  for (unsigned char c : body) x ^= c;
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", x);
  return "$" + body + "*" + digits;
}

// A sentence holding a byte outside printable ASCII is invalid even when its checksum passes (a 0
// byte, or two equal bytes, leave the checksum as it was), and a sentence cut short by the "$" of
// the next one is invalid too. Each costs only itself: the sentence after it is decoded.
TEST(NMEA0183Reception, InvalidSentenceCostsOnlyItself) {
  const std::string rmc = "GPRMC,002154.000,A,2503.1234,N,12136.5678,E,0.13,309.62,211201,,";
  const std::string crlf = "\r\n";
  struct Case {
    const char* name;
    std::string bad;
  } cases[] = {
      {"NUL in the time", WithChecksum("GPRMC," + std::string(6, '\0') + ".000" + rmc.substr(16)) + crlf},
      {"NUL after the address", WithChecksum(rmc.substr(0, 6) + std::string(1, '\0') + rmc.substr(6)) + crlf},
      {"two equal control bytes", WithChecksum(rmc.substr(0, 20) + "\x01\x01" + rmc.substr(20)) + crlf},
      {"tab", WithChecksum(rmc.substr(0, 20) + "\t" + rmc.substr(20)) + crlf},
      {"delete", WithChecksum(rmc.substr(0, 20) + "\x7F" + rmc.substr(20)) + crlf},
      {"high byte", WithChecksum(rmc.substr(0, 20) + "\xF8" + rmc.substr(20)) + crlf},
      {"carriage return alone", WithChecksum(rmc.substr(0, 20) + "\r" + rmc.substr(20)) + crlf},
      {"line feed alone", S3 + "\n"},
      {"cut short", "$GPRMC,12345"},
  };
  for (const Case& c : cases) {
    NMEARecorder r;
    EXPECT_TRUE(r.Feed(c.bad + S2 + crlf)) << c.name;
    EXPECT_EQ(r.events, (Events{"ProtocolFail", "Development:" + S2, "GLL", "ProtocolOk"})) << c.name;
    EXPECT_EQ(r.nmea.ErrorStr(), "NMEA: Start Symbol Error.") << c.name;
    EXPECT_TRUE(r.rmc.empty()) << c.name;
    EXPECT_EQ(r.BufferText(), "") << c.name;
  }
}

// The same whatever way the line cuts the bytes: a cut sentence is known as soon as the next "$"
// arrives.
TEST(NMEA0183Reception, CutSentenceFoundAcrossChunks) {
  NMEARecorder r;
  EXPECT_FALSE(r.Feed("$GPGGA,12345"));
  EXPECT_TRUE(r.events.empty());
  EXPECT_FALSE(r.Feed("$GPR"));
  EXPECT_EQ(r.events, (Events{"ProtocolFail"}));
  EXPECT_EQ(r.BufferText(), "$GPR");
  EXPECT_TRUE(r.Feed(S3.substr(4) + "\r\n"));
  EXPECT_EQ(r.MessageEvents(), (Events{"ProtocolFail", "RMC"}));
}

TEST(NMEA0183Reception, DisabledMessagesAreStillDecoded) {
  NMEARecorder r;
  r.nmea.DisableMsg = true;
  EXPECT_TRUE(r.Feed(S1 + "\r\n"));
  EXPECT_EQ(r.events, (Events{"ProtocolOk"}));
  EXPECT_DOUBLE_EQ(r.nmea.GGA().Latitude, 2503.1234);
  EXPECT_TRUE(r.nmea.Validated);
}

TEST(NMEA0183Reception, UnboundEventsAreSkipped) {
  testutil::FakeComLink port;
  TNMEA0183 nmea;
  nmea.Comm = &port;
  const std::string bytes = S1 + "\r\nXYZW";
  nmea.AddData(bytes.data(), static_cast<int32_t>(bytes.size()));
  EXPECT_TRUE(nmea.Decode());
  EXPECT_TRUE(nmea.Validated);
  EXPECT_EQ(nmea.ErrorStr(), "NMEA: Start Symbol Error.");
}

// A line that never ends cannot hold the buffer: its start is given up once no line end has come
// within 1024 bytes, and the sentences after it decode.
TEST(NMEA0183Reception, EndlessLineIsGivenUp) {
  NMEARecorder r;
  EXPECT_FALSE(r.Feed("$" + std::string(1022, 'A')));
  EXPECT_EQ(r.BufferText().size(), 1023u);
  EXPECT_TRUE(r.events.empty());

  // The given-up start costs only itself: the sentence after it decodes in the same pass.
  EXPECT_TRUE(r.Feed("B\n" + S2 + "\r\n"));
  EXPECT_EQ(r.events, (Events{"ProtocolFail", "Development:" + S2, "GLL", "ProtocolOk"}));
  EXPECT_EQ(r.nmea.ErrorStr(), "NMEA: Start Symbol Error.");
  EXPECT_EQ(r.BufferText(), "");
}

TEST(NMEA0183Reception, LongestSentenceIsStillTaken) {
  NMEARecorder r;
  const std::string text = "$" + std::string(1021, 'A');  // 1024 bytes with CR LF
  EXPECT_TRUE(r.Feed(text + "\r\n"));
  EXPECT_EQ(r.events, (Events{"Development:" + text, "ProtocolOk"}));
}

// The buffer holds at most kMaxBuffer bytes, the newest; the bytes that had to go are reported with
// their number.
TEST(NMEA0183Reception, FullBufferSaysHowManyBytesItDropped) {
  NMEARecorder r;
  const std::string block(40000, 'x');
  r.nmea.AddData(block.data(), static_cast<int32_t>(block.size()));
  EXPECT_TRUE(r.events.empty());
  r.nmea.AddData(block.data(), static_cast<int32_t>(block.size()));
  EXPECT_EQ(r.nmea.Buffer().size(), TNMEA0183::kMaxBuffer);
  EXPECT_EQ(r.events, (Events{"Error:NMEA: Receive buffer full, 14465 bytes dropped."}));
  EXPECT_EQ(r.nmea.ErrorStr(), "NMEA: Receive buffer full, 14465 bytes dropped.");
  const std::string tail = S2 + "\r\n";
  r.nmea.AddData(tail.data(), static_cast<int32_t>(tail.size()));
  EXPECT_EQ(r.nmea.Buffer().size(), TNMEA0183::kMaxBuffer);
  // The newest bytes are the ones kept.
  EXPECT_EQ(r.BufferText().substr(TNMEA0183::kMaxBuffer - tail.size()), tail);

  // One block larger than the buffer: its oldest bytes go.
  NMEARecorder big;
  const std::string huge = std::string(70000, 'x') + tail;
  EXPECT_TRUE(big.Feed(huge));
  EXPECT_EQ(big.events, (Events{"Error:NMEA: Receive buffer full, " + std::to_string(huge.size() - 65535) +
                                    " bytes dropped.",
                                "Development:" + S2, "GLL", "ProtocolOk"}));

  // Bytes a handler feeds while the buffer is being decoded: what does not fit is dropped, and said.
  NMEARecorder nested;
  nested.nmea.OnGLL = [&](TNMEA0183* sender, const TGLLMsg&) {
    nested.events.push_back("GLL");
    sender->AddData(block.data(), static_cast<int32_t>(block.size()));
    sender->AddData(block.data(), static_cast<int32_t>(block.size()));
  };
  EXPECT_TRUE(nested.Feed(tail));
  EXPECT_EQ(nested.MessageEvents(),
            (Events{"GLL",
                    "Error:NMEA: Receive buffer full, " + std::to_string(80000 + tail.size() - 65535) +
                        " bytes dropped.",
                    "ProtocolFail"}));
}

TEST(NMEA0183Reception, ClearBufferDropsTheTail) {
  NMEARecorder r;
  r.Feed("$GPGGA,0021");
  r.nmea.ClearBuffer();
  EXPECT_FALSE(r.Feed(S2.substr(5) + "\r\n"));  // no "$" any more
  EXPECT_EQ(r.events, (Events{"ProtocolFail"}));
}

// A handler that raises costs only its own sentence: the reason goes to OnError, and the next
// sentence in the same block is decoded.
TEST(NMEA0183Reception, RaisingHandlerCostsOnlyItsSentence) {
  NMEARecorder r;
  r.nmea.OnGGA = [&](TNMEA0183*, const TGGAMsg&) { throw std::runtime_error("bad date"); };
  EXPECT_TRUE(r.Feed(S1 + "\r\n" + S2 + "\r\n"));
  EXPECT_EQ(r.events, (Events{"Development:" + S1, "Validated", "Error:bad date", "ProtocolOk",
                              "Development:" + S2, "GLL", "ProtocolOk"}));
}

TEST(NMEA0183Reception, RaisingDevelopmentHandlerLeavesTheBufferConsistent) {
  NMEARecorder r;
  int calls = 0;
  r.nmea.OnDevelopment = [&](TNMEA0183*, const std::string&) {
    if (++calls == 1) throw std::runtime_error("list full");
  };
  const std::string bytes = S1 + "\r\n" + S2 + "\r\n";
  r.nmea.AddData(bytes.data(), static_cast<int32_t>(bytes.size()));
  EXPECT_THROW(r.nmea.Decode(), std::runtime_error);
  // The failed sentence is not decoded twice; the next one is still there.
  EXPECT_EQ(r.BufferText(), S2 + "\r\n");
  EXPECT_TRUE(r.nmea.Decode());
  EXPECT_EQ(r.MessageEvents(), (Events{"GLL"}));
}

TEST(NMEA0183Reception, HandlerMayAppendButNotDecodeAgain) {
  NMEARecorder r;
  bool nested = true;
  r.nmea.OnGLL = [&](TNMEA0183* sender, const TGLLMsg&) {
    r.events.push_back("GLL");
    const std::string more = S2 + "\r\n";
    if (r.gll.empty()) sender->AddData(more.data(), static_cast<int32_t>(more.size()));
    r.gll.emplace_back();
    nested = sender->Decode();
  };
  EXPECT_TRUE(r.Feed(S2 + "\r\n"));
  EXPECT_FALSE(nested);
  EXPECT_EQ(r.MessageEvents(), (Events{"GLL", "GLL"}));
  EXPECT_EQ(r.BufferText(), "");
}

TEST(NMEA0183Reception, DetectBaudRate) {
  struct Case {
    std::vector<uint8_t> chunk;
    bool found;
    int32_t baud;
  };
  const Case cases[] = {
      {{0x29}, true, 38400},
      {{0x24, 0x47}, true, 19200},
      {{0x24}, false, -1},
      {{0x00, 0x80, 0x80, 0xF8, 0x00, 0x11}, true, 4800},
      {{0x00, 0x80, 0x80, 0xF8}, false, -1},
      {{0x80, 0x80, 0xF8, 0xF8}, true, 4800},
      {{0x80, 0x80, 0xF8}, false, -1},
      {{0x60, 0x86, 0x7E, 0x98}, true, 9600},
      {{0x86, 0x98, 0xE6, 0x98, 0x00}, true, 9600},
      {{}, false, -1},
  };
  TNMEA0183 nmea;
  for (const Case& c : cases) {
    int32_t baud = -1;
    EXPECT_EQ(nmea.DetectBaudRate(c.chunk.data(), static_cast<int32_t>(c.chunk.size()), baud),
              c.found);
    EXPECT_EQ(baud, c.baud);
  }
}

TEST(NMEA0183Fields, SplitFields) {
  struct Case {
    std::string text;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {"$GPGLL,,,,,,V*06", {"$GPGLL", "", "", "", "", "", "V", "06"}},
      {"", {""}},
      {"a,b,", {"a", "b", ""}},
      {"a\rb\nc*d", {"a", "b", "c", "d"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> items;
    TNMEA0183::SplitFields(c.text, items);
    EXPECT_EQ(items, c.items) << c.text;
  }
}

TEST(NMEA0183Fields, VerifyChecksum) {
  EXPECT_TRUE(TNMEA0183::VerifyChecksum("$GPGLL,,,,,,V*06", 0x06));
  EXPECT_FALSE(TNMEA0183::VerifyChecksum("$GPGLL,,,,,,V*06", 0x07));
  EXPECT_TRUE(TNMEA0183::VerifyChecksum(S1, 0x5B));
  EXPECT_FALSE(TNMEA0183::VerifyChecksum("$*0", 0));
}

TEST(NMEA0183Log, WritesOneLinePerDevelopmentLine) {
  const testutil::TempDir dir;
  const std::string path = dir / "nmea0183-log-test.txt";
  {
    NMEARecorder r;
    r.nmea.SetLog(true);  // no file name: nothing happens
    EXPECT_FALSE(r.nmea.Log());
    r.nmea.LogFileName = path;
    r.nmea.SetLog(true);
    EXPECT_TRUE(r.nmea.Log());
    r.Feed(S1 + "\r\n" + S2 + "\r\n");
    r.nmea.DisableMsg = true;
    r.Feed(S3 + "\r\n");  // not shown, so not logged
  }  // destruction closes the log
  std::ifstream in(path, std::ios::binary);
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, S1 + "\r\n" + S2 + "\r\n");
}

TEST(NMEA0183Log, UncreatableFileIsReported) {
  NMEARecorder r;
  r.nmea.LogFileName = "/nonexistent-folder/log.txt";
  EXPECT_THROW(r.nmea.SetLog(true), std::runtime_error);
  EXPECT_FALSE(r.nmea.Log());
}

// The events must not depend on how the line is cut into chunks.
TEST(NMEA0183Reception, SameEventsWhateverTheChunking) {
  TRELVISOR_REQUIRE_FIXTURE(raw, "gpslim236.log");
  std::vector<uint8_t> bytes = testutil::WithCrLf(raw);
  // Some trouble on the line too: noise, a bad checksum, a bad number, a sentence cut short (the one
  // failure the line reports: the others are sentences that the parser gives up).
  const std::string trouble =
      "noise\r\n" + S1.substr(0, S1.size() - 1) + "C\r\n" +
      "$GPGGA,1a3519.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*3A\r\n" + S2 +
      "\r\n$GPGGA,0021" + S3 + "\r\n";
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2), trouble.begin(),
               trouble.end());
  const std::string all(bytes.begin(), bytes.end());

  NMEARecorder whole;
  whole.Feed(all);
  ASSERT_GT(whole.gga.size(), 10u);

  NMEARecorder single;
  for (char c : all) single.Feed(std::string_view(&c, 1));

  NMEARecorder random;
  std::mt19937 gen(42);
  for (size_t at = 0; at < all.size();) {
    const size_t n = std::uniform_int_distribution<size_t>(1, 300)(gen);
    random.Feed(std::string_view(all).substr(at, n));
    at += n;
  }
  // Where noise before a "$" is reported depends on whether the "$" has arrived yet; everything
  // else must be the same.
  auto without = [](Events e) {
    std::erase(e, "ProtocolFail");
    return e;
  };
  EXPECT_EQ(without(single.events), without(whole.events));
  EXPECT_EQ(without(random.events), without(whole.events));
  EXPECT_EQ(std::count(whole.events.begin(), whole.events.end(), "ProtocolFail"), 1);
  EXPECT_EQ(std::count(whole.events.begin(), whole.events.end(), "Development:" + S3), 1);
}

}  // namespace
