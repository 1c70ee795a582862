// The desktop SiRF component on a fake open port: every event it fires becomes one JSON line.
#include <string>

#include "CaptureDecoders.h"
#include "CaptureSiRFPeriphery.h"
#include "protocols/SiRFProtocol.h"
#include "serial/OpenComLink.h"

namespace {

// Writes a navigation message's members as fields in member order. The record factory below picks
// this overload, or one of the next two, from the type its handler is called with.
void Fields(JsonWriter& w, const TNavigationMsg& m) {
  w.Field("MID", m.MID).Field("X", m.X).Field("Y", m.Y).Field("Z", m.Z);
  w.Field("VX", m.VX).Field("VY", m.VY).Field("VZ", m.VZ);
  w.Field("Mode1", m.Mode1).Field("HDOP", m.HDOP).Field("Mode2", m.Mode2);
  w.Field("GPSWeek", m.GPSWeek).Field("GPSTOW", m.GPSTOW).Field("SVCount", m.SVCount);
  w.Field("PRN", m.PRN);
}

void Fields(JsonWriter& w, const TTrackerDataMsg& m) {
  w.Field("MID", m.MID).Field("GPSWeek", m.GPSWeek).Field("GPSTOW", m.GPSTOW).Field("Channels", m.Channels);
  // Each element of m.Channel becomes one object. BeginObject puts the comma before every object
  // but the first, so two channels give "Channel":[{...},{...}].
  w.BeginArray("Channel");
  for (const auto& c : m.Channel) {
    w.BeginObject().Field("SVID", c.SVID).Field("Azimuth", c.Azimuth).Field("Elevation", c.Elevation);
    w.Field("State", c.State).Field("CNo", c.CNo).EndObject();
  }
  w.EndArray();
}

void Fields(JsonWriter& w, const TClockStatusMsg& m) {
  w.Field("MID", m.MID).Field("GPSWeek", m.GPSWeek).Field("GPSTOW", m.GPSTOW).Field("SVCount", m.SVCount);
  w.Field("ClockDrift", m.ClockDrift).Field("ClockBias", m.ClockBias).Field("EstGPSTime", m.EstGPSTime);
}

}  // namespace

void DecodeSiRFCapture(CaptureFeed& feed, JsonWriter& out) {
  TOpenComLink port;
  TSiRFProtocol sirf;
  sirf.SetComm(&port);
  // Each factory returns a handler that keeps the event name as a view. The names are string
  // literals, so the views stay valid as long as the handlers exist.
  auto notify = [&out](std::string_view name) { return [&out, name](TSiRFProtocol*) { out.Event(name).EndEvent(); }; };
  auto text = [&out](std::string_view name) {
    return [&out, name](TSiRFProtocol*, const std::string& v) { out.Event(name).Field("text", v).EndEvent(); };
  };
  auto byteValue = [&out](std::string_view name, std::string_view key) {
    return [&out, name, key](TSiRFProtocol*, uint8_t v) { out.Event(name).Field(key, v).EndEvent(); };
  };
  auto record = [&out](std::string_view name) {
    // The parameter is generic, so one factory fits every message event: the Fields overload is
    // chosen when the handler is instantiated for the event's message type.
    return [&out, name](TSiRFProtocol*, const auto& m) {
      out.Event(name);
      Fields(out, m);
      out.EndEvent();
    };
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
  sirf.OnNavigation = record("Navigation");
  sirf.OnTrackerData = record("TrackerData");
  sirf.OnClockStatus = record("ClockStatus");
  // Binds the remaining message events to the same writer, before any data is fed.
  BindSiRFPeripheryEvents(sirf, out);

  // Each block is added and then decoded straight away, so events come out in stream order. The
  // third argument is not used, and the return value turns false once the output has failed.
  feed.Run([&](const uint8_t* data, size_t size, uint64_t) {
    sirf.AddData(data, static_cast<int32_t>(size));
    sirf.Decode();
    return !out.Failed();
  });
}
