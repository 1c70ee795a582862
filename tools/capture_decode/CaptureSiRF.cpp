// The desktop SiRF component on a fake open port: every event it fires becomes one JSON line.
#include <algorithm>
#include <string>

#include "CaptureDecoders.h"
#include "CaptureSiRFPeriphery.h"
#include "JsonWriter.h"
#include "protocols/SiRFProtocol.h"
#include "serial/OpenComLink.h"

namespace {

// An open port that swallows whatever is written: the capture is only read.
template <typename Array>
JsonArray Numbers(const Array& values) {
  JsonArray a;
  for (auto v : values) a.add(v);
  return a;
}

JsonObject Record(const TNavigationMsg& m) {
  JsonObject o;
  o.add("MID", m.MID).add("X", m.X).add("Y", m.Y).add("Z", m.Z);
  o.add("VX", m.VX).add("VY", m.VY).add("VZ", m.VZ);
  o.add("Mode1", m.Mode1).add("HDOP", m.HDOP).add("Mode2", m.Mode2);
  o.add("GPSWeek", m.GPSWeek).add("GPSTOW", m.GPSTOW).add("SVCount", m.SVCount);
  o.add("PRN", Numbers(m.PRN));
  return o;
}

JsonObject Record(const TTrackerDataMsg& m) {
  JsonObject o;
  o.add("MID", m.MID).add("GPSWeek", m.GPSWeek).add("GPSTOW", m.GPSTOW).add("Channels", m.Channels);
  JsonArray channels;
  for (const auto& c : m.Channel) {
    JsonObject ch;
    ch.add("SVID", c.SVID).add("Azimuth", c.Azimuth).add("Elevation", c.Elevation).add("State", c.State);
    ch.add("CNo", Numbers(c.CNo));
    channels.add(ch);
  }
  o.add("Channel", channels);
  return o;
}

JsonObject Record(const TClockStatusMsg& m) {
  JsonObject o;
  o.add("MID", m.MID).add("GPSWeek", m.GPSWeek).add("GPSTOW", m.GPSTOW).add("SVCount", m.SVCount);
  o.add("ClockDrift", m.ClockDrift).add("ClockBias", m.ClockBias).add("EstGPSTime", m.EstGPSTime);
  return o;
}

// {"event": name} followed by the record's fields.
std::string Line(const char* name, const JsonObject& fields = JsonObject()) {
  std::string body = fields.str();  // "{...}"
  std::string head = JsonObject().add("event", name).str();
  if (body.size() <= 2) return head;
  return head.substr(0, head.size() - 1) + "," + body.substr(1);
}

}  // namespace

void DecodeSiRFCapture(const std::vector<uint8_t>& bytes, size_t chunk, std::ostream& out) {
  TOpenComLink port;
  TSiRFProtocol sirf;
  sirf.SetComm(&port);
  auto emit = [&out](const std::string& line) { out << line << '\n'; };
  auto text = [&emit](const char* name) {
    return [&emit, name](TSiRFProtocol*, const std::string& v) { emit(Line(name, JsonObject().add("text", v))); };
  };
  auto notify = [&emit](const char* name) { return [&emit, name](TSiRFProtocol*) { emit(Line(name)); }; };
  auto byteValue = [&emit](const char* name, const char* key) {
    return [&emit, name, key](TSiRFProtocol*, uint8_t v) { emit(Line(name, JsonObject().add(key, v))); };
  };

  sirf.OnProtocolOk = notify("ProtocolOk");
  sirf.OnProtocolFail = notify("ProtocolFail");
  sirf.OnError = text("Error");
  sirf.OnSiRF_Event = byteValue("SiRF_Event", "Value");
  sirf.OnCommandAck = byteValue("CommandAck", "MID");
  sirf.OnCommandNak = byteValue("CommandNak", "MID");
  sirf.OnDevelopment = text("Development");
  sirf.OnValidated = notify("Validated");
  sirf.OnUnvalidated = notify("Unvalidated");
  sirf.OnNavigation = [&](TSiRFProtocol*, TNavigationMsg m) { emit(Line("Navigation", Record(m))); };
  sirf.OnTrackerData = [&](TSiRFProtocol*, TTrackerDataMsg m) { emit(Line("TrackerData", Record(m))); };
  sirf.OnClockStatus = [&](TSiRFProtocol*, TClockStatusMsg m) { emit(Line("ClockStatus", Record(m))); };
  BindSiRFPeripheryEvents(sirf, [&emit](const char* name, const JsonObject& fields) { emit(Line(name, fields)); });

  const size_t step = chunk == 0 ? std::max<size_t>(bytes.size(), 1) : chunk;
  for (size_t pos = 0; pos < bytes.size(); pos += step) {
    const size_t n = std::min(step, bytes.size() - pos);
    sirf.AddData(bytes.data() + pos, static_cast<int32_t>(n));
    sirf.Decode();
  }
}
