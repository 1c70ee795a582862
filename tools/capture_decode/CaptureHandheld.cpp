// The handheld program's parsers, every callback slot bound and printed as one JSON object.
#include <charconv>
#include <string>

#include "CaptureDecoders.h"
#include "handheld/core/NmeaParser.h"
#include "handheld/core/SirfParser.h"

using namespace handheld;

namespace {

// The records hold floats; print them in the float's own shortest form (0.9, not 0.8999999761581421).
double Shortest(float v) {
  // to_chars writes the shortest digits that read back as the same float (0.9f gives "0.9").
  // from_chars then reads those digits as a double, which gives 0.9 rather than the float's exact
  // widened value. d starts as v, so a failed parse leaves the plainly widened float.
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  double d = v;
  std::from_chars(buf, res.ptr, d);
  return d;
}

// Keys follow the record's members in order, but some are renamed for output: differentialAge is
// written as "ageOfDifferentialData".
void Fields(JsonWriter& w, const GgaRecord& r) {
  w.Field("hour", r.hour).Field("minute", r.minute).Field("second", r.second)
      .Field("latitude", r.latitude).CharField("ns", r.ns).Field("longitude", r.longitude).CharField("ew", r.ew)
      .Field("fixQuality", r.fixQuality).Field("satellitesUsed", r.satellitesUsed).Field("hdop", r.hdop)
      .Field("altitude", r.altitude).CharField("altitudeUnit", r.altitudeUnit)
      .Field("geoidSeparation", r.geoidSeparation).CharField("separationUnit", r.separationUnit)
      .Field("ageOfDifferentialData", r.differentialAge).Field("differentialStation", r.differentialStation);
}

void Fields(JsonWriter& w, const GllRecord& r) {
  w.Field("latitude", r.latitude).CharField("ns", r.ns).Field("longitude", r.longitude)
      .CharField("ew", r.ew).Field("hour", r.hour).Field("minute", r.minute).Field("second", r.second)
      .CharField("status", r.status);
}

void Fields(JsonWriter& w, const GsaRecord& r) {
  // The record's prn member is written under the key "satellitesUsed".
  w.CharField("mode", r.mode).Field("fixType", r.fixType).Field("satellitesUsed", r.prn)
      .Field("pdop", r.pdop).Field("hdop", r.hdop).Field("vdop", r.vdop);
}

void Fields(JsonWriter& w, const GsvRecord& r) {
  w.Field("numberOfSentences", r.numberOfSentences).Field("sentenceNumber", r.sentenceNumber)
      .Field("satellitesInView", r.satellitesInView).BeginArray("satellites");
  // Writes one object per element of the satellites container; status is cast to int32_t so it
  // prints as a number.
  for (const GsvSatellite& s : r.satellites) {
    w.BeginObject().Field("prn", s.prn).Field("elevation", s.elevation).Field("azimuth", s.azimuth)
        .Field("snr", s.snr).Field("status", static_cast<int32_t>(s.status)).EndObject();
  }
  w.EndArray();
}

void Fields(JsonWriter& w, const RmcRecord& r) {
  w.Field("hour", r.hour).Field("minute", r.minute).Field("second", r.second)
      .CharField("status", r.status).Field("latitude", r.latitude).CharField("ns", r.ns)
      .Field("longitude", r.longitude).CharField("ew", r.ew).Field("speedOverGround", r.speedKnots)
      .Field("courseOverGround", r.course).Field("year", r.year).Field("month", r.month).Field("day", r.day)
      .Field("magneticVariation", r.magneticVariation);
}

void Fields(JsonWriter& w, const VtgRecord& r) {
  w.Field("courseTrue", r.courseTrue).CharField("t", r.trueMark)
      .Field("courseMagnetic", r.courseMagnetic).CharField("m", r.magneticMark)
      .Field("speedKnots", r.speedKnots).CharField("n", r.knotsMark).Field("speedKmh", r.speedKmh)
      .CharField("k", r.kmhMark);
}

void Fields(JsonWriter& w, const NavigationRecord& r) {
  // Only vx, vy, vz, hdop and gpsTow go through Shortest; x, y, z and the remaining members are
  // written as they are.
  w.Field("x", r.x).Field("y", r.y).Field("z", r.z).Field("vx", Shortest(r.vx))
      .Field("vy", Shortest(r.vy)).Field("vz", Shortest(r.vz)).Field("mode1", r.mode1)
      .Field("hdop", Shortest(r.hdop)).Field("mode2", r.mode2).Field("gpsWeek", r.gpsWeek)
      .Field("gpsTow", Shortest(r.gpsTow)).Field("satellites", r.satellites).Field("prn", r.prn)
      .Field("hour", r.hour).Field("minute", r.minute).Field("second", r.second);
}

void Fields(JsonWriter& w, const TrackerDataRecord& r) {
  w.Field("gpsWeek", r.gpsWeek).Field("gpsTow", Shortest(r.gpsTow)).Field("numberOfChannels", r.channels)
      .BeginArray("channel");
  for (const TrackerChannel& c : r.channel) {
    w.BeginObject().Field("prn", c.prn).Field("azimuth", Shortest(c.azimuth))
        .Field("elevation", Shortest(c.elevation)).Field("state", c.state).Field("cno", c.cno)
        .Field("averageCno", c.averageCno).Field("status", static_cast<int32_t>(c.status)).EndObject();
  }
  w.EndArray();
}

void Fields(JsonWriter& w, const ClockStatusRecord& r) {
  w.Field("gpsWeek", r.gpsWeek).Field("gpsTow", Shortest(r.gpsTow))
      .Field("satellites", r.satellites).Field("clockDrift", r.clockDrift).Field("clockBias", r.clockBias)
      .Field("estimatedGpsTime", r.estimatedGpsTime);
}

// Binds the callback slots both parsers have.
template <typename Parser>
void BindCommon(Parser& p, JsonWriter& out) {
  // Each lambda holds out by reference, so out must outlive the parser for as long as the parser
  // can fire callbacks; the parser argument is ignored.
  p.OnValidatedChange = [&out](Parser&, bool v) { out.Event("ValidatedChange").Field("validated", v).EndEvent(); };
  p.OnDevelopment = [&out](Parser&, std::string_view t) { out.Event("Development").Field("text", t).EndEvent(); };
  p.OnProtocolFail = [&out](Parser&) { out.Event("ProtocolFail").EndEvent(); };
  p.OnProtocolOk = [&out](Parser&) { out.Event("ProtocolOk").EndEvent(); };
}

template <typename Parser>
auto Record(JsonWriter& out, std::string_view name) {
  // The returned generic lambda fits any record callback, and overload resolution on the record's
  // type picks the matching Fields. name is a string_view, so the text it views must outlive the
  // callback; the callers pass string literals.
  return [&out, name](Parser&, const auto& r) {
    out.Event(name);
    Fields(out, r);
    out.EndEvent();
  };
}

template <typename Parser>
void Feed(Parser& parser, CaptureFeed& feed, JsonWriter& out) {
  feed.Run([&](const uint8_t* data, size_t size, uint64_t offset) {
    // When AddData refuses a block, those bytes are gone for good. The loss is written as an Error
    // event giving the block's size and offset, and Decode still runs on whatever the parser
    // already holds.
    if (!parser.AddData(data, size)) {
      out.Event("Error")
          .Field("text", "chunk of " + std::to_string(size) + " bytes at offset " + std::to_string(offset) +
                             " dropped: the receive buffer is full")
          .EndEvent();
    }
    parser.Decode();
    // Returning false makes CaptureFeed::Run stop, so feeding ends once the output has failed,
    // even in the middle of the file.
    return !out.Failed();
  });
}

void DecodeNmea(CaptureFeed& feed, JsonWriter& out) {
  NmeaParser p;
  // Every slot is bound before Feed, because Decode fires these callbacks while the capture is
  // being fed.
  p.OnGGA = Record<NmeaParser>(out, "GGA");
  p.OnGLL = Record<NmeaParser>(out, "GLL");
  p.OnGSA = Record<NmeaParser>(out, "GSA");
  p.OnGSV = Record<NmeaParser>(out, "GSV");
  p.OnRMC = Record<NmeaParser>(out, "RMC");
  p.OnVTG = Record<NmeaParser>(out, "VTG");
  BindCommon(p, out);
  Feed(p, feed, out);
}

void DecodeSirf(CaptureFeed& feed, JsonWriter& out) {
  SirfParser p;
  BindCommon(p, out);
  p.OnNavigation = Record<SirfParser>(out, "Navigation");
  p.OnTrackerData = Record<SirfParser>(out, "TrackerData");
  // The software version text arrives as a std::string taken by value and is written as the "text"
  // field.
  p.OnSoftwareVersion = [&out](SirfParser&, std::string t) {
    out.Event("SoftwareVersion").Field("text", t).EndEvent();
  };
  p.OnClockStatus = Record<SirfParser>(out, "ClockStatus");
  p.OnCommandAck = [&out](SirfParser&, uint8_t id) { out.Event("CommandAck").Field("id", id).EndEvent(); };
  p.OnCommandNak = [&out](SirfParser&, uint8_t id) { out.Event("CommandNak").Field("id", id).EndEvent(); };
  p.OnCPUOnOff = [&out](SirfParser&, bool on) { out.Event("CPUOnOff").Field("on", on).EndEvent(); };
  Feed(p, feed, out);
}

}  // namespace

void DecodeHandheldCapture(CaptureFeed& feed, bool protocolSiRF, JsonWriter& out) {
  // protocolSiRF alone chooses which parser reads the whole capture; nothing is detected from the
  // data.
  if (protocolSiRF)
    DecodeSirf(feed, out);
  else
    DecodeNmea(feed, out);
}
