// The handheld program's parsers, every callback slot bound and printed as one JSON object.
#include <algorithm>
#include <charconv>
#include <string>

#include "CaptureDecoders.h"
#include "JsonWriter.h"
#include "handheld/core/NmeaParser.h"
#include "handheld/core/SirfParser.h"

using namespace handheld;

namespace {

// The handheld reader thread takes at most this many bytes per read; a capture "all at once" would
// not fit the parsers' 4 KB receive buffer, so that is what the default feeds.
constexpr size_t kReaderChunk = 2047;

JsonObject Event(const char* name) { return JsonObject().add("event", name); }

// The records hold floats; print them in the float's own shortest form (0.9, not 0.8999999761581421).
double Shortest(float v) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  double d = v;
  std::from_chars(buf, res.ptr, d);
  return d;
}

JsonObject GGA(const GgaRecord& r) {
  return Event("GGA").add("hour", r.hour).add("minute", r.minute).add("second", r.second)
      .add("latitude", r.latitude).addChar("ns", r.ns).add("longitude", r.longitude).addChar("ew", r.ew)
      .add("fixQuality", r.fixQuality).add("satellitesUsed", r.satellitesUsed).add("hdop", r.hdop)
      .add("altitude", r.altitude).addChar("altitudeUnit", r.altitudeUnit)
      .add("geoidSeparation", r.geoidSeparation).addChar("separationUnit", r.separationUnit)
      .add("ageOfDifferentialData", r.differentialAge).add("differentialStation", r.differentialStation);
}

JsonObject GLL(const GllRecord& r) {
  return Event("GLL").add("latitude", r.latitude).addChar("ns", r.ns).add("longitude", r.longitude)
      .addChar("ew", r.ew).add("hour", r.hour).add("minute", r.minute).add("second", r.second)
      .addChar("status", r.status);
}

JsonObject GSA(const GsaRecord& r) {
  JsonArray prn;
  for (int8_t p : r.prn) prn.add(p);
  return Event("GSA").addChar("mode", r.mode).add("fixType", r.fixType).add("satellitesUsed", prn)
      .add("pdop", r.pdop).add("hdop", r.hdop).add("vdop", r.vdop);
}

JsonObject GSV(const GsvRecord& r) {
  JsonArray sats;
  for (const GsvSatellite& s : r.satellites) {
    sats.add(JsonObject().add("prn", s.prn).add("elevation", s.elevation).add("azimuth", s.azimuth)
                 .add("snr", s.snr).add("status", static_cast<int32_t>(s.status)));
  }
  return Event("GSV").add("numberOfSentences", r.numberOfSentences).add("sentenceNumber", r.sentenceNumber)
      .add("satellitesInView", r.satellitesInView).add("satellites", sats);
}

JsonObject RMC(const RmcRecord& r) {
  return Event("RMC").add("hour", r.hour).add("minute", r.minute).add("second", r.second)
      .addChar("status", r.status).add("latitude", r.latitude).addChar("ns", r.ns)
      .add("longitude", r.longitude).addChar("ew", r.ew).add("speedOverGround", r.speedKnots)
      .add("courseOverGround", r.course).add("year", r.year).add("month", r.month).add("day", r.day)
      .add("magneticVariation", r.magneticVariation);
}

JsonObject VTG(const VtgRecord& r) {
  return Event("VTG").add("courseTrue", r.courseTrue).addChar("t", r.trueMark)
      .add("courseMagnetic", r.courseMagnetic).addChar("m", r.magneticMark)
      .add("speedKnots", r.speedKnots).addChar("n", r.knotsMark).add("speedKmh", r.speedKmh)
      .addChar("k", r.kmhMark);
}

JsonObject Navigation(const NavigationRecord& r) {
  JsonArray prn;
  for (uint8_t p : r.prn) prn.add(p);
  return Event("Navigation").add("x", r.x).add("y", r.y).add("z", r.z).add("vx", Shortest(r.vx))
      .add("vy", Shortest(r.vy)).add("vz", Shortest(r.vz)).add("mode1", r.mode1)
      .add("hdop", Shortest(r.hdop)).add("mode2", r.mode2).add("gpsWeek", r.gpsWeek)
      .add("gpsTow", Shortest(r.gpsTow)).add("satellites", r.satellites).add("prn", prn)
      .add("hour", r.hour).add("minute", r.minute).add("second", r.second);
}

JsonObject TrackerData(const TrackerDataRecord& r) {
  JsonArray channels;
  for (const TrackerChannel& c : r.channel) {
    JsonArray cno;
    for (uint8_t v : c.cno) cno.add(v);
    channels.add(JsonObject().add("prn", c.prn).add("azimuth", Shortest(c.azimuth))
                     .add("elevation", Shortest(c.elevation)).add("state", c.state).add("cno", cno)
                     .add("averageCno", c.averageCno).add("status", static_cast<int32_t>(c.status)));
  }
  return Event("TrackerData").add("gpsWeek", r.gpsWeek).add("gpsTow", Shortest(r.gpsTow))
      .add("numberOfChannels", r.channels).add("channel", channels);
}

JsonObject ClockStatus(const ClockStatusRecord& r) {
  return Event("ClockStatus").add("gpsWeek", r.gpsWeek).add("gpsTow", Shortest(r.gpsTow))
      .add("satellites", r.satellites).add("clockDrift", r.clockDrift).add("clockBias", r.clockBias)
      .add("estimatedGpsTime", r.estimatedGpsTime);
}

template <typename Parser>
void Feed(Parser& parser, const std::vector<uint8_t>& bytes, size_t chunk, std::ostream& out) {
  const size_t step = chunk == 0 ? kReaderChunk : chunk;
  for (size_t pos = 0; pos < bytes.size(); pos += step) {
    const size_t n = std::min(step, bytes.size() - pos);
    if (!parser.AddData(bytes.data() + pos, n)) {
      out << Event("Error").add("text", "chunk of " + std::to_string(n) + " bytes at offset " +
                                            std::to_string(pos) + " dropped: the receive buffer is full")
                 .str()
          << "\n";
    }
    parser.Decode();
  }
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

void DecodeNmea(const std::vector<uint8_t>& capture, size_t chunk, std::ostream& out) {
  const std::vector<uint8_t> bytes = AsReceived(capture);
  NmeaParser p;
  auto emit = [&out](const JsonObject& o) { out << o.str() << "\n"; };
  p.OnGGA = [&](NmeaParser&, GgaRecord r) { emit(GGA(r)); };
  p.OnGLL = [&](NmeaParser&, GllRecord r) { emit(GLL(r)); };
  p.OnGSA = [&](NmeaParser&, GsaRecord r) { emit(GSA(r)); };
  p.OnGSV = [&](NmeaParser&, GsvRecord r) { emit(GSV(r)); };
  p.OnRMC = [&](NmeaParser&, RmcRecord r) { emit(RMC(r)); };
  p.OnVTG = [&](NmeaParser&, VtgRecord r) { emit(VTG(r)); };
  p.OnValidatedChange = [&](NmeaParser&, bool v) { emit(Event("ValidatedChange").add("validated", v)); };
  p.OnDevelopment = [&](NmeaParser&, std::string_view t) { emit(Event("Development").add("text", t)); };
  p.OnProtocolFail = [&](NmeaParser&) { emit(Event("ProtocolFail")); };
  p.OnProtocolOk = [&](NmeaParser&) { emit(Event("ProtocolOk")); };
  Feed(p, bytes, chunk, out);
}

void DecodeSirf(const std::vector<uint8_t>& bytes, size_t chunk, std::ostream& out) {
  SirfParser p;
  auto emit = [&out](const JsonObject& o) { out << o.str() << "\n"; };
  p.OnValidatedChange = [&](SirfParser&, bool v) { emit(Event("ValidatedChange").add("validated", v)); };
  p.OnDevelopment = [&](SirfParser&, std::string_view t) { emit(Event("Development").add("text", t)); };
  p.OnProtocolFail = [&](SirfParser&) { emit(Event("ProtocolFail")); };
  p.OnProtocolOk = [&](SirfParser&) { emit(Event("ProtocolOk")); };
  p.OnNavigation = [&](SirfParser&, NavigationRecord r) { emit(Navigation(r)); };
  p.OnTrackerData = [&](SirfParser&, TrackerDataRecord r) { emit(TrackerData(r)); };
  p.OnSoftwareVersion = [&](SirfParser&, std::string t) { emit(Event("SoftwareVersion").add("text", t)); };
  p.OnClockStatus = [&](SirfParser&, ClockStatusRecord r) { emit(ClockStatus(r)); };
  p.OnCommandAck = [&](SirfParser&, uint8_t id) { emit(Event("CommandAck").add("id", id)); };
  p.OnCommandNak = [&](SirfParser&, uint8_t id) { emit(Event("CommandNak").add("id", id)); };
  p.OnCPUOnOff = [&](SirfParser&, bool on) { emit(Event("CPUOnOff").add("on", on)); };
  Feed(p, bytes, chunk, out);
}

}  // namespace

void DecodeHandheldCapture(const std::vector<uint8_t>& bytes, size_t chunk, bool protocolSiRF,
                           std::ostream& out) {
  if (protocolSiRF)
    DecodeSirf(bytes, chunk, out);
  else
    DecodeNmea(bytes, chunk, out);
}
