/*
 * Test helpers shared by the parser tests: Hex builds byte vectors from readable hex text, and two
 * recorders bind each callback of NmeaParser or SirfParser to a list. Each recorder's lambdas
 * capture this, so a recorder must stay in place and outlive every Decode on its parser; copying
 * or moving it would leave the callbacks writing to the old object.
 */
#pragma once
// Binds every callback slot of a handheld parser and records what fires, in order, as short texts
// ("Dev:<text>", "Fix:1", "GGA", "Ok", "Fail" ...), keeping copies of the records. An order fault
// then shows as one comparison of two lists.
#include <string>
#include <vector>

#include "common/RecordPrinter.h"
#include "handheld/core/NmeaParser.h"
#include "handheld/core/SirfParser.h"

namespace testutil {

// Any character that is not a hex digit is skipped, so spaces and separators are allowed. Digits
// pair up high then low, and a final unpaired digit is dropped: "A0 5" gives {0xA0}.
inline std::vector<uint8_t> Hex(const std::string& text) {
  std::vector<uint8_t> out;
  int hi = -1;
  for (char c : text) {
    // -1 marks a character that is not a hex digit.
    int v = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (v < 0) continue;
    if (hi < 0) {
      hi = v;
    } else {
      out.push_back(static_cast<uint8_t>(hi * 16 + v));
      hi = -1;
    }
  }
  return out;
}

struct NmeaRecorder {
  std::vector<std::string> events;
  std::vector<handheld::GgaRecord> gga;
  std::vector<handheld::GllRecord> gll;
  std::vector<handheld::GsaRecord> gsa;
  std::vector<handheld::GsvRecord> gsv;
  std::vector<handheld::RmcRecord> rmc;
  std::vector<handheld::VtgRecord> vtg;

  // Binding replaces any callbacks already set on the parser. Each lambda appends its event text
  // before storing a copy of the record, so events keeps the exact order in which the parser
  // fired.
  explicit NmeaRecorder(handheld::NmeaParser& p) {
    using namespace handheld;
    p.OnGGA = [this](NmeaParser&, GgaRecord r) { events.push_back("GGA"); gga.push_back(r); };
    p.OnGLL = [this](NmeaParser&, GllRecord r) { events.push_back("GLL"); gll.push_back(r); };
    p.OnGSA = [this](NmeaParser&, GsaRecord r) { events.push_back("GSA"); gsa.push_back(r); };
    p.OnGSV = [this](NmeaParser&, GsvRecord r) { events.push_back("GSV"); gsv.push_back(r); };
    p.OnRMC = [this](NmeaParser&, RmcRecord r) { events.push_back("RMC"); rmc.push_back(r); };
    p.OnVTG = [this](NmeaParser&, VtgRecord r) { events.push_back("VTG"); vtg.push_back(r); };
    // The validated state is recorded only when the parser reports a change, so a repeated state
    // adds no line.
    p.OnValidatedChange = [this](NmeaParser&, bool v) { events.push_back(v ? "Fix:1" : "Fix:0"); };
    p.OnDevelopment = [this](NmeaParser&, std::string_view t) { events.push_back("Dev:" + std::string(t)); };
    p.OnProtocolFail = [this](NmeaParser&) { events.push_back("Fail"); };
    p.OnProtocolOk = [this](NmeaParser&) { events.push_back("Ok"); };
  }
};

struct SirfRecorder {
  std::vector<std::string> events;
  std::vector<handheld::NavigationRecord> nav;
  std::vector<handheld::TrackerDataRecord> tracker;
  std::vector<handheld::ClockStatusRecord> clock;

  // Same pattern as NmeaRecorder. Ack and Nak ids are written in decimal, and the version text is
  // appended after "Version:".
  explicit SirfRecorder(handheld::SirfParser& p) {
    using namespace handheld;
    p.OnValidatedChange = [this](SirfParser&, bool v) { events.push_back(v ? "Fix:1" : "Fix:0"); };
    p.OnDevelopment = [this](SirfParser&, std::string_view t) { events.push_back("Dev:" + std::string(t)); };
    p.OnProtocolFail = [this](SirfParser&) { events.push_back("Fail"); };
    p.OnProtocolOk = [this](SirfParser&) { events.push_back("Ok"); };
    p.OnNavigation = [this](SirfParser&, NavigationRecord r) { events.push_back("Nav"); nav.push_back(r); };
    p.OnTrackerData = [this](SirfParser&, TrackerDataRecord r) { events.push_back("Tracker"); tracker.push_back(r); };
    p.OnSoftwareVersion = [this](SirfParser&, std::string t) { events.push_back("Version:" + t); };
    p.OnClockStatus = [this](SirfParser&, ClockStatusRecord r) { events.push_back("Clock"); clock.push_back(r); };
    p.OnCommandAck = [this](SirfParser&, uint8_t id) { events.push_back("Ack:" + std::to_string(id)); };
    p.OnCommandNak = [this](SirfParser&, uint8_t id) { events.push_back("Nak:" + std::to_string(id)); };
    p.OnCPUOnOff = [this](SirfParser&, bool on) { events.push_back(on ? "CPU:1" : "CPU:0"); };
  }
};

}  // namespace testutil
