// Dispatch by message ID: names, acknowledgements, unknown messages, MessageID, Validated and the
// events that DisableMsg suppresses.
#include <gtest/gtest.h>

#include "SiRFTestSupport.h"

namespace {

using sirftest::Bytes;
using sirftest::Cat;
using testutil::SirfFrame;
using Events = std::vector<std::string>;

// The events that one message fires (the frame is followed by two bytes so that even a one-byte
// payload is parsed at once).
Events Dispatch(sirftest::Recorder& r, const Bytes& payload) {
  // Takes the pending events first to drop what earlier calls left, and clears the buffer
  // afterwards so the padding bytes never reach the next call.
  r.Take();
  r.Feed(Cat({SirfFrame(payload), Bytes{0, 0}}));
  r.sirf.ClearBuffer();
  return r.Take();
}

// Byte 21 of the navigation payload is the mode byte that FixValidation steps through.
Bytes Navigation(uint8_t mode2) {
  Bytes p = sirftest::NavigationPayload();
  p[21] = mode2;
  return p;
}

// A known ID gives a name with its hex value in parentheses, and any other gives "Unknown MID:"
// with the decimal ID; the call is static and needs no instance.
TEST(SiRFDispatch, MessageNames) {
  struct Case {
    uint8_t id;
    const char* name;
  } cases[] = {
      {2, "MID_GetNavigation(0x2)"},   {27, "MID_DGPSStatus(0x1B)"},  {128, "MID_SetNaviInit(0x80)"},
      {11, "MID_GetAck(0xB"},          {255, "MID_ASCIIData(0xff)"},  {1, "MID_TrueNavigation(0x1)"},
      {19, "MID_GetNaviPara(0x13)"},   {167, "MID_LPAcqParams(0xA7)"}, {181, "MID_ZelkoriCmd(0xB5)"},
      {5, "Unknown MID:5"},            {20, "Unknown MID:20"},        {41, "Unknown MID:41"},
      {0, "Unknown MID:0"},            {153, "Unknown MID:153"},      {254, "Unknown MID:254"},
  };
  for (const auto& c : cases) EXPECT_EQ(TSiRFProtocol::MessageName(c.id), c.name);
}

// The second byte is the ID of the acknowledged command: it becomes the number in CommandAck or
// CommandNak and goes through MessageName into the development text, and any further byte is
// ignored.
TEST(SiRFDispatch, AcknowledgementsAndRefusals) {
  struct Case {
    Bytes payload;
    Events events;
  } cases[] = {
      {{0x0B, 0x80}, {"CommandAck(128)", "Development:SiRF(Ack): MID_SetNaviInit(0x80)"}},
      {{0x0C, 0x05}, {"CommandNak(5)", "Development:SiRF(Nak): Unknown MID:5"}},
      {{0x0B, 0x0B}, {"CommandAck(11)", "Development:SiRF(Ack): MID_GetAck(0xB"}},
      {{0x0B, 0xFF}, {"CommandAck(255)", "Development:SiRF(Ack): MID_ASCIIData(0xff)"}},
      {{0x0B, 0x1B}, {"CommandAck(27)", "Development:SiRF(Ack): MID_DGPSStatus(0x1B)"}},
      {{0x0B, 0x29}, {"CommandAck(41)", "Development:SiRF(Ack): Unknown MID:41"}},
      {{0x0B, 0x86, 0x00}, {"CommandAck(134)", "Development:SiRF(Ack): MID_SetSerialPort(0x86)"}},
      // One byte names no command: nothing beyond the frame's own events.
      {{0x0B}, {}},
      {{0x0C}, {}},
  };
  for (const auto& c : cases) {
    sirftest::Recorder r;
    r.sirf.SetMessageID(99);
    // Every good frame fires ProtocolOk and then SiRF_Event with its ID, before any event of the
    // message itself.
    Events expected = {"ProtocolOk", Format("SiRF_Event(%d)", {c.payload[0]})};
    expected.insert(expected.end(), c.events.begin(), c.events.end());
    EXPECT_EQ(Dispatch(r, c.payload), expected);
    // Acknowledgements leave MessageID alone.
    EXPECT_EQ(r.sirf.MessageID(), 99);
  }
}

// Received IDs with no handler, 0x80 and 0x81 among them, give only the development text and leave
// MessageID alone.
TEST(SiRFDispatch, UnknownMessages) {
  struct Case {
    Bytes payload;
    const char* text;
  } cases[] = {
      {{0x03, 0x00}, "Unknow Message (0x3)"},    {{0x33, 0x00}, "Unknow Message (0x33)"},
      {{0xFE}, "Unknow Message (0xFE)"},         {{0x81, 1, 2}, "Unknow Message (0x81)"},
      {{0x00}, "Unknow Message (0x0)"},          {{0x80}, "Unknow Message (0x80)"},
  };
  for (const auto& c : cases) {
    sirftest::Recorder r;
    r.sirf.SetMessageID(2);
    EXPECT_EQ(Dispatch(r, c.payload),
              (Events{"ProtocolOk", Format("SiRF_Event(%d)", {c.payload[0]}), std::string("Development:") + c.text}));
    EXPECT_EQ(r.sirf.MessageID(), 2);
  }
}

TEST(SiRFDispatch, EveryKnownIDIsRouted) {
  // The IDs that have their own handling never produce the unknown-message text, whatever they hold.
  const uint8_t known[] = {2,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                           20, 23, 27, 28, 29, 30, 31, 41, 50, 97, 181, 255};
  for (uint8_t id : known) {
    // The lengths run from a lone ID byte to 200 bytes, so both short and long payloads are
    // routed.
    for (size_t len : {1, 2, 9, 24, 65, 200}) {
      sirftest::Recorder r;
      Bytes p(len, 0);
      p[0] = id;
      for (const auto& e : Dispatch(r, p)) EXPECT_EQ(e.find("Unknow Message"), std::string::npos) << int(id);
    }
  }
}

// IDs 23, 27 and 28 never record their ID, and 19 records it only at 24 or 65 bytes, the two
// lengths it decodes.
TEST(SiRFDispatch, MessageIDRecording) {
  struct Case {
    Bytes payload;
    uint8_t after;  // MessageID after the message, starting from 77
  } cases[] = {
      {sirftest::NavigationPayload(), 2},
      {Bytes(188, 0), 4},
      {{0xFF, 'a'}, 255},
      {{0x17, 0, 0}, 77},
      {{0x1B, 0, 0}, 77},
      {{0x1C, 0}, 77},
      {{0x29, 0, 0}, 41},
      {{0x09, 0}, 9},
      {{0x32, 0}, 50},
      {{0x61, 0}, 97},
      {Bytes(30, 0x13), 77},
      {Bytes(24, 0x13), 19},
      {Bytes(65, 0x13), 19},
  };
  // A table entry of 188 zero bytes cannot name its ID, so byte 0 is set to 4 here.
  cases[1].payload[0] = 4;
  for (const auto& c : cases) {
    sirftest::Recorder r;
    r.sirf.SetMessageID(77);
    Dispatch(r, c.payload);
    EXPECT_EQ(r.sirf.MessageID(), c.after) << "ID " << int(c.payload[0]);
  }
}

TEST(SiRFDispatch, Message19OfAnotherLengthFiresNothing) {
  sirftest::Recorder r;
  EXPECT_EQ(Dispatch(r, Bytes(30, 0x13)), (Events{"ProtocolOk", "SiRF_Event(19)"}));
}

// One recorder serves all the steps, so Validated carries over; Validated and Unvalidated fire
// only on a change, and in these steps the state is true exactly when the mode byte has 0x02 set.
TEST(SiRFDispatch, FixValidation) {
  sirftest::Recorder r;
  struct Step {
    uint8_t mode2;
    Events events;
    bool validated;
  } steps[] = {
      {0x00, {"Navigation"}, false},
      {0x02, {"Validated", "Navigation"}, true},
      {0x02, {"Navigation"}, true},
      {0x06, {"Navigation"}, true},
      {0x04, {"Unvalidated", "Navigation"}, false},
      {0x04, {"Navigation"}, false},
  };
  for (const auto& s : steps) {
    Events expected = {"ProtocolOk", "SiRF_Event(2)"};
    expected.insert(expected.end(), s.events.begin(), s.events.end());
    EXPECT_EQ(Dispatch(r, Navigation(s.mode2)), expected) << int(s.mode2);
    EXPECT_EQ(r.sirf.Validated(), s.validated);
  }
}

// A 30-byte navigation payload decodes nothing, so Validated keeps the value set directly, and a
// 10-byte clock message fires no ClockStatus.
TEST(SiRFDispatch, ShortNavigationIsNotDecoded) {
  sirftest::Recorder r;
  r.sirf.SetValidated(true);
  Bytes p = Navigation(0x00);
  p.resize(30);
  EXPECT_EQ(Dispatch(r, p), (Events{"ProtocolOk", "SiRF_Event(2)"}));
  EXPECT_TRUE(r.sirf.Validated());
  Bytes clock(10, 0);
  clock[0] = 7;
  EXPECT_EQ(Dispatch(r, clock), (Events{"ProtocolOk", "SiRF_Event(7)"}));
}

// Under DisableMsg decoding still updates Validated and MessageID, and only CommandAck and
// CommandNak fire beyond the two frame events.
TEST(SiRFDispatch, DisableMsgKeepsDecoding) {
  sirftest::Recorder r;
  r.sirf.SetDisableMsg(true);
  EXPECT_EQ(Dispatch(r, Navigation(0x02)), (Events{"ProtocolOk", "SiRF_Event(2)"}));
  EXPECT_TRUE(r.sirf.Validated());
  EXPECT_EQ(r.sirf.MessageID(), 2);
  EXPECT_EQ(Dispatch(r, {0x0B, 0x80}), (Events{"ProtocolOk", "SiRF_Event(11)", "CommandAck(128)"}));
  EXPECT_EQ(Dispatch(r, {0x0C, 0x80}), (Events{"ProtocolOk", "SiRF_Event(12)", "CommandNak(128)"}));
  EXPECT_EQ(Dispatch(r, {0xFF, 'h', 'i'}), (Events{"ProtocolOk", "SiRF_Event(255)"}));
  EXPECT_EQ(Dispatch(r, {0x33}), (Events{"ProtocolOk", "SiRF_Event(51)"}));
  // A change while disabled is never announced later.
  EXPECT_EQ(Dispatch(r, Navigation(0x00)), (Events{"ProtocolOk", "SiRF_Event(2)"}));
  EXPECT_FALSE(r.sirf.Validated());
  // After re-enabling, Navigation fires but Unvalidated does not, because the silent change had
  // already left Validated false.
  r.sirf.SetDisableMsg(false);
  EXPECT_EQ(Dispatch(r, Navigation(0x00)), (Events{"ProtocolOk", "SiRF_Event(2)", "Navigation"}));
}

// Byte 8 of the 188-byte tracker message is the first channel's SVID and byte 7 of the 20-byte
// clock message is the satellite count; text stops at the first zero byte, so the trailing 0x41 is
// dropped.
TEST(SiRFDispatch, TrackerClockAndTextReachTheirEvents) {
  sirftest::Recorder r;
  Bytes tracker(188, 0);
  tracker[0] = 4;
  tracker[8] = 14;
  EXPECT_EQ(Dispatch(r, tracker), (Events{"ProtocolOk", "SiRF_Event(4)", "TrackerData"}));
  ASSERT_EQ(r.tracker.size(), 1u);
  EXPECT_EQ(r.tracker[0].Channel[0].SVID, 14);
  Bytes clock(20, 0);
  clock[0] = 7;
  clock[7] = 8;
  EXPECT_EQ(Dispatch(r, clock), (Events{"ProtocolOk", "SiRF_Event(7)", "ClockStatus"}));
  EXPECT_EQ(r.clock.at(0).SVCount, 8);
  EXPECT_EQ(Dispatch(r, {0xFF, 0x48, 0x69, 0x00, 0x41}), (Events{"ProtocolOk", "SiRF_Event(255)", "Development:Hi"}));
  EXPECT_EQ(Dispatch(r, {0xFF}), (Events{"ProtocolOk", "SiRF_Event(255)", "Development:"}));
}

}  // namespace
