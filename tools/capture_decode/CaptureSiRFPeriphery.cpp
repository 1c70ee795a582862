#include "CaptureSiRFPeriphery.h"

namespace {

template <typename Array>
JsonArray Numbers(const Array& values) {
  JsonArray a;
  for (auto v : values) a.add(v);
  return a;
}

JsonObject Record(const TRawTrackerDataMsg& m) {
  JsonObject o;
  o.add("MID", m.MID).add("Channel", m.Channel).add("SVID", m.SVID).add("State", m.State);
  o.add("BitNumber", m.BitNumber).add("MillisecondNumber", m.MillisecondNumber);
  o.add("ChipNumber", m.ChipNumber).add("CodePhase", m.CodePhase).add("CarrierDoppler", m.CarrierDoppler);
  o.add("MeasureTimetag", m.MeasureTimetag).add("DeltaCarrierPhase", m.DeltaCarrierPhase);
  o.add("SearchCount", m.SearchCount).add("CNo", Numbers(m.CNo));
  o.add("PowerBadCount", m.PowerBadCount).add("PhaseBadCount", m.PhaseBadCount);
  o.add("DeltaCarInterval", m.DeltaCarInterval).add("CorrelationInterval", m.CorrelationInterval);
  return o;
}

JsonObject Record(const T50BPSDataMsg& m) {
  JsonObject o;
  o.add("MID", m.MID).add("Channel", m.Channel).add("SVID", m.SVID);
  JsonArray words;
  for (const auto& w : m.Words) words.add(Numbers(w));
  return o.add("Words", words);
}

JsonObject Record(const TCPUThroughtputMsg& m) {
  JsonObject o;
  o.add("MID", m.MID).add("SegStatMax", m.SegStatMax).add("Latency", m.Latency);
  return o.add("AveTrkTime", m.AveTrkTime).add("NavComplete", m.NavComplete);
}

JsonObject Record(const TVisibleListMsg& m) {
  JsonArray items;
  for (const auto& i : m.Items)
    items.add(JsonObject().add("SVID", i.SVID).add("Azimuth", i.Azimuth).add("Elevation", i.Elevation));
  return JsonObject().add("MID", m.MID).add("Count", m.Count).add("Items", items);
}

template <typename TestMode>
JsonObject ValuesRecord(const TestMode& m) {
  return JsonObject().add("MID", m.MID).add("Values", Numbers(m.Values));
}

JsonObject Record(const TAlmanacDataMsg& m) {
  JsonArray sv;
  for (const auto& e : m.SV) sv.add(JsonObject().add("SVID", e.SVID).add("Data", Numbers(e.Data)));
  return JsonObject().add("MID", m.MID).add("SV", sv);
}

JsonObject Record(const TEphemerisMsg& m) {
  JsonArray sv;
  for (const auto& words : m.SV) sv.add(Numbers(words));
  return JsonObject().add("MID", m.MID).add("SV", sv);
}

JsonObject Record(const TNavigationParamMsg& m) {
  JsonObject o;
  o.add("MID", m.MID).add("AltConstraint", m.AltConstraint).add("AltMode", m.AltMode);
  o.add("AltSource", m.AltSource).add("Altitude", m.Altitude).add("DegradedMode", m.DegradedMode);
  o.add("DegradedTimeout", m.DegradedTimeout).add("DRTimeout", m.DRTimeout);
  o.add("TrackSmoothMode", m.TrackSmoothMode).add("DOPMaskMode", m.DOPMaskMode);
  o.add("DGPSMode", m.DGPSMode).add("DGPSTimeout", m.DGPSTimeout).add("ElevMask", m.ElevMask);
  o.add("PowerMask", m.PowerMask).add("EditResidualThreshold", m.EditResidualThreshold);
  o.add("SteadyDetectThreshold", m.SteadyDetectThreshold).add("StaticNavThreshold", m.StaticNavThreshold);
  o.add("LPState", m.LPState).add("LPDutyCycle", m.LPDutyCycle).add("LPOnTime", m.LPOnTime);
  return o;
}

JsonObject Record(const TNavigationParam2Msg& m) {
  JsonObject o;
  o.add("MID", m.MID).add("Reserved1", m.Reserved1).add("AltMode", m.AltMode);
  o.add("AltSource", m.AltSource).add("Altitude", m.Altitude).add("DegradedMode", m.DegradedMode);
  o.add("DegradedTimeout", m.DegradedTimeout).add("DRTimeout", m.DRTimeout);
  o.add("TrackSmoothMode", m.TrackSmoothMode).add("StaticNav", m.StaticNav);
  o.add("ThreeSVLSQ", m.ThreeSVLSQ).add("Reserved2", m.Reserved2).add("DOPMaskMode", m.DOPMaskMode);
  o.add("ElevMask", m.ElevMask).add("PowerMask", m.PowerMask).add("Reserved3", m.Reserved3);
  o.add("DGPSSource", m.DGPSSource).add("DGPSMode", m.DGPSMode).add("DGPSTimeout", m.DGPSTimeout);
  o.add("Reserved4", m.Reserved4).add("PushToFix", m.PushToFix).add("OnTime", m.OnTime);
  o.add("Interval", m.Interval).add("UserTasks", m.UserTasks).add("UserTaskPeriod", m.UserTaskPeriod);
  o.add("TricklePower", m.TricklePower).add("MaxAcqTime", m.MaxAcqTime).add("MaxOffTime", m.MaxOffTime);
  o.add("Reserved5", m.Reserved5).add("Reserved6", m.Reserved6);
  return o;
}

JsonObject Record(const TCompactTrackerMsg& m) {
  JsonObject o;
  o.add("MID", m.MID).add("GPSWeek", m.GPSWeek).add("GPSTOW", m.GPSTOW).add("Channels", m.Channels);
  JsonArray channels;
  for (const auto& c : m.Channel)
    channels.add(JsonObject().add("SVID", c.SVID).add("Values", Numbers(c.Values)).add("CNo", Numbers(c.CNo)));
  return o.add("Channel", channels);
}

JsonObject Record(const TNL_MeasData& m) {
  JsonObject o;
  o.add("MID", m.MID).add("Channel", m.Channel).add("TimeTag", m.TimeTag).add("SVID", m.SVID);
  o.add("GPSSoftwareTime", Numbers(m.GPSSoftwareTime)).add("Pseudorange", Numbers(m.Pseudorange));
  o.add("CarrierFrequency", Numbers(m.CarrierFrequency)).add("CarrierPhase", Numbers(m.CarrierPhase));
  o.add("TimeInTrack", m.TimeInTrack).add("SyncFlags", m.SyncFlags).add("CNo", Numbers(m.CNo));
  o.add("DeltaRangeInterval", m.DeltaRangeInterval).add("MeanDeltaRangeTime", m.MeanDeltaRangeTime);
  o.add("ExtrapolationTime", m.ExtrapolationTime).add("PhaseErrorCount", m.PhaseErrorCount);
  return o.add("LowPowerCount", m.LowPowerCount);
}

JsonObject Record(const TNL_DGPSData& m) {
  JsonObject o;
  o.add("MID", m.MID).add("SVID", m.SVID).add("IOD", m.IOD).add("Source", m.Source);
  o.add("PRCorrection", Numbers(m.PRCorrection)).add("PRRateCorrection", Numbers(m.PRRateCorrection));
  return o.add("CorrectionAge", Numbers(m.CorrectionAge)).add("Reserved", Numbers(m.Reserved));
}

JsonObject Record(const TNL_SVStateData& m) {
  JsonObject o;
  o.add("MID", m.MID).add("SVID", m.SVID).add("GPSTime", Numbers(m.GPSTime));
  o.add("PosX", Numbers(m.PosX)).add("PosY", Numbers(m.PosY)).add("PosZ", Numbers(m.PosZ));
  o.add("VelX", Numbers(m.VelX)).add("VelY", Numbers(m.VelY)).add("VelZ", Numbers(m.VelZ));
  o.add("ClockBias", Numbers(m.ClockBias)).add("ClockDrift", Numbers(m.ClockDrift));
  o.add("EphemerisFlag", m.EphemerisFlag).add("Reserved1", Numbers(m.Reserved1));
  return o.add("Reserved2", Numbers(m.Reserved2)).add("IonoDelay", Numbers(m.IonoDelay));
}

JsonObject Record(const TNL_InitData& m) {
  JsonObject o;
  o.add("MID", m.MID).add("Reserved1", m.Reserved1).add("AltMode", m.AltMode).add("AltSource", m.AltSource);
  o.add("Altitude", Numbers(m.Altitude)).add("DegradedMode", m.DegradedMode);
  o.add("DegradedTimeout", m.DegradedTimeout).add("DRTimeout", m.DRTimeout).add("Reserved2", m.Reserved2);
  o.add("TrackSmoothMode", m.TrackSmoothMode).add("Reserved3", m.Reserved3).add("Reserved4", m.Reserved4);
  o.add("Reserved5", m.Reserved5).add("Reserved6", m.Reserved6).add("DGPSSelection", m.DGPSSelection);
  o.add("DGPSTimeout", m.DGPSTimeout).add("ElevMask", m.ElevMask).add("Reserved7", m.Reserved7);
  o.add("Reserved8", m.Reserved8).add("Reserved9", m.Reserved9).add("Reserved10", m.Reserved10);
  o.add("Reserved11", m.Reserved11).add("StaticNavMode", m.StaticNavMode).add("Reserved12", m.Reserved12);
  o.add("PosX", Numbers(m.PosX)).add("PosY", Numbers(m.PosY)).add("PosZ", Numbers(m.PosZ));
  o.add("PosInitSource", m.PosInitSource).add("GPSTime", Numbers(m.GPSTime)).add("GPSWeek", m.GPSWeek);
  o.add("TimeInitSource", m.TimeInitSource).add("Drift", Numbers(m.Drift));
  return o.add("DriftInitSource", m.DriftInitSource);
}

JsonObject Record(const TSBASParameterMsg& m) {
  JsonObject o;
  o.add("MID", m.MID).add("SBASPRN", m.SBASPRN).add("SBASMode", m.SBASMode);
  o.add("DGPSTimeout", m.DGPSTimeout).add("FlagBits", m.FlagBits);
  return o.add("Spare", Numbers(m.Spare));
}

template <typename Maker>
JsonObject MakerHeader(const Maker& m) {
  return JsonObject().add("MID", m.MID).add("SubID", m.SubID).add("SubByte", m.SubByte);
}

}  // namespace

void BindSiRFPeripheryEvents(TSiRFProtocol& sirf,
                             const std::function<void(const char* name, const JsonObject& fields)>& emit) {
  // Each handler keeps its own copy of `emit`, so the binding outlives the caller's function object.
  auto record = [emit](const char* name) {
    return [emit, name](TSiRFProtocol*, const auto& m) { emit(name, Record(m)); };
  };
  sirf.OnRawTrackerData = record("RawTrackerData");
  sirf.OnSoftwareVersion = [emit](TSiRFProtocol*, const std::string& v) {
    emit("SoftwareVersion", JsonObject().add("text", v));
  };
  sirf.On50BPSData = record("50BPSData");
  sirf.OnCPUThroughtput = record("CPUThroughtput");
  sirf.OnVisibleList = record("VisibleList");
  sirf.OnTestModeData = [emit](TSiRFProtocol*, TTestModeMsg m) { emit("TestModeData", ValuesRecord(m)); };
  sirf.OnCPUOnOff = [emit](TSiRFProtocol*, bool v) { emit("CPUOnOff", JsonObject().add("Value", v)); };
  sirf.OnTestModeData3 = [emit](TSiRFProtocol*, TTestModeData3Msg m) { emit("TestModeData3", ValuesRecord(m)); };
  sirf.OnAlmanacData = record("AlmanacData");
  sirf.OnEphemeris = record("Ephemeris");
  sirf.OnNavigationParam = record("NavigationParam");
  sirf.OnNavigationParam2 = record("NavigationParam2");
  sirf.OnRawDGPS = [emit](TSiRFProtocol*, const std::vector<uint8_t>& v) {
    emit("RawDGPS", JsonObject().add("Data", Numbers(v)));
  };
  sirf.OnCompactTracker = record("CompactTracker");
  sirf.OnNL_MeasData = record("NL_MeasData");
  sirf.OnNL_DGPSData = record("NL_DGPSData");
  sirf.OnNL_SVStateData = record("NL_SVStateData");
  sirf.OnNL_InitData = record("NL_InitData");
  sirf.OnSBASParameter = record("SBASParameter");
  sirf.OnSoftwareSN = [emit](TSiRFProtocol*, TSoftwareSN m) {
    emit("SoftwareSN", MakerHeader(m).add("SerialNumber", m.SerialNumber));
  };
  sirf.OnDateOfTest = [emit](TSiRFProtocol*, TDateOfTest m) {
    emit("DateOfTest", MakerHeader(m).add("Values", Numbers(m.Values)));
  };
  sirf.OnZelkoriEnv = [emit](TSiRFProtocol*, TZelkoriEnvCmd m) {
    emit("ZelkoriEnv", MakerHeader(m).add("Value", m.Value));
  };
}
