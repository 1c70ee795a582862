// The receive loop: buffering, frame search, frame errors and what each leaves in the buffer.
#include <gtest/gtest.h>

#include "SiRFTestSupport.h"

namespace {

using sirftest::Bytes;
using sirftest::Cat;
using testutil::SirfFrame;
using Events = std::vector<std::string>;

const Events kNavigationEvents = {"ProtocolOk", "SiRF_Event(2)", "Navigation"};
const Bytes F2 = SirfFrame(sirftest::NavigationPayload());
const Bytes kAck = SirfFrame({0x0B, 0x80});

TEST(SiRFReceive, ReferenceFrameOnTheWire) {
  const Bytes wire = {0xA0, 0xA2, 0x00, 0x29, 0x02, 0xFF, 0xD6, 0xF7, 0x8C, 0xFF, 0xBE, 0x53, 0x6E, 0x00, 0x3A,
                      0xC0, 0x04, 0x00, 0x00, 0x00, 0x03, 0x00, 0x01, 0x04, 0x0A, 0x00, 0x03, 0x6B, 0x03, 0x97,
                      0x80, 0xE3, 0x06, 0x12, 0x19, 0x0E, 0x16, 0x0F, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                      0x09, 0xBB, 0xB0, 0xB3};
  EXPECT_EQ(F2, wire);
  sirftest::Recorder r;
  EXPECT_TRUE(r.Feed(Cat({wire, {0}})));
  EXPECT_EQ(r.Take(), kNavigationEvents);
  ASSERT_EQ(r.navigation.size(), 1u);
  EXPECT_EQ(r.navigation[0].X, -2689140);
  EXPECT_TRUE(r.sirf.Valid());
  EXPECT_EQ(r.sirf.BufferedBytes(), 1u);
}

TEST(SiRFReceive, SplitFrameWaitsWhole) {
  sirftest::Recorder r;
  EXPECT_FALSE(r.Feed(Bytes(F2.begin(), F2.begin() + 20)));
  EXPECT_EQ(r.sirf.ErrorStr(), "SiRF: Playload Length Error.");
  EXPECT_FALSE(r.sirf.Valid());
  EXPECT_TRUE(r.Take().empty());
  EXPECT_EQ(r.sirf.BufferedBytes(), 20u);
  EXPECT_TRUE(r.Feed(Bytes(F2.begin() + 20, F2.end())));
  EXPECT_EQ(r.Take(), kNavigationEvents);
  EXPECT_EQ(r.sirf.BufferedBytes(), 0u);
  // A good frame does not clear the last error text.
  EXPECT_EQ(r.sirf.ErrorStr(), "SiRF: Playload Length Error.");
}

TEST(SiRFReceive, SeveralFramesAndNoiseInOneChunk) {
  sirftest::Recorder r;
  EXPECT_TRUE(r.Feed(Cat({Bytes(5, 0), F2, kAck, Bytes{0}})));
  EXPECT_EQ(r.Take(), (Events{"ProtocolOk", "SiRF_Event(2)", "Navigation", "ProtocolOk", "SiRF_Event(11)",
                              "CommandAck(128)", "Development:SiRF(Ack): MID_SetNaviInit(0x80)"}));
  EXPECT_EQ(r.sirf.BufferedBytes(), 1u);
}

TEST(SiRFReceive, SecondFrameBeyondTheMiddleOfTheBuffer) {
  sirftest::Recorder r;
  Bytes text(300, 'x');
  text[0] = 0xFF;
  EXPECT_TRUE(r.Feed(Cat({kAck, Bytes(40, 0x55), SirfFrame(text), Bytes(11, 0x55)})));
  const Events e = r.Take();
  ASSERT_EQ(e.size(), 8u);
  EXPECT_EQ(e[5], "SiRF_Event(255)");
  EXPECT_EQ(e[7], "ProtocolFail");
}

TEST(SiRFReceive, ShortTailWaitsForMoreBytes) {
  sirftest::Recorder r;
  EXPECT_FALSE(r.Feed(kAck));  // ten bytes: not parsed yet
  EXPECT_TRUE(r.Take().empty());
  EXPECT_FALSE(r.sirf.Valid());
  EXPECT_EQ(r.sirf.ErrorStr(), "");
  EXPECT_TRUE(r.Feed({0}));
  EXPECT_EQ(r.Take(), (Events{"ProtocolOk", "SiRF_Event(11)", "CommandAck(128)",
                              "Development:SiRF(Ack): MID_SetNaviInit(0x80)"}));
}

TEST(SiRFReceive, NoiseWithoutStartSequence) {
  sirftest::Recorder r;
  EXPECT_FALSE(r.Feed(Bytes(10, 0)));
  EXPECT_TRUE(r.Take().empty());
  EXPECT_EQ(r.sirf.BufferedBytes(), 10u);
  EXPECT_FALSE(r.Feed({0}));
  EXPECT_EQ(r.Take(), (Events{"ProtocolFail"}));
  EXPECT_EQ(r.sirf.BufferedBytes(), 0u);
}

TEST(SiRFReceive, StartSequenceAtTheVeryEndOfNoiseIsKept) {
  // The last bytes of a chunk are beyond the search range; a frame that begins there must survive
  // the noise before it being dropped.
  for (size_t cut = 1; cut <= 7; ++cut) {
    sirftest::Recorder r;
    EXPECT_FALSE(r.Feed(Cat({Bytes(30, 0x11), Bytes(F2.begin(), F2.begin() + cut)})));
    EXPECT_EQ(r.Take(), (Events{"ProtocolFail"})) << cut;
    EXPECT_TRUE(r.Feed(Cat({Bytes(F2.begin() + cut, F2.end()), Bytes{0}}))) << cut;
    EXPECT_EQ(r.Take(), kNavigationEvents) << cut;
  }
}

// A bad frame costs only itself: it is reported, and the frames behind it are decoded in the same
// pass.
TEST(SiRFReceive, BadFramesAreReportedAndTheFramesBehindThemDecoded) {
  Bytes badChecksum = F2;
  badChecksum[F2.size() - 3] ^= 0x01;
  Bytes badEnd = F2;
  badEnd[F2.size() - 1] = 0x00;
  Bytes badBoth = badEnd;
  badBoth[F2.size() - 3] ^= 0x01;
  const std::string checksumError = "Error:SiRF: Message Checksum Error.";
  const std::string endError = "Error:SiRF: End Sequence Error.";
  struct Case {
    const char* name;
    Bytes bad;
    Events errors;
  } cases[] = {
      {"checksum", badChecksum, {checksumError}},
      {"end sequence", badEnd, {endError}},
      // Both wrong: two errors, the end-sequence text last.
      {"checksum and end sequence", badBoth, {checksumError, endError}},
  };
  for (const Case& c : cases) {
    sirftest::Recorder r;
    EXPECT_TRUE(r.Feed(Cat({c.bad, F2, c.bad, kAck, Bytes{0}}))) << c.name;
    Events expected = c.errors;
    expected.insert(expected.end(), kNavigationEvents.begin(), kNavigationEvents.end());
    expected.insert(expected.end(), c.errors.begin(), c.errors.end());
    expected.insert(expected.end(), {"ProtocolOk", "SiRF_Event(11)", "CommandAck(128)",
                                     "Development:SiRF(Ack): MID_SetNaviInit(0x80)"});
    EXPECT_EQ(r.Take(), expected) << c.name;
    EXPECT_EQ(r.sirf.ErrorStr(), c.errors.back().substr(6)) << c.name;
    EXPECT_TRUE(r.sirf.Valid()) << c.name;
    EXPECT_EQ(r.sirf.BufferedBytes(), 1u) << c.name;
  }
}

TEST(SiRFReceive, FalseStartInsideNoiseLosesNoFrame) {
  // A0 A2 with a plausible length in noise claims the frames after it; they are still found.
  sirftest::Recorder r;
  const Bytes falseStart = {0xA0, 0xA2, 0x00, 0x80, 0x01, 0x02};
  r.Feed(Cat({falseStart, F2, kAck, F2, Bytes(200, 0x33)}));
  for (int i = 0; i < 5; ++i) r.Feed({0x33});
  Events messages;
  for (const auto& e : r.Take())
    if (e.rfind("SiRF_Event", 0) == 0) messages.push_back(e);
  EXPECT_EQ(messages, (Events{"SiRF_Event(2)", "SiRF_Event(11)", "SiRF_Event(2)"}));
}

// A corrupted length whose claimed end lands on a later frame's end bytes: the checksum fails, and
// the frames inside the span it claimed are still decoded. 88 bytes: a frame, A0 A2 00 1E (30
// payload bytes, so the claimed end is the end of the third frame), two frames, a last frame.
TEST(SiRFReceive, AFalseStartWhoseEndLandsOnALaterFrameCostsOnlyItself) {
  const auto text = [](char n, size_t length) {
    Bytes p = {0xFF, 'f', 'r', 'a', 'm', 'e', ' ', static_cast<uint8_t>(n)};
    p.resize(length, '.');
    return SirfFrame(p);
  };
  const Bytes bytes = Cat({text('1', 17), {0xA0, 0xA2, 0x00, 0x1E}, text('2', 9), text('3', 9), text('4', 17)});
  ASSERT_EQ(bytes.size(), 88u);
  sirftest::Recorder r;
  EXPECT_TRUE(r.Feed(bytes));
  Events seen;
  for (const auto& e : r.Take())
    if (e.rfind("Development:", 0) == 0 || e.rfind("Error:", 0) == 0) seen.push_back(e);
  EXPECT_EQ(seen, (Events{"Development:frame 1.........", "Error:SiRF: Message Checksum Error.",
                          "Development:frame 2.", "Development:frame 3.", "Development:frame 4........."}));
  EXPECT_EQ(r.sirf.BufferedBytes(), 0u);
}

TEST(SiRFReceive, ImplausibleLengthsAreNotStarts) {
  struct Case {
    const char* name;
    Bytes start;
  } cases[] = {
      {"zero length", {0xA0, 0xA2, 0x00, 0x00, 0x00, 0x00, 0xB0, 0xB3}},
      {"longer than any frame", {0xA0, 0xA2, 0x07, 0xF9}},
      {"top bit set", {0xA0, 0xA2, 0xFF, 0xFF}},
  };
  for (const auto& c : cases) {
    sirftest::Recorder r;
    EXPECT_TRUE(r.Feed(Cat({c.start, F2, Bytes{0}}))) << c.name;
    EXPECT_EQ(r.Take(), kNavigationEvents) << c.name;
  }
  // The longest acceptable frame is 2048 bytes.
  sirftest::Recorder r;
  Bytes longest(2040, 'a');
  longest[0] = 0xFF;
  longest[2039] = 0;
  EXPECT_TRUE(r.Feed(Cat({SirfFrame(longest), Bytes(11, 0)})));
  EXPECT_EQ(r.Take()[1], "SiRF_Event(255)");
}

TEST(SiRFReceive, EmptyBufferAndClosedPort) {
  sirftest::Recorder r;
  EXPECT_FALSE(r.sirf.Decode());
  EXPECT_EQ(r.sirf.ErrorStr(), "SiRF: 沒有訊息可供分析");
  EXPECT_FALSE(r.sirf.Valid());

  r.port.connected = false;
  r.sirf.AddData(F2.data(), static_cast<int32_t>(F2.size()));
  EXPECT_EQ(r.sirf.BufferedBytes(), 0u);
  EXPECT_FALSE(r.sirf.Decode());
  r.sirf.AddData(F2.data(), -5);
  r.sirf.AddData(F2.data(), 0);
  EXPECT_EQ(r.sirf.BufferedBytes(), 0u);
  TSiRFProtocol unassigned;
  unassigned.AddData(F2.data(), static_cast<int32_t>(F2.size()));
  EXPECT_EQ(unassigned.BufferedBytes(), 0u);
  EXPECT_TRUE(r.Take().empty());
}

TEST(SiRFReceive, DecodeAgainWithoutNewDataStaysInsideTheBuffer) {
  sirftest::Recorder r;
  r.Feed(Cat({F2, Bytes(F2.begin(), F2.begin() + 30)}));
  r.Take();
  EXPECT_EQ(r.sirf.MsgLength(), F2.size() + 30);  // as AddData left it
  EXPECT_EQ(r.sirf.BufferedBytes(), 30u);
  EXPECT_FALSE(r.sirf.Decode());
  EXPECT_FALSE(r.sirf.Decode());
  r.sirf.SetMsgLength(60000);
  EXPECT_FALSE(r.sirf.Decode());
  EXPECT_TRUE(r.Take().empty());
  EXPECT_TRUE(r.Feed(Cat({Bytes(F2.begin() + 30, F2.end()), Bytes{0}})));
  EXPECT_EQ(r.Take(), kNavigationEvents);
}

// The buffer holds at most kMaxRxBuffer bytes, the newest; the bytes that had to go are reported
// with their number.
TEST(SiRFReceive, FullBufferSaysHowManyBytesItDropped) {
  sirftest::Recorder r;
  const Bytes noise(40000, 0x42);
  for (int i = 0; i < 3; ++i) r.sirf.AddData(noise.data(), static_cast<int32_t>(noise.size()));
  EXPECT_EQ(r.sirf.BufferedBytes(), TSiRFProtocol::kMaxRxBuffer);
  EXPECT_EQ(r.sirf.MsgLength(), TSiRFProtocol::kMaxRxBuffer);
  EXPECT_EQ(r.Take(), (Events{"Error:SiRF: Receive buffer full, 14465 bytes dropped.",
                              "Error:SiRF: Receive buffer full, 40000 bytes dropped."}));
  EXPECT_EQ(r.sirf.ErrorStr(), "SiRF: Receive buffer full, 40000 bytes dropped.");

  // One block larger than the buffer: its oldest bytes go, the frame at its end is decoded.
  sirftest::Recorder big;
  Bytes huge(100000, 0x42);
  std::copy(F2.begin(), F2.end(), huge.end() - 60);
  EXPECT_TRUE(big.Feed(huge));
  EXPECT_EQ(big.Take(), (Events{"Error:SiRF: Receive buffer full, 34465 bytes dropped.", "ProtocolOk",
                                "SiRF_Event(2)", "Navigation", "ProtocolFail"}));

  // With DisableMsg the event is silent, but the text still tells.
  sirftest::Recorder quiet;
  quiet.sirf.SetDisableMsg(true);
  quiet.sirf.AddData(huge.data(), static_cast<int32_t>(huge.size()));
  EXPECT_TRUE(quiet.Take().empty());
  EXPECT_EQ(quiet.sirf.ErrorStr(), "SiRF: Receive buffer full, 34465 bytes dropped.");
}

TEST(SiRFReceive, DisableMsgSilencesErrorsButNotSynchronisation) {
  sirftest::Recorder r;
  r.sirf.SetDisableMsg(true);
  Bytes bad = F2;
  bad[F2.size() - 3] ^= 0x01;
  r.Feed(Cat({bad, Bytes{0}}));
  // No error event; the search on from the byte after the bad frame's start finds no other.
  EXPECT_EQ(r.Take(), (Events{"ProtocolFail"}));
  EXPECT_EQ(r.sirf.ErrorStr(), "SiRF: Message Checksum Error.");
  EXPECT_FALSE(r.sirf.Valid());
  r.Feed(Cat({F2, Bytes{0}}));
  EXPECT_EQ(r.Take(), (Events{"ProtocolOk", "SiRF_Event(2)"}));
  r.Feed(Bytes(11, 0));
  EXPECT_EQ(r.Take(), (Events{"ProtocolFail"}));
}

TEST(SiRFReceive, AThrowingHandlerDoesNotReplayItsFrame) {
  sirftest::Recorder r;
  int calls = 0;
  r.sirf.OnNavigation = [&](TSiRFProtocol*, TNavigationMsg) {
    if (++calls == 1) throw std::runtime_error("handler failed");
  };
  EXPECT_THROW(r.Feed(Cat({F2, kAck, Bytes{0}})), std::runtime_error);
  r.Take();
  EXPECT_TRUE(r.Feed({0}));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(r.Take(), (Events{"ProtocolOk", "SiRF_Event(11)", "CommandAck(128)",
                              "Development:SiRF(Ack): MID_SetNaviInit(0x80)"}));
}

TEST(SiRFReceive, HandlersThatFeedOrClearTheComponent) {
  // A handler that feeds more bytes: they are parsed in the same pass, and nothing is delivered twice.
  sirftest::Recorder r;
  bool fed = false;
  r.sirf.OnNavigation = [&](TSiRFProtocol* s, TNavigationMsg) {
    r.events.push_back("Navigation");
    if (fed) return;
    fed = true;
    const Bytes more = Cat({kAck, Bytes{0}});
    s->AddData(more.data(), static_cast<int32_t>(more.size()));
  };
  EXPECT_TRUE(r.Feed(Cat({F2, Bytes{0}})));
  EXPECT_EQ(r.Take(), (Events{"ProtocolOk", "SiRF_Event(2)", "Navigation", "ProtocolOk", "SiRF_Event(11)",
                              "CommandAck(128)", "Development:SiRF(Ack): MID_SetNaviInit(0x80)"}));

  // A handler that clears the buffer ends the pass; the frames after it are gone, nothing breaks.
  sirftest::Recorder c;
  c.sirf.OnCommandAck = [&](TSiRFProtocol* s, uint8_t) { s->ClearBuffer(); };
  EXPECT_TRUE(c.Feed(Cat({kAck, F2, Bytes{0}})));
  EXPECT_EQ(c.Take(), (Events{"ProtocolOk", "SiRF_Event(11)", "Development:SiRF(Ack): MID_SetNaviInit(0x80)"}));
  EXPECT_EQ(c.sirf.BufferedBytes(), 0u);
  EXPECT_TRUE(c.Feed(Cat({F2, Bytes{0}})));
  EXPECT_EQ(c.Take(), kNavigationEvents);
}

TEST(SiRFReceive, DetectBaudRate) {
  struct Case {
    Bytes chunk;
    bool found;
    uint32_t baud;
  } cases[] = {
      {{0xA0, 0xA2, 0x00, 0x29}, true, 19200},
      {{0xA0, 0xA2}, true, 19200},
      {{0x00, 0x7E, 0x06, 0x7E, 0x11}, true, 9600},
      {{0x00, 0x1E, 0x60, 0x00}, true, 9600},
      {{0x00, 0xF8, 0x80, 0x00, 0xF8, 0x00, 0x00, 0x12}, true, 4800},
      {{0x00, 0xF8, 0x80, 0x00, 0xF8, 0x00}, false, 0},
      {{0xA8, 0x00}, true, 38400},
      {{0xAC}, true, 38400},
      {{0x2C}, true, 57600},
      {{0xA0}, false, 0},
      {{0x00}, false, 0},
      {{}, false, 0},
  };
  TSiRFProtocol sirf;
  for (const auto& c : cases) {
    uint32_t baud = 1234;
    EXPECT_EQ(sirf.DetectBaudRate(c.chunk.data(), static_cast<int32_t>(c.chunk.size()), baud), c.found);
    EXPECT_EQ(baud, c.found ? c.baud : 1234u);
    EXPECT_EQ(sirf.BufferedBytes(), 0u);
  }
}

}  // namespace
