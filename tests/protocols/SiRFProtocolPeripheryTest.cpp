/*
 * Binds every status, almanac, navigation-library and maker event onto the shared recorder, with
 * each event noting one identifying field, and then feeds framed payloads through the component.
 * One table of message cases gives, for each ID, the events after the two frame events and whether
 * MessageID takes the ID; the table is replayed once normally and once under DisableMsg. Further
 * tests cut each layout short, fill the almanac table across satellites 1 to 32, and replay a
 * stored receiver capture both whole and in chunks that split frames.
 */
#include <gtest/gtest.h>

#include <map>

#include "SiRFTestSupport.h"
#include "common/Fixtures.h"
#include "protocols/SiRFPayload.h"

namespace {

using sirftest::Bytes;
using sirftest::Cat;
using testutil::SirfFrame;

// The component with every event of the status, almanac, navigation-library and maker messages
// bound as well, each noted with the values that identify it.
struct PeripheryRecorder : sirftest::Recorder {
  // Whole almanac and ephemeris records are kept because their tests check the contents; every
  // other event is only noted as text.
  std::vector<TAlmanacDataMsg> almanacs;
  std::vector<TEphemerisMsg> ephemerides;

  PeripheryRecorder() {
    // Appends to the base recorder's list, so these notes fall in order among the events the base
    // recorder already notes.
    auto note = [this](std::string s) { events.push_back(std::move(s)); };
    sirf.OnRawTrackerData = [note](TSiRFProtocol*, TRawTrackerDataMsg m) {
      note(Format("RawTrackerData(%d)", {m.SVID}));
    };
    sirf.OnSoftwareVersion = [note](TSiRFProtocol*, const std::string& v) { note("SoftwareVersion:" + v); };
    sirf.On50BPSData = [note](TSiRFProtocol*, T50BPSDataMsg m) { note(Format("50BPSData(%d)", {m.SVID})); };
    sirf.OnCPUThroughtput = [note](TSiRFProtocol*, TCPUThroughtputMsg m) {
      note(Format("CPUThroughtput(%d)", {m.NavComplete}));
    };
    sirf.OnVisibleList = [note](TSiRFProtocol*, TVisibleListMsg m) {
      note(Format("VisibleList(%d)", {m.Items.size()}));
    };
    sirf.OnTestModeData = [note](TSiRFProtocol*, TTestModeMsg m) {
      note(Format("TestModeData(%d)", {m.Values[0]}));
    };
    sirf.OnCPUOnOff = [note](TSiRFProtocol*, bool ok) { note(Format("CPUOnOff(%d)", {ok})); };
    sirf.OnTestModeData3 = [note](TSiRFProtocol*, TTestModeData3Msg m) {
      note(Format("TestModeData3(%d)", {m.Values[3]}));
    };
    sirf.OnAlmanacData = [this, note](TSiRFProtocol*, TAlmanacDataMsg m) {
      almanacs.push_back(m);
      note("AlmanacData");
    };
    sirf.OnEphemeris = [this, note](TSiRFProtocol*, TEphemerisMsg m) {
      ephemerides.push_back(m);
      note("Ephemeris");
    };
    sirf.OnNavigationParam = [note](TSiRFProtocol*, TNavigationParamMsg m) {
      note(Format("NavigationParam(%d)", {m.ElevMask}));
    };
    sirf.OnNavigationParam2 = [note](TSiRFProtocol*, TNavigationParam2Msg m) {
      note(Format("NavigationParam2(%d/%d)", {m.OnTime, m.Interval}));
    };
    sirf.OnRawDGPS = [note](TSiRFProtocol*, const std::vector<uint8_t>& v) {
      note(Format("RawDGPS(%d)", {v.size()}));
    };
    sirf.OnCompactTracker = [note](TSiRFProtocol*, TCompactTrackerMsg m) {
      note(Format("CompactTracker(%d)", {m.GPSWeek}));
    };
    sirf.OnNL_MeasData = [note](TSiRFProtocol*, TNL_MeasData m) { note(Format("NL_MeasData(%d)", {m.SVID})); };
    sirf.OnNL_DGPSData = [note](TSiRFProtocol*, TNL_DGPSData m) { note(Format("NL_DGPSData(%d)", {m.IOD})); };
    sirf.OnNL_SVStateData = [note](TSiRFProtocol*, TNL_SVStateData m) {
      note(Format("NL_SVStateData(%d)", {m.SVID}));
    };
    sirf.OnNL_InitData = [note](TSiRFProtocol*, TNL_InitData m) {
      note(Format("NL_InitData(%d)", {m.GPSWeek}));
    };
    sirf.OnSBASParameter = [note](TSiRFProtocol*, TSBASParameterMsg m) {
      note(Format("SBASParameter(%d)", {m.SBASPRN}));
    };
    sirf.OnSoftwareSN = [note](TSiRFProtocol*, TSoftwareSN m) { note(Format("SoftwareSN(%d)", {m.SerialNumber})); };
    sirf.OnDateOfTest = [note](TSiRFProtocol*, TDateOfTest m) { note(Format("DateOfTest(%d)", {m.Values[0]})); };
    sirf.OnZelkoriEnv = [note](TSiRFProtocol*, TZelkoriEnvCmd m) {
      note(Format("ZelkoriEnv(%d:%d)", {m.SubID, m.Value}));
    };
  }

  // A frame followed by two bytes of padding: the decode loop leaves the last ten bytes for the next
  // chunk, which would hold back the shortest frames.
  std::vector<std::string> Send(const Bytes& payload) {
    Feed(Cat({SirfFrame(payload), Bytes{0, 0}}));
    return Take();
  }
};

// Builds a zero payload of the given size, sets byte 0 to the ID and writes in each (index, value)
// pair; Filled(5, 51, {{6, 17}}) puts satellite 17 where the raw tracker decoder reads it.
Bytes Filled(uint8_t id, size_t size, std::initializer_list<std::pair<size_t, uint8_t>> bytes = {}) {
  Bytes p(size, 0);
  p[0] = id;
  for (auto [at, v] : bytes) p[at] = v;
  return p;
}

struct MessageCase {
  const char* name;
  Bytes payload;
  std::vector<std::string> events;  // after ProtocolOk and SiRF_Event
  // Whether MessageID takes this payload's ID; when false, MessageID keeps the value set before.
  bool recordsID;
};

// In the throughput case bytes 7 and 8, 0x03E8, give 1000; the error case holds a 16-bit code, a
// count of 2 and then two 32-bit values, 5 and 3, that enter the text. Almanac and ephemeris
// entries for a satellite other than 32 fire nothing, a raw DGPS count of zero fires nothing, and
// IDs 23 and 27 to 31 leave MessageID alone.
std::vector<MessageCase> MessageCases() {
  // The version text fills bytes 1 to 9 and is zero-padded to 21 bytes; the decoded string stops
  // at the padding.
  Bytes version{0x06, 'A', 'B', 'C', ' ', '1', '.', '2', '.', '3'};
  version.resize(21, 0);
  return {
      {"raw tracker", Filled(5, 51, {{6, 17}}), {"RawTrackerData(17)"}, true},
      {"software version", version, {"SoftwareVersion:ABC 1.2.3"}, true},
      {"50 bps", Filled(8, 43, {{2, 9}}), {"50BPSData(9)"}, true},
      {"throughput", {0x09, 0x00, 0xBA, 0x01, 0x74, 0x00, 0x5D, 0x03, 0xE8}, {"CPUThroughtput(1000)"}, true},
      {"error", {0x0A, 0x00, 0x02, 0x00, 0x02, 0, 0, 0, 5, 0, 0, 0, 3},
       {"Error:Bad parity from SV  5, subframe 3"}, true},
      {"visible list", {0x0D, 0x01, 5, 0, 90, 0, 45}, {"VisibleList(1)"}, true},
      {"almanac, not satellite 32", Filled(14, 30, {{1, 3}}), {}, true},
      {"ephemeris, not satellite 32", Filled(15, 92, {{1, 3}}), {}, true},
      {"test mode", Filled(16, 17, {{2, 7}}), {"TestModeData(7)"}, true},
      {"raw dgps", {0x11, 0x00, 0x03, 0x0A, 0x0B, 0x0C}, {"RawDGPS(3)"}, true},
      {"raw dgps, empty", {0x11, 0x00, 0x00}, {}, true},
      {"ok to send", {0x12, 0x01}, {"CPUOnOff(1)"}, true},
      {"navigation parameters", Filled(19, 24, {{14, 0x4B}}), {"NavigationParam(75)"}, true},
      {"navigation parameters, long",
       Filled(19, 65, {{38, 0xC8}, {41, 0x03}, {42, 0xE8}}),
       {"NavigationParam2(200/1000)"},
       true},
      {"test mode 3", Filled(20, 9, {{8, 4}}), {"TestModeData3(4)"}, true},
      {"compact tracker", Filled(23, 211, {{1, 0x04}, {2, 0xD2}}), {"CompactTracker(1234)"}, false},
      {"dgps status", Filled(27, 40), {}, false},
      {"measurement data", Filled(28, 56, {{6, 12}}), {"NL_MeasData(12)"}, false},
      {"dgps data", Filled(29, 26, {{3, 0x01}, {4, 0x2C}}), {"NL_DGPSData(300)"}, false},
      {"satellite state", Filled(30, 83, {{1, 21}}), {"NL_SVStateData(21)"}, false},
      {"init data", Filled(31, 84, {{72, 0x04}, {73, 0xD2}}), {"NL_InitData(1234)"}, false},
      {"geodetic navigation", Filled(41, 91), {}, true},
      {"sbas", Filled(50, 13, {{1, 122}}), {"SBASParameter(122)"}, true},
      {"message 97", Filled(97, 5), {}, true},
      {"serial number", {0xB5, 0x05, 0xDC, 0x01, 0x00, 0x00, 0x30, 0x39}, {"SoftwareSN(12345)"}, true},
      {"date of test", Filled(181, 16, {{1, 0x05}, {2, 0xDD}, {4, 0x07}, {5, 0xEA}}), {"DateOfTest(2026)"}, true},
      {"environment", {0xB5, 0x06, 0x3F, 0x02, 0x12, 0x34}, {"ZelkoriEnv(1599:4660)"}, true},
      {"maker, other sub-ID", {0xB5, 0x06, 0x40, 0x02, 0x12, 0x34}, {}, true},
  };
}

// Each case gets a fresh recorder with MessageID preset to 2, so an ID that is not recorded shows
// as 2.
TEST(SiRFPeripheryDispatch, EachMessageFiresItsEventAndRecordsItsID) {
  for (const MessageCase& c : MessageCases()) {
    PeripheryRecorder r;
    r.sirf.SetMessageID(2);
    std::vector<std::string> expected{"ProtocolOk", Format("SiRF_Event(%d)", {c.payload[0]})};
    expected.insert(expected.end(), c.events.begin(), c.events.end());
    EXPECT_EQ(r.Send(c.payload), expected) << c.name;
    EXPECT_EQ(r.sirf.MessageID(), c.recordsID ? c.payload[0] : 2) << c.name;
  }
}

// DisableMsg leaves decoding and ID recording as they were, and of these events only CPUOnOff from
// ID 18 still fires.
TEST(SiRFPeripheryDispatch, DisableMsgSuppressesAllButOkToSend) {
  for (const MessageCase& c : MessageCases()) {
    PeripheryRecorder r;
    r.sirf.SetMessageID(2);
    r.sirf.SetDisableMsg(true);
    std::vector<std::string> expected{"ProtocolOk", Format("SiRF_Event(%d)", {c.payload[0]})};
    if (c.payload[0] == 18) expected.push_back("CPUOnOff(1)");
    EXPECT_EQ(r.Send(c.payload), expected) << c.name;
    EXPECT_EQ(r.sirf.MessageID(), c.recordsID ? c.payload[0] : 2) << c.name;
  }
}

// ID 19 decodes only at 24 or 65 bytes; at 30 it fires nothing and records nothing.
TEST(SiRFPeripheryDispatch, NavigationParametersOfAnotherLengthAreIgnored) {
  PeripheryRecorder r;
  r.sirf.SetMessageID(2);
  EXPECT_EQ(r.Send(Filled(19, 30)), (std::vector<std::string>{"ProtocolOk", "SiRF_Event(19)"}));
  EXPECT_EQ(r.sirf.MessageID(), 2);
}

// Every message cut short below its layout: a good frame that records its ID as usual but decodes
// nothing, reads nothing past the payload, and leaves reception going.
TEST(SiRFPeripheryDispatch, ShortPayloadsFireNothingAndReceptionGoesOn) {
  // layout gives the shortest payload each ID decodes, and every shorter length, filled with 0xFF,
  // must give only the two frame events.
  const uint8_t ids[] = {5, 6, 8, 9, 10, 13, 14, 15, 16, 17, 18, 20, 23, 28, 29, 30, 31, 50, 181};
  const std::map<uint8_t, size_t> layout = {{5, 51}, {6, 21}, {8, 43}, {9, 9},   {10, 5},  {13, 2},
                                            {14, 30}, {15, 92}, {16, 17}, {17, 3},  {18, 2},  {20, 9},
                                            {23, 8},  {28, 56}, {29, 26}, {30, 83}, {31, 84}, {50, 13},
                                            {181, 3}};
  for (uint8_t id : ids) {
    // One recorder takes every short frame of an ID in turn, so a frame that stalled reception
    // would show up in the later ones.
    PeripheryRecorder r;
    for (size_t n = 1; n < layout.at(id); ++n) {
      Bytes p(n, 0xFF);
      p[0] = id;
      EXPECT_EQ(r.Send(p), (std::vector<std::string>{"ProtocolOk", "SiRF_Event(" + std::to_string(id) + ")"}))
          << int(id) << " with " << n << " bytes";
    }
    // Counts and sub-messages that claim more than the payload holds.
    for (const Bytes& p : {Bytes{10, 0, 2, 0, 3, 0, 0, 0, 1}, Bytes{13, 2, 5, 0, 90, 0, 45},
                           Bytes{17, 0, 9, 1, 2, 3}, Bytes{181, 0x05, 0xDC, 1, 0, 0, 0},
                           Bytes{181, 0x05, 0xDD, 1, 0, 0, 0, 0}, Bytes{181, 0x05, 0xDE, 1, 0}})
      EXPECT_EQ(r.Send(p).size(), 2u) << int(p[0]);
    // A good throughput frame after all the short ones still decodes, which shows reception
    // carried on.
    EXPECT_EQ(r.Send({0x09, 0x00, 0xBA, 0x01, 0x74, 0x00, 0x5D, 0x03, 0xE8}).back(), "CPUThroughtput(1000)");
  }
}

// Builds a 30-byte almanac payload: the ID, the satellite and fourteen signed 16-bit words; the
// first word is given and word k is svid x 100 + k, so satellite 3's last word is 314.
Bytes AlmanacFrame(uint8_t svid, int16_t firstWord) {
  SiRFPayloadWriter w;
  w.U8(14);
  w.U8(svid);
  w.S16(firstWord);
  for (int k = 2; k <= 14; ++k) w.S16(static_cast<int16_t>(svid * 100 + k));
  return SirfFrame(w.bytes());
}

// Thirty-two frames in one feed fill the table slot by slot and fire AlmanacData once, after
// satellite 32, with each slot holding its own satellite's words.
TEST(SiRFPeripheryAlmanac, SeriesDeliversOneTableAtSatellite32) {
  PeripheryRecorder r;
  Bytes series;
  for (uint8_t n = 1; n <= 32; ++n) series = Cat({series, AlmanacFrame(n, static_cast<int16_t>(-n))});
  r.Feed(Cat({series, Bytes{0}}));
  const auto events = r.Take();
  EXPECT_EQ(std::count(events.begin(), events.end(), "AlmanacData"), 1);
  EXPECT_EQ(events.back(), "AlmanacData");
  ASSERT_EQ(r.almanacs.size(), 1u);
  const TAlmanacDataMsg& a = r.almanacs[0];
  EXPECT_EQ(a.MID, 14);
  for (int n = 1; n <= 32; ++n) {
    EXPECT_EQ(a.SV[n - 1].SVID, n);
    EXPECT_EQ(a.SV[n - 1].Data[0], -n);
    EXPECT_EQ(a.SV[n - 1].Data[13], n * 100 + 14);
  }
}

// Only satellite 32 arrives, so the other 31 slots stay zero; bytes FF FE read as 65534, and the
// checksum is 0x0F + 0x20 + 0xFF + 0xFE = 0x22C.
TEST(SiRFPeripheryAlmanac, LoneSatellite32EphemerisDeliversItsEntryAlone) {
  PeripheryRecorder r;
  Bytes payload(92, 0);
  payload[0] = 0x0F;
  payload[1] = 0x20;
  payload[2] = 0xFF;
  payload[3] = 0xFE;
  const Bytes frame = SirfFrame(payload);
  ASSERT_EQ(frame[frame.size() - 4], 0x02);  // the checksum the receiver sends for it
  ASSERT_EQ(frame[frame.size() - 3], 0x2C);
  EXPECT_EQ(r.Send(payload).back(), "Ephemeris");
  ASSERT_EQ(r.ephemerides.size(), 1u);
  const TEphemerisMsg& e = r.ephemerides[0];
  EXPECT_EQ(e.MID, 15);
  EXPECT_EQ(e.SV[31][0], 65534);
  for (size_t n = 0; n < 31; ++n)
    for (uint16_t w : e.SV[n]) ASSERT_EQ(w, 0);
}

// Frames taken while disabled still fill the table, and the next satellite 32 after re-enabling
// delivers it; that frame repeats 1032, so every slot matches the disabled series.
TEST(SiRFPeripheryAlmanac, SeriesUnderDisableMsgComesWithTheNextSatellite32) {
  PeripheryRecorder r;
  r.sirf.SetDisableMsg(true);
  for (uint8_t n = 1; n <= 32; ++n) r.Feed(Cat({AlmanacFrame(n, static_cast<int16_t>(1000 + n)), Bytes{0}}));
  EXPECT_TRUE(r.almanacs.empty());
  r.sirf.SetDisableMsg(false);
  r.Feed(Cat({AlmanacFrame(32, 1032), Bytes{0}}));
  ASSERT_EQ(r.almanacs.size(), 1u);
  for (int n = 1; n <= 32; ++n) EXPECT_EQ(r.almanacs[0].SV[n - 1].Data[0], 1000 + n) << n;
}

// Satellite numbers 0, 33 and 255 fall outside the 32 slots, so they fire nothing and store
// nothing, though MessageID still becomes 14; the table delivered later holds zeros in the first
// 31 slots.
TEST(SiRFPeripheryAlmanac, SatelliteNumbersOutsideTheTableDoNotTouchIt) {
  PeripheryRecorder r;
  for (uint8_t svid : {0, 33, 255}) {
    const auto events = r.Send(Cat({Bytes{14, svid}, Bytes(28, 0x7F)}));
    EXPECT_EQ(events.size(), 2u) << int(svid);
    EXPECT_EQ(r.sirf.MessageID(), 14);
  }
  r.Feed(Cat({AlmanacFrame(32, 5), Bytes{0}}));
  ASSERT_EQ(r.almanacs.size(), 1u);
  for (size_t n = 0; n < 31; ++n) {
    EXPECT_EQ(r.almanacs[0].SV[n].SVID, 0);
    EXPECT_EQ(r.almanacs[0].SV[n].Data[0], 0);
  }
}

// The no-fix capture: its error reports come out as the receiver's texts, and every frame reaches
// OnSiRF_Event, also when the capture arrives in small chunks that split frames.
TEST(SiRFPeripheryCapture, NoFixCaptureErrorReportsAndFrames) {
  TRELVISOR_REQUIRE_FIXTURE(capture, "bu303-nofix.log");
  // A chunk of 0 feeds the whole capture at once, while 64 and 7 split frames across feeds, and
  // every run must give the same counts.
  for (size_t chunk : {size_t{0}, size_t{64}, size_t{7}}) {
    PeripheryRecorder r;
    std::map<int, int> ids;
    // These handlers replace the recorder's own, so frame IDs are counted per ID and error texts
    // are collected in order.
    r.sirf.OnSiRF_Event = [&ids](TSiRFProtocol*, uint8_t id) { ++ids[id]; };
    std::vector<std::string> errors;
    r.sirf.OnError = [&errors](TSiRFProtocol*, const std::string& v) { errors.push_back(v); };
    const size_t step = chunk ? chunk : capture.size();
    for (size_t at = 0; at < capture.size(); at += step) {
      const Bytes part(capture.begin() + static_cast<long>(at),
                       capture.begin() + static_cast<long>(std::min(capture.size(), at + step)));
      r.Feed(part);
    }
    EXPECT_EQ(ids, (std::map<int, int>{{2, 7}, {4, 7}, {9, 7}, {10, 5}, {27, 7}, {41, 7}, {50, 7}}))
        << "chunk " << chunk;
    EXPECT_EQ(errors, std::vector<std::string>(5, "SRAM backup not done: Too few SVs used in a solution."))
        << "chunk " << chunk;
    // Nothing in the capture falls to the unknown-message text, and the throughput and SBAS
    // messages each decode all seven times.
    const auto events = r.Take();
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& e) { return e.rfind("Development:Unknow", 0) == 0; }),
              0);
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& e) { return e.rfind("CPUThroughtput(", 0) == 0; }),
              7);
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& e) { return e.rfind("SBASParameter(", 0) == 0; }),
              7);
  }
}

}  // namespace
