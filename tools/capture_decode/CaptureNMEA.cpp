// The desktop NMEA component on a connected stand-in port, every event printed as one JSON object.
#include <string>
#include <vector>

#include "CaptureDecoders.h"
#include "protocols/NMEA0183.h"
#include "serial/OpenComLink.h"

namespace {

// Writes a TNMEATime as a nested object under key, so a record's time appears as one object with
// Hour, Minute and Second rather than as flat fields.
inline void Time(JsonWriter& w, std::string_view key, const TNMEATime& t) {
  w.BeginObject(key).Field("Hour", t.Hour).Field("Minute", t.Minute).Field("Second", t.Second).EndObject();
}

inline void Date(JsonWriter& w, std::string_view key, const TNMEADate& d) {
  w.BeginObject(key).Field("Year", d.Year).Field("Month", d.Month).Field("Day", d.Day).EndObject();
}

// Parsed values come first, then the message's Str member as a nested "Str" object whose keys
// repeat the field names, without ID and Checksum.
inline void Fields(JsonWriter& w, const TGGAMsg& m) {
  w.Field("ID", m.ID);
  Time(w, "UTCTime", m.UTCTime);
  w.Field("Latitude", m.Latitude).CharField("NS", m.NS).Field("Longitude", m.Longitude).CharField("EW", m.EW)
      .Field("FixQuality", m.FixQuality).Field("SatsUsed", m.SatsUsed).Field("HDOP", m.HDOP)
      .Field("Altitude", m.Altitude).CharField("AltitudeUnit", m.AltitudeUnit)
      .Field("GeoidSeparation", m.GeoidSeparation).CharField("GeoidUnit", m.GeoidUnit)
      .Field("DGPSAge", m.DGPSAge).Field("DGPSStation", m.DGPSStation).Field("Checksum", m.Checksum);
  const TGGAStr& s = m.Str;
  w.BeginObject("Str").Field("UTCTime", s.UTCTime).Field("Latitude", s.Latitude).Field("NS", s.NS)
      .Field("Longitude", s.Longitude).Field("EW", s.EW).Field("FixQuality", s.FixQuality)
      .Field("SatsUsed", s.SatsUsed).Field("HDOP", s.HDOP).Field("Altitude", s.Altitude)
      .Field("AltitudeUnit", s.AltitudeUnit).Field("GeoidSeparation", s.GeoidSeparation)
      .Field("GeoidUnit", s.GeoidUnit).Field("DGPSAge", s.DGPSAge).Field("DGPSStation", s.DGPSStation)
      .EndObject();
}

inline void Fields(JsonWriter& w, const TGLLMsg& m) {
  w.Field("ID", m.ID).Field("Latitude", m.Latitude).CharField("NS", m.NS).Field("Longitude", m.Longitude)
      .CharField("EW", m.EW);
  Time(w, "UTCTime", m.UTCTime);
  w.CharField("Status", m.Status).Field("Checksum", m.Checksum);
  const TGLLStr& s = m.Str;
  w.BeginObject("Str").Field("Latitude", s.Latitude).Field("NS", s.NS).Field("Longitude", s.Longitude)
      .Field("EW", s.EW).Field("UTCTime", s.UTCTime).Field("Status", s.Status).EndObject();
}

// Mode and FixType are written as characters here, whereas the handheld GSA writes fixType as a
// plain field.
inline void Fields(JsonWriter& w, const TGSAMsg& m) {
  w.Field("ID", m.ID).CharField("Mode", m.Mode).CharField("FixType", m.FixType).Field("PRN", m.PRN)
      .Field("PDOP", m.PDOP).Field("HDOP", m.HDOP).Field("VDOP", m.VDOP).Field("Checksum", m.Checksum);
  w.BeginObject("Str").Field("Mode", m.Str.Mode).Field("FixType", m.Str.FixType).Field("PRN", m.Str.PRN)
      .Field("PDOP", m.Str.PDOP).Field("HDOP", m.Str.HDOP).Field("VDOP", m.Str.VDOP).EndObject();
}

// The template takes the container type, so the same code writes both m.Channel and m.Str.Channel;
// each element needs only PRN, Elevation, Azimuth and SNR members.
template <typename Channel>
inline void Channels(JsonWriter& w, std::string_view key, const Channel& channels) {
  w.BeginArray(key);
  for (const auto& c : channels)
    w.BeginObject().Field("PRN", c.PRN).Field("Elevation", c.Elevation).Field("Azimuth", c.Azimuth)
        .Field("SNR", c.SNR).EndObject();
  w.EndArray();
}

inline void Fields(JsonWriter& w, const TGSVMsg& m) {
  w.Field("ID", m.ID).Field("TotalMsgs", m.TotalMsgs).Field("MsgNumber", m.MsgNumber)
      .Field("SatsInView", m.SatsInView);
  // The channel array sits between SatsInView and Checksum, and the Str object gets its own
  // channel array further down.
  Channels(w, "Channel", m.Channel);
  w.Field("Checksum", m.Checksum);
  w.BeginObject("Str").Field("TotalMsgs", m.Str.TotalMsgs).Field("MsgNumber", m.Str.MsgNumber)
      .Field("SatsInView", m.Str.SatsInView);
  Channels(w, "Channel", m.Str.Channel);
  w.EndObject();
}

inline void Fields(JsonWriter& w, const TRMCMsg& m) {
  w.Field("ID", m.ID);
  Time(w, "UTCTime", m.UTCTime);
  w.CharField("Status", m.Status).Field("Latitude", m.Latitude).CharField("NS", m.NS)
      .Field("Longitude", m.Longitude).CharField("EW", m.EW).Field("SpeedKnots", m.SpeedKnots)
      .Field("Course", m.Course);
  Date(w, "Date", m.Date);
  w.Field("MagVariation", m.MagVariation).CharField("MagVarEW", m.MagVarEW).Field("Checksum", m.Checksum);
  const TRMCStr& s = m.Str;
  w.BeginObject("Str").Field("UTCTime", s.UTCTime).Field("Status", s.Status).Field("Latitude", s.Latitude)
      .Field("NS", s.NS).Field("Longitude", s.Longitude).Field("EW", s.EW).Field("SpeedKnots", s.SpeedKnots)
      .Field("Course", s.Course).Field("Date", s.Date).Field("MagVariation", s.MagVariation)
      .Field("MagVarEW", s.MagVarEW).EndObject();
}

inline void Fields(JsonWriter& w, const TVTGMsg& m) {
  w.Field("ID", m.ID).Field("CourseTrue", m.CourseTrue).CharField("TrueRef", m.TrueRef)
      .Field("CourseMagnetic", m.CourseMagnetic).CharField("MagneticRef", m.MagneticRef)
      .Field("SpeedKnots", m.SpeedKnots).CharField("KnotsUnit", m.KnotsUnit)
      .Field("SpeedKmh", m.SpeedKmh).CharField("KmhUnit", m.KmhUnit).Field("Checksum", m.Checksum);
  const TVTGStr& s = m.Str;
  w.BeginObject("Str").Field("CourseTrue", s.CourseTrue).Field("TrueRef", s.TrueRef)
      .Field("CourseMagnetic", s.CourseMagnetic).Field("MagneticRef", s.MagneticRef)
      .Field("SpeedKnots", s.SpeedKnots).Field("KnotsUnit", s.KnotsUnit).Field("SpeedKmh", s.SpeedKmh)
      .Field("KmhUnit", s.KmhUnit).EndObject();
}

}  // namespace

void DecodeNMEACapture(CaptureFeed& feed, JsonWriter& out) {
  // port is declared before nmea, so it is destroyed after nmea; nmea.Comm points at a live port
  // for as long as nmea exists.
  TOpenComLink port;
  TNMEA0183 nmea;
  nmea.Comm = &port;
  // Each event is written by a writer of its own (see JsonWriter), which the helpers above take
  // inline.
  auto notify = [&out](std::string_view name) {
    return [&out, name](TNMEA0183*) { JsonWriter(out).Event(name).EndEvent(); };
  };
  auto text = [&out](std::string_view name) {
    return [&out, name](TNMEA0183*, const std::string& t) { JsonWriter(out).Event(name).Field("text", t).EndEvent(); };
  };
  auto record = [&out](std::string_view name) {
    return [&out, name](TNMEA0183*, const auto& m) {
      // This is a copy of out made for this event only; Fields and the Time/Date helpers write the
      // whole record through this one per-event writer.
      JsonWriter w = out;
      w.Event(name);
      Fields(w, m);
      w.EndEvent();
    };
  };
  // All handlers are bound before feed.Run, since Decode fires them while blocks are fed.
  nmea.OnDevelopment = text("Development");
  nmea.OnError = text("Error");
  nmea.OnProtocolOk = notify("ProtocolOk");
  nmea.OnProtocolFail = notify("ProtocolFail");
  nmea.OnValidated = notify("Validated");
  nmea.OnUnvalidated = notify("Unvalidated");
  nmea.OnGGA = record("GGA");
  nmea.OnGLL = record("GLL");
  nmea.OnGSA = record("GSA");
  nmea.OnGSV = record("GSV");
  nmea.OnRMC = record("RMC");
  nmea.OnVTG = record("VTG");
  // QZV reports its items as a list of strings, written as one array under "items"; this handler
  // writes straight through out rather than through a per-event copy.
  nmea.OnQZV = [&out](TNMEA0183*, const std::vector<std::string>& items) {
    out.Event("QZV").Field("items", items).EndEvent();
  };

  // The block offset is not used here, and size is narrowed to the int32_t count that AddData
  // takes.
  feed.Run([&](const uint8_t* data, size_t size, uint64_t) {
    nmea.AddData(data, static_cast<int32_t>(size));
    nmea.Decode();
    // Returning false ends CaptureFeed::Run early once out has failed, even in the middle of the
    // file.
    return !out.Failed();
  });
}
