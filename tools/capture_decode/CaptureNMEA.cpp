// The desktop NMEA component on a connected stand-in port, every event printed as one JSON object.
#include <algorithm>

#include "CaptureDecoders.h"
#include "JsonWriter.h"
#include "protocols/NMEA0183.h"
#include "serial/OpenComLink.h"

namespace {

JsonObject Time(const TNMEATime& t) {
  return JsonObject().add("Hour", t.Hour).add("Minute", t.Minute).add("Second", t.Second);
}

JsonObject Date(const TNMEADate& d) {
  return JsonObject().add("Year", d.Year).add("Month", d.Month).add("Day", d.Day);
}

JsonObject Event(const char* name) { return JsonObject().add("event", name); }

JsonObject GGA(const TGGAMsg& m) {
  const TGGAStr& s = m.Str;
  JsonObject str;
  str.add("UTCTime", s.UTCTime).add("Latitude", s.Latitude).add("NS", s.NS)
      .add("Longitude", s.Longitude).add("EW", s.EW).add("FixQuality", s.FixQuality)
      .add("SatsUsed", s.SatsUsed).add("HDOP", s.HDOP).add("Altitude", s.Altitude)
      .add("AltitudeUnit", s.AltitudeUnit).add("GeoidSeparation", s.GeoidSeparation)
      .add("GeoidUnit", s.GeoidUnit).add("DGPSAge", s.DGPSAge).add("DGPSStation", s.DGPSStation);
  JsonObject o = Event("GGA");
  o.add("ID", m.ID).add("UTCTime", Time(m.UTCTime)).add("Latitude", m.Latitude).addChar("NS", m.NS)
      .add("Longitude", m.Longitude).addChar("EW", m.EW).add("FixQuality", m.FixQuality)
      .add("SatsUsed", m.SatsUsed).add("HDOP", m.HDOP).add("Altitude", m.Altitude)
      .addChar("AltitudeUnit", m.AltitudeUnit).add("GeoidSeparation", m.GeoidSeparation)
      .addChar("GeoidUnit", m.GeoidUnit).add("DGPSAge", m.DGPSAge)
      .add("DGPSStation", m.DGPSStation).add("Checksum", m.Checksum).add("Str", str);
  return o;
}

JsonObject GLL(const TGLLMsg& m) {
  const TGLLStr& s = m.Str;
  JsonObject str;
  str.add("Latitude", s.Latitude).add("NS", s.NS).add("Longitude", s.Longitude).add("EW", s.EW)
      .add("UTCTime", s.UTCTime).add("Status", s.Status);
  JsonObject o = Event("GLL");
  o.add("ID", m.ID).add("Latitude", m.Latitude).addChar("NS", m.NS).add("Longitude", m.Longitude)
      .addChar("EW", m.EW).add("UTCTime", Time(m.UTCTime)).addChar("Status", m.Status)
      .add("Checksum", m.Checksum).add("Str", str);
  return o;
}

JsonObject GSA(const TGSAMsg& m) {
  JsonArray prn, prnText;
  for (uint8_t p : m.PRN) prn.add(p);
  for (const std::string& p : m.Str.PRN) prnText.add(p);
  JsonObject str;
  str.add("Mode", m.Str.Mode).add("FixType", m.Str.FixType).add("PRN", prnText)
      .add("PDOP", m.Str.PDOP).add("HDOP", m.Str.HDOP).add("VDOP", m.Str.VDOP);
  JsonObject o = Event("GSA");
  o.add("ID", m.ID).addChar("Mode", m.Mode).addChar("FixType", m.FixType).add("PRN", prn)
      .add("PDOP", m.PDOP).add("HDOP", m.HDOP).add("VDOP", m.VDOP).add("Checksum", m.Checksum)
      .add("Str", str);
  return o;
}

JsonObject GSV(const TGSVMsg& m) {
  JsonArray channels, channelTexts;
  for (const TGSVChannel& c : m.Channel)
    channels.add(JsonObject().add("PRN", c.PRN).add("Elevation", c.Elevation)
                     .add("Azimuth", c.Azimuth).add("SNR", c.SNR));
  for (const TSVChannelStr& c : m.Str.Channel)
    channelTexts.add(JsonObject().add("PRN", c.PRN).add("Elevation", c.Elevation)
                         .add("Azimuth", c.Azimuth).add("SNR", c.SNR));
  JsonObject str;
  str.add("TotalMsgs", m.Str.TotalMsgs).add("MsgNumber", m.Str.MsgNumber)
      .add("SatsInView", m.Str.SatsInView).add("Channel", channelTexts);
  JsonObject o = Event("GSV");
  o.add("ID", m.ID).add("TotalMsgs", m.TotalMsgs).add("MsgNumber", m.MsgNumber)
      .add("SatsInView", m.SatsInView).add("Channel", channels).add("Checksum", m.Checksum)
      .add("Str", str);
  return o;
}

JsonObject RMC(const TRMCMsg& m) {
  const TRMCStr& s = m.Str;
  JsonObject str;
  str.add("UTCTime", s.UTCTime).add("Status", s.Status).add("Latitude", s.Latitude).add("NS", s.NS)
      .add("Longitude", s.Longitude).add("EW", s.EW).add("SpeedKnots", s.SpeedKnots)
      .add("Course", s.Course).add("Date", s.Date).add("MagVariation", s.MagVariation)
      .add("MagVarEW", s.MagVarEW);
  JsonObject o = Event("RMC");
  o.add("ID", m.ID).add("UTCTime", Time(m.UTCTime)).addChar("Status", m.Status)
      .add("Latitude", m.Latitude).addChar("NS", m.NS).add("Longitude", m.Longitude)
      .addChar("EW", m.EW).add("SpeedKnots", m.SpeedKnots).add("Course", m.Course)
      .add("Date", Date(m.Date)).add("MagVariation", m.MagVariation)
      .addChar("MagVarEW", m.MagVarEW).add("Checksum", m.Checksum).add("Str", str);
  return o;
}

JsonObject VTG(const TVTGMsg& m) {
  const TVTGStr& s = m.Str;
  JsonObject str;
  str.add("CourseTrue", s.CourseTrue).add("TrueRef", s.TrueRef)
      .add("CourseMagnetic", s.CourseMagnetic).add("MagneticRef", s.MagneticRef)
      .add("SpeedKnots", s.SpeedKnots).add("KnotsUnit", s.KnotsUnit).add("SpeedKmh", s.SpeedKmh)
      .add("KmhUnit", s.KmhUnit);
  JsonObject o = Event("VTG");
  o.add("ID", m.ID).add("CourseTrue", m.CourseTrue).addChar("TrueRef", m.TrueRef)
      .add("CourseMagnetic", m.CourseMagnetic).addChar("MagneticRef", m.MagneticRef)
      .add("SpeedKnots", m.SpeedKnots).addChar("KnotsUnit", m.KnotsUnit)
      .add("SpeedKmh", m.SpeedKmh).addChar("KmhUnit", m.KmhUnit).add("Checksum", m.Checksum)
      .add("Str", str);
  return o;
}

// A capture stored with LF line ends (no CR anywhere) is fed as the receiver sent it, with CR LF.
std::vector<uint8_t> AsReceived(const std::vector<uint8_t>& bytes) {
  if (std::find(bytes.begin(), bytes.end(), '\r') != bytes.end()) return bytes;
  std::vector<uint8_t> out;
  out.reserve(bytes.size() + bytes.size() / 32);
  for (uint8_t b : bytes) {
    if (b == '\n') out.push_back('\r');
    out.push_back(b);
  }
  return out;
}

}  // namespace

void DecodeNMEACapture(const std::vector<uint8_t>& capture, size_t chunk, std::ostream& out) {
  const std::vector<uint8_t> bytes = AsReceived(capture);
  TOpenComLink port;
  TNMEA0183 nmea;
  nmea.Comm = &port;
  auto print = [&out](const JsonObject& o) { out << o.str() << '\n'; };
  auto notify = [&print](const char* name) {
    return [&print, name](TNMEA0183*) { print(Event(name)); };
  };
  auto text = [&print](const char* name) {
    return [&print, name](TNMEA0183*, const std::string& t) { print(Event(name).add("text", t)); };
  };
  nmea.OnDevelopment = text("Development");
  nmea.OnError = text("Error");
  nmea.OnProtocolOk = notify("ProtocolOk");
  nmea.OnProtocolFail = notify("ProtocolFail");
  nmea.OnValidated = notify("Validated");
  nmea.OnUnvalidated = notify("Unvalidated");
  nmea.OnGGA = [&](TNMEA0183*, const TGGAMsg& m) { print(GGA(m)); };
  nmea.OnGLL = [&](TNMEA0183*, const TGLLMsg& m) { print(GLL(m)); };
  nmea.OnGSA = [&](TNMEA0183*, const TGSAMsg& m) { print(GSA(m)); };
  nmea.OnGSV = [&](TNMEA0183*, const TGSVMsg& m) { print(GSV(m)); };
  nmea.OnRMC = [&](TNMEA0183*, const TRMCMsg& m) { print(RMC(m)); };
  nmea.OnVTG = [&](TNMEA0183*, const TVTGMsg& m) { print(VTG(m)); };
  nmea.OnQZV = [&](TNMEA0183*, const std::vector<std::string>& items) {
    JsonArray a;
    for (const std::string& item : items) a.add(item);
    print(Event("QZV").add("items", a));
  };

  // "All at once" is fed in pieces the receive buffer can hold; the events do not depend on it.
  const size_t step = chunk == 0 ? TNMEA0183::kMaxBuffer / 2 : chunk;
  for (size_t at = 0; at < bytes.size(); at += step) {
    const size_t n = std::min(step, bytes.size() - at);
    nmea.AddData(bytes.data() + at, static_cast<int32_t>(n));
    nmea.Decode();
  }
}
