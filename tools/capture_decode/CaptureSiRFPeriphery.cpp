/*
 * Turns the SiRF protocol's status, almanac, SBAS, maker and other less common message events into
 * JSON lines. Each Fields overload lists one message type's members in declaration order.
 * BindSiRFPeripheryEvents gives each event a handler that opens a line with the event name, writes
 * the fields and ends the line. The record factory's generic lambda lets overload resolution pick
 * the matching Fields from the event's parameter type, while texts, flags, raw bytes and the maker
 * messages get hand-written handlers. Every handler writes through the one JsonWriter it captures
 * by reference, so that writer must outlive the protocol's bindings.
 */
#include "CaptureSiRFPeriphery.h"

namespace {

// Each member goes out as one field in the order listed, so the keys of a RawTrackerData line
// appear in exactly this order, and reordering these calls changes the output.
void Fields(JsonWriter& w, const TRawTrackerDataMsg& m) {
  w.Field("MID", m.MID).Field("Channel", m.Channel).Field("SVID", m.SVID).Field("State", m.State);
  w.Field("BitNumber", m.BitNumber).Field("MillisecondNumber", m.MillisecondNumber);
  w.Field("ChipNumber", m.ChipNumber).Field("CodePhase", m.CodePhase).Field("CarrierDoppler", m.CarrierDoppler);
  w.Field("MeasureTimetag", m.MeasureTimetag).Field("DeltaCarrierPhase", m.DeltaCarrierPhase);
  w.Field("SearchCount", m.SearchCount).Field("CNo", m.CNo);
  w.Field("PowerBadCount", m.PowerBadCount).Field("PhaseBadCount", m.PhaseBadCount);
  w.Field("DeltaCarInterval", m.DeltaCarInterval).Field("CorrelationInterval", m.CorrelationInterval);
}

void Fields(JsonWriter& w, const T50BPSDataMsg& m) {
  w.Field("MID", m.MID).Field("Channel", m.Channel).Field("SVID", m.SVID);
  // Field writes Words according to its type: as a number, as an escaped text, or as a JSON array
  // (nested arrays too).
  w.Field("Words", m.Words);
}

void Fields(JsonWriter& w, const TCPUThroughtputMsg& m) {
  w.Field("MID", m.MID).Field("SegStatMax", m.SegStatMax).Field("Latency", m.Latency);
  w.Field("AveTrkTime", m.AveTrkTime).Field("NavComplete", m.NavComplete);
}

// Count is written as its own field, and the Items array gets one SVID, Azimuth and Elevation
// object for every element Items holds.
void Fields(JsonWriter& w, const TVisibleListMsg& m) {
  w.Field("MID", m.MID).Field("Count", m.Count).BeginArray("Items");
  for (const auto& i : m.Items)
    w.BeginObject().Field("SVID", i.SVID).Field("Azimuth", i.Azimuth).Field("Elevation", i.Elevation).EndObject();
  w.EndArray();
}

// The two test-mode messages share this shape: the MID and one Values member.
void Fields(JsonWriter& w, const TTestModeMsg& m) { w.Field("MID", m.MID).Field("Values", m.Values); }

void Fields(JsonWriter& w, const TTestModeData3Msg& m) { w.Field("MID", m.MID).Field("Values", m.Values); }

void Fields(JsonWriter& w, const TAlmanacDataMsg& m) {
  // Each entry of SV becomes its own object inside the SV array, and BeginObject puts the comma
  // before every object but the first.
  w.Field("MID", m.MID).BeginArray("SV");
  for (const auto& e : m.SV) w.BeginObject().Field("SVID", e.SVID).Field("Data", e.Data).EndObject();
  w.EndArray();
}

void Fields(JsonWriter& w, const TEphemerisMsg& m) {
  // SV goes out whole under one key, written by its type, and is not split into per-entry objects
  // the way AlmanacData is.
  w.Field("MID", m.MID).Field("SV", m.SV);
}

// A flat message: every member is a single field at the top level of the line, with no nesting.
void Fields(JsonWriter& w, const TNavigationParamMsg& m) {
  w.Field("MID", m.MID).Field("AltConstraint", m.AltConstraint).Field("AltMode", m.AltMode);
  w.Field("AltSource", m.AltSource).Field("Altitude", m.Altitude).Field("DegradedMode", m.DegradedMode);
  w.Field("DegradedTimeout", m.DegradedTimeout).Field("DRTimeout", m.DRTimeout);
  w.Field("TrackSmoothMode", m.TrackSmoothMode).Field("DOPMaskMode", m.DOPMaskMode);
  w.Field("DGPSMode", m.DGPSMode).Field("DGPSTimeout", m.DGPSTimeout).Field("ElevMask", m.ElevMask);
  w.Field("PowerMask", m.PowerMask).Field("EditResidualThreshold", m.EditResidualThreshold);
  w.Field("SteadyDetectThreshold", m.SteadyDetectThreshold).Field("StaticNavThreshold", m.StaticNavThreshold);
  w.Field("LPState", m.LPState).Field("LPDutyCycle", m.LPDutyCycle).Field("LPOnTime", m.LPOnTime);
}

void Fields(JsonWriter& w, const TNavigationParam2Msg& m) {
  // Reserved members are written as well, so each member of the message appears on the line in
  // order.
  w.Field("MID", m.MID).Field("Reserved1", m.Reserved1).Field("AltMode", m.AltMode);
  w.Field("AltSource", m.AltSource).Field("Altitude", m.Altitude).Field("DegradedMode", m.DegradedMode);
  w.Field("DegradedTimeout", m.DegradedTimeout).Field("DRTimeout", m.DRTimeout);
  w.Field("TrackSmoothMode", m.TrackSmoothMode).Field("StaticNav", m.StaticNav);
  w.Field("ThreeSVLSQ", m.ThreeSVLSQ).Field("Reserved2", m.Reserved2).Field("DOPMaskMode", m.DOPMaskMode);
  w.Field("ElevMask", m.ElevMask).Field("PowerMask", m.PowerMask).Field("Reserved3", m.Reserved3);
  w.Field("DGPSSource", m.DGPSSource).Field("DGPSMode", m.DGPSMode).Field("DGPSTimeout", m.DGPSTimeout);
  w.Field("Reserved4", m.Reserved4).Field("PushToFix", m.PushToFix).Field("OnTime", m.OnTime);
  w.Field("Interval", m.Interval).Field("UserTasks", m.UserTasks).Field("UserTaskPeriod", m.UserTaskPeriod);
  w.Field("TricklePower", m.TricklePower).Field("MaxAcqTime", m.MaxAcqTime).Field("MaxOffTime", m.MaxOffTime);
  w.Field("Reserved5", m.Reserved5).Field("Reserved6", m.Reserved6);
}

// Same layout as TrackerData in CaptureSiRF.cpp, except that each channel object carries Values
// where that one has Azimuth, Elevation and State.
void Fields(JsonWriter& w, const TCompactTrackerMsg& m) {
  w.Field("MID", m.MID).Field("GPSWeek", m.GPSWeek).Field("GPSTOW", m.GPSTOW).Field("Channels", m.Channels);
  w.BeginArray("Channel");
  for (const auto& c : m.Channel)
    w.BeginObject().Field("SVID", c.SVID).Field("Values", c.Values).Field("CNo", c.CNo).EndObject();
  w.EndArray();
}

void Fields(JsonWriter& w, const TNL_MeasData& m) {
  w.Field("MID", m.MID).Field("Channel", m.Channel).Field("TimeTag", m.TimeTag).Field("SVID", m.SVID);
  w.Field("GPSSoftwareTime", m.GPSSoftwareTime).Field("Pseudorange", m.Pseudorange);
  w.Field("CarrierFrequency", m.CarrierFrequency).Field("CarrierPhase", m.CarrierPhase);
  w.Field("TimeInTrack", m.TimeInTrack).Field("SyncFlags", m.SyncFlags).Field("CNo", m.CNo);
  w.Field("DeltaRangeInterval", m.DeltaRangeInterval).Field("MeanDeltaRangeTime", m.MeanDeltaRangeTime);
  w.Field("ExtrapolationTime", m.ExtrapolationTime).Field("PhaseErrorCount", m.PhaseErrorCount);
  w.Field("LowPowerCount", m.LowPowerCount);
}

void Fields(JsonWriter& w, const TNL_DGPSData& m) {
  w.Field("MID", m.MID).Field("SVID", m.SVID).Field("IOD", m.IOD).Field("Source", m.Source);
  w.Field("PRCorrection", m.PRCorrection).Field("PRRateCorrection", m.PRRateCorrection);
  w.Field("CorrectionAge", m.CorrectionAge).Field("Reserved", m.Reserved);
}

// Position, velocity and clock members are written as separate top-level fields (PosX, PosY, PosZ
// and so on) and are not grouped into objects.
void Fields(JsonWriter& w, const TNL_SVStateData& m) {
  w.Field("MID", m.MID).Field("SVID", m.SVID).Field("GPSTime", m.GPSTime);
  w.Field("PosX", m.PosX).Field("PosY", m.PosY).Field("PosZ", m.PosZ);
  w.Field("VelX", m.VelX).Field("VelY", m.VelY).Field("VelZ", m.VelZ);
  w.Field("ClockBias", m.ClockBias).Field("ClockDrift", m.ClockDrift);
  w.Field("EphemerisFlag", m.EphemerisFlag).Field("Reserved1", m.Reserved1);
  w.Field("Reserved2", m.Reserved2).Field("IonoDelay", m.IonoDelay);
}

// The longest flat record: keys follow member order, with all twelve reserved members included.
void Fields(JsonWriter& w, const TNL_InitData& m) {
  w.Field("MID", m.MID).Field("Reserved1", m.Reserved1).Field("AltMode", m.AltMode).Field("AltSource", m.AltSource);
  w.Field("Altitude", m.Altitude).Field("DegradedMode", m.DegradedMode);
  w.Field("DegradedTimeout", m.DegradedTimeout).Field("DRTimeout", m.DRTimeout).Field("Reserved2", m.Reserved2);
  w.Field("TrackSmoothMode", m.TrackSmoothMode).Field("Reserved3", m.Reserved3).Field("Reserved4", m.Reserved4);
  w.Field("Reserved5", m.Reserved5).Field("Reserved6", m.Reserved6).Field("DGPSSelection", m.DGPSSelection);
  w.Field("DGPSTimeout", m.DGPSTimeout).Field("ElevMask", m.ElevMask).Field("Reserved7", m.Reserved7);
  w.Field("Reserved8", m.Reserved8).Field("Reserved9", m.Reserved9).Field("Reserved10", m.Reserved10);
  w.Field("Reserved11", m.Reserved11).Field("StaticNavMode", m.StaticNavMode).Field("Reserved12", m.Reserved12);
  w.Field("PosX", m.PosX).Field("PosY", m.PosY).Field("PosZ", m.PosZ);
  w.Field("PosInitSource", m.PosInitSource).Field("GPSTime", m.GPSTime).Field("GPSWeek", m.GPSWeek);
  w.Field("TimeInitSource", m.TimeInitSource).Field("Drift", m.Drift);
  w.Field("DriftInitSource", m.DriftInitSource);
}

void Fields(JsonWriter& w, const TSBASParameterMsg& m) {
  w.Field("MID", m.MID).Field("SBASPRN", m.SBASPRN).Field("SBASMode", m.SBASMode);
  w.Field("DGPSTimeout", m.DGPSTimeout).Field("FlagBits", m.FlagBits);
  w.Field("Spare", m.Spare);
}

// The maker messages start alike.
template <typename Maker>
JsonWriter& MakerHeader(JsonWriter& w, const Maker& m) {
  // Writes the three members that every maker message starts with and returns the writer, so a
  // handler can chain its own field after them. It takes any type that has MID, SubID and SubByte.
  return w.Field("MID", m.MID).Field("SubID", m.SubID).Field("SubByte", m.SubByte);
}

}  // namespace

void BindSiRFPeripheryEvents(TSiRFProtocol& sirf, JsonWriter& out) {
  // Same factory as in DecodeSiRFCapture: its parameter is generic, so each assignment below
  // instantiates a handler whose Fields call matches that event's message type.
  auto record = [&out](std::string_view name) {
    return [&out, name](TSiRFProtocol*, const auto& m) {
      out.Event(name);
      Fields(out, m);
      out.EndEvent();
    };
  };
  sirf.OnRawTrackerData = record("RawTrackerData");
  // The text arrives as a std::string and is written as one escaped text field, like Error and
  // Development in CaptureSiRF.cpp.
  sirf.OnSoftwareVersion = [&out](TSiRFProtocol*, const std::string& v) {
    out.Event("SoftwareVersion").Field("text", v).EndEvent();
  };
  sirf.On50BPSData = record("50BPSData");
  sirf.OnCPUThroughtput = record("CPUThroughtput");
  sirf.OnVisibleList = record("VisibleList");
  sirf.OnTestModeData = record("TestModeData");
  // A bool is neither a number nor a text to JsonWriter, so it goes out as true or false, not as 1
  // or 0.
  sirf.OnCPUOnOff = [&out](TSiRFProtocol*, bool v) { out.Event("CPUOnOff").Field("Value", v).EndEvent(); };
  sirf.OnTestModeData3 = record("TestModeData3");
  sirf.OnAlmanacData = record("AlmanacData");
  sirf.OnEphemeris = record("Ephemeris");
  sirf.OnNavigationParam = record("NavigationParam");
  sirf.OnNavigationParam2 = record("NavigationParam2");
  // uint8_t is arithmetic, so the bytes take Value's number-array path: bytes 1, 2 and 3 give
  // "Data":[1,2,3].
  sirf.OnRawDGPS = [&out](TSiRFProtocol*, const std::vector<uint8_t>& v) {
    out.Event("RawDGPS").Field("Data", v).EndEvent();
  };
  sirf.OnCompactTracker = record("CompactTracker");
  sirf.OnNL_MeasData = record("NL_MeasData");
  sirf.OnNL_DGPSData = record("NL_DGPSData");
  sirf.OnNL_SVStateData = record("NL_SVStateData");
  sirf.OnNL_InitData = record("NL_InitData");
  sirf.OnSBASParameter = record("SBASParameter");
  // Maker messages arrive by value and are written inline. MakerHeader puts MID, SubID and SubByte
  // right after the event name, and the message's own member follows.
  sirf.OnSoftwareSN = [&out](TSiRFProtocol*, TSoftwareSN m) {
    MakerHeader(out.Event("SoftwareSN"), m).Field("SerialNumber", m.SerialNumber).EndEvent();
  };
  sirf.OnDateOfTest = [&out](TSiRFProtocol*, TDateOfTest m) {
    MakerHeader(out.Event("DateOfTest"), m).Field("Values", m.Values).EndEvent();
  };
  sirf.OnZelkoriEnv = [&out](TSiRFProtocol*, TZelkoriEnvCmd m) {
    MakerHeader(out.Event("ZelkoriEnv"), m).Field("Value", m.Value).EndEvent();
  };
}
