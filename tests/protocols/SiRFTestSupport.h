/*
 * Each callback appends one text to events in firing order, and the navigation, tracker and clock
 * callbacks also keep the decoded record. A test feeds raw frame bytes with Feed, which queues
 * them and runs one decode pass. It then reads and clears the texts with Take.
 */
#pragma once
// A SiRF component on a fake open port with every event bound to a recorder that writes one text
// per event ("ProtocolOk", "SiRF_Event(2)", "Development:...").
#include <string>
#include <vector>

#include "common/FakeComLink.h"
#include "common/RecordPrinter.h"
#include "common/SirfFrame.h"
#include "platform/Format.h"
#include "protocols/SiRFFrame.h"
#include "protocols/SiRFProtocol.h"

namespace sirftest {

using Bytes = std::vector<uint8_t>;

// Joins frames into one byte stream in the given order, so several frames can be fed in one call.
inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The receiver's navigation message used as the reference frame: 6 satellites, no validated fix.
inline Bytes NavigationPayload() {
  return {0x02, 0xFF, 0xD6, 0xF7, 0x8C, 0xFF, 0xBE, 0x53, 0x6E, 0x00, 0x3A, 0xC0, 0x04, 0x00,
          0x00, 0x00, 0x03, 0x00, 0x01, 0x04, 0x0A, 0x00, 0x03, 0x6B, 0x03, 0x97, 0x80, 0xE3,
          0x06, 0x12, 0x19, 0x0E, 0x16, 0x0F, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
}

struct Recorder {
  testutil::FakeComLink port;
  TSiRFProtocol sirf;
  std::vector<std::string> events;
  std::vector<TNavigationMsg> navigation;
  std::vector<TTrackerDataMsg> tracker;
  std::vector<TClockStatusMsg> clock;

  Recorder() {
    sirf.SetComm(&port);
    // Every handler goes through note, so events holds exactly one entry per callback and in the
    // order the protocol fired them.
    auto note = [this](std::string s) { events.push_back(std::move(s)); };
    sirf.OnProtocolOk = [note](TSiRFProtocol*) { note("ProtocolOk"); };
    sirf.OnProtocolFail = [note](TSiRFProtocol*) { note("ProtocolFail"); };
    sirf.OnError = [note](TSiRFProtocol*, const std::string& v) { note("Error:" + v); };
    sirf.OnSiRF_Event = [note](TSiRFProtocol*, uint8_t id) { note(Format("SiRF_Event(%d)", {id})); };
    sirf.OnCommandAck = [note](TSiRFProtocol*, uint8_t id) { note(Format("CommandAck(%d)", {id})); };
    sirf.OnCommandNak = [note](TSiRFProtocol*, uint8_t id) { note(Format("CommandNak(%d)", {id})); };
    sirf.OnDevelopment = [note](TSiRFProtocol*, const std::string& v) { note("Development:" + v); };
    sirf.OnValidated = [note](TSiRFProtocol*) { note("Validated"); };
    sirf.OnUnvalidated = [note](TSiRFProtocol*) { note("Unvalidated"); };
    // The record is stored before its text is noted, so when a test sees "Navigation" the matching
    // record is already at navigation.back().
    sirf.OnNavigation = [this, note](TSiRFProtocol*, TNavigationMsg m) {
      navigation.push_back(m);
      note("Navigation");
    };
    sirf.OnTrackerData = [this, note](TSiRFProtocol*, TTrackerDataMsg m) {
      tracker.push_back(m);
      note("TrackerData");
    };
    sirf.OnClockStatus = [this, note](TSiRFProtocol*, TClockStatusMsg m) {
      clock.push_back(m);
      note("ClockStatus");
    };
  }

  bool Feed(const Bytes& bytes) {
    // AddData only queues the bytes, and nothing is parsed until Decode runs. Feed returns what
    // that single decode pass returned, narrowing the size to the int32_t that AddData takes.
    sirf.AddData(bytes.data(), static_cast<int32_t>(bytes.size()));
    return sirf.Decode();
  }
  // Every event since the last call.
  std::vector<std::string> Take() { return std::exchange(events, {}); }
};

}  // namespace sirftest
