/*
 * Lets a test feed bytes through a TNMEA0183 wired to a FakeComLink and compare one ordered list
 * of event names. Each decoded message is also kept by type for field checks. The constructor
 * binds every handler, so a handler a test replaces later stops recording unless the replacement
 * records itself.
 */
#pragma once
// A connected NMEA component with every event bound to a log of event names (and texts), for tests.
#include <string>
#include <string_view>
#include <vector>

#include "common/FakeComLink.h"
#include "common/RecordPrinter.h"
#include "protocols/NMEA0183.h"

namespace testutil {

struct NMEARecorder {
  FakeComLink port;
  TNMEA0183 nmea;
  // Entries keep firing order across all Feed calls until a test clears the list.
  std::vector<std::string> events;  // "Development:<text>", "GGA", "ProtocolOk", ...
  std::vector<TGGAMsg> gga;
  std::vector<TGLLMsg> gll;
  std::vector<TGSAMsg> gsa;
  std::vector<TGSVMsg> gsv;
  std::vector<TRMCMsg> rmc;
  std::vector<TVTGMsg> vtg;
  std::vector<std::vector<std::string>> qzv;

  // The handlers capture this and Comm points at the member port, so the recorder is used in
  // place; a copy would still report into the original.
  NMEARecorder() {
    nmea.Comm = &port;
    nmea.OnDevelopment = [this](TNMEA0183*, const std::string& t) {
      events.push_back("Development:" + t);
    };
    nmea.OnProtocolOk = [this](TNMEA0183*) { events.push_back("ProtocolOk"); };
    nmea.OnProtocolFail = [this](TNMEA0183*) { events.push_back("ProtocolFail"); };
    nmea.OnError = [this](TNMEA0183*, const std::string& t) { events.push_back("Error:" + t); };
    nmea.OnValidated = [this](TNMEA0183*) { events.push_back("Validated"); };
    nmea.OnUnvalidated = [this](TNMEA0183*) { events.push_back("Unvalidated"); };
    nmea.OnGGA = [this](TNMEA0183*, const TGGAMsg& m) { events.push_back("GGA"); gga.push_back(m); };
    nmea.OnGLL = [this](TNMEA0183*, const TGLLMsg& m) { events.push_back("GLL"); gll.push_back(m); };
    nmea.OnGSA = [this](TNMEA0183*, const TGSAMsg& m) { events.push_back("GSA"); gsa.push_back(m); };
    nmea.OnGSV = [this](TNMEA0183*, const TGSVMsg& m) { events.push_back("GSV"); gsv.push_back(m); };
    nmea.OnRMC = [this](TNMEA0183*, const TRMCMsg& m) { events.push_back("RMC"); rmc.push_back(m); };
    nmea.OnVTG = [this](TNMEA0183*, const TVTGMsg& m) { events.push_back("VTG"); vtg.push_back(m); };
    nmea.OnQZV = [this](TNMEA0183*, const std::vector<std::string>& items) {
      events.push_back("QZV");
      qzv.push_back(items);
    };
  }

  // Appends and decodes one chunk; returns what Decode returned.
  bool Feed(std::string_view bytes) {
    nmea.AddData(bytes.data(), static_cast<int32_t>(bytes.size()));
    return nmea.Decode();
  }

  // The events without the development lines and protocol-ok marks.
  std::vector<std::string> MessageEvents() const {
    std::vector<std::string> out;
    for (const auto& e : events)
      if (e.rfind("Development:", 0) != 0 && e != "ProtocolOk") out.push_back(e);
    return out;
  }

  // Returns the bytes still held in the receive buffer, that is, whatever Decode has not consumed
  // yet.
  std::string BufferText() const {
    const auto& b = nmea.Buffer();
    return std::string(b.begin(), b.end());
  }
};

}  // namespace testutil
