// Routing of the status, diagnostic, almanac, ephemeris, navigation-parameter, navigation-library,
// SBAS and maker messages. Every ID here is a known message: none of them may fall through to the
// unknown-message text. A message whose payload is shorter than its layout still counts as a good
// frame and records its ID where its decoder does, but it is not decoded and fires nothing.
#include <variant>

#include "protocols/SiRFProtocol.h"

bool TSiRFProtocol::DecodePeripheryMessage(const SiRFPayload& Payload) {
  const uint8_t id = Payload.U8(0);
  const uint8_t* data = Payload.data();
  const size_t size = Payload.size();
  switch (id) {
    case MID_GetRawTracker: {
      FMessageID = id;
      TRawTrackerDataMsg msg;
      if (DecodeRawTrackerData(data, size, msg)) Deliver(OnRawTrackerData, msg);
      return true;
    }
    case MID_GetSWVersion: {
      FMessageID = id;
      std::string version;
      if (DecodeSoftwareVersion(data, size, version)) Deliver(OnSoftwareVersion, version);
      return true;
    }
    case MID_Get50BPS: {
      FMessageID = id;
      T50BPSDataMsg msg;
      if (Decode50BPSData(data, size, msg)) Deliver(On50BPSData, msg);
      return true;
    }
    case MID_GetThrPut: {
      FMessageID = id;
      TCPUThroughtputMsg msg;
      if (DecodeCPUThroughtput(data, size, msg)) Deliver(OnCPUThroughtput, msg);
      return true;
    }
    case MID_GetError: {
      FMessageID = id;
      TErrorMsg msg;
      if (DecodeError(data, size, msg)) DeliverError(FormatErrorText(msg));
      return true;
    }
    case MID_GetVisList: {
      FMessageID = id;
      TVisibleListMsg msg;
      if (DecodeVisibleList(data, size, msg)) Deliver(OnVisibleList, msg);
      return true;
    }
    // The tables are filled whatever DisableMsg says; only the hand-over is suppressed, so a table
    // collected meanwhile comes with the next satellite-32 message after it is cleared.
    case MID_GetAlmanac:
      FMessageID = id;
      if (FSatelliteTables.AddAlmanac(data, size) == TTableUpdate::tuComplete)
        Deliver(OnAlmanacData, FSatelliteTables.Almanac());
      return true;
    case MID_GetEphemeris:
      FMessageID = id;
      if (FSatelliteTables.AddEphemeris(data, size) == TTableUpdate::tuComplete)
        Deliver(OnEphemeris, FSatelliteTables.Ephemeris());
      return true;
    case MID_GetTestMode: {
      FMessageID = id;
      TTestModeMsg msg;
      if (DecodeTestModeData(data, size, msg)) Deliver(OnTestModeData, msg);
      return true;
    }
    case MID_GetRawDGPS: {
      FMessageID = id;
      TRawDGPSMsg msg;
      if (DecodeRawDGPS(data, size, msg) && msg.Length > 0) Deliver(OnRawDGPS, msg.Data);
      return true;
    }
    // The receiver's go-ahead for commands is not a display event: it fires also while the other
    // events are disabled.
    case MID_GetOkToSend: {
      FMessageID = id;
      bool ok = false;
      if (DecodeCPUOnOff(data, size, ok) && OnCPUOnOff) OnCPUOnOff(this, ok);
      return true;
    }
    // Navigation parameters come in two forms told apart by their length; any other length is
    // neither and leaves everything as it was.
    case MID_GetNaviPara:
      if (size == kNavigationParamSize) {
        FMessageID = id;
        TNavigationParamMsg msg;
        if (DecodeNavigationParam(data, size, msg)) Deliver(OnNavigationParam, msg);
      } else if (size == kNavigationParam2Size) {
        FMessageID = id;
        TNavigationParam2Msg msg;
        if (DecodeNavigationParam2(data, size, msg)) Deliver(OnNavigationParam2, msg);
      }
      return true;
    case MID_GetTestMode3: {
      FMessageID = id;
      TTestModeData3Msg msg;
      if (DecodeTestModeData3(data, size, msg)) Deliver(OnTestModeData3, msg);
      return true;
    }
    // Messages that leave MessageID alone.
    case MID_GetCompactTracker: {
      TCompactTrackerMsg msg;
      if (DecodeCompactTracker(data, size, msg)) Deliver(OnCompactTracker, msg);
      return true;
    }
    case MID_DGPSStatus:
      return true;
    case MID_GetNL_MeasData: {
      TNL_MeasData msg;
      if (DecodeNL_MeasData(data, size, msg)) Deliver(OnNL_MeasData, msg);
      return true;
    }
    case MID_GetNL_DGPSData: {
      TNL_DGPSData msg;
      if (DecodeNL_DGPSData(data, size, msg)) Deliver(OnNL_DGPSData, msg);
      return true;
    }
    case MID_GetNL_SVStateData: {
      TNL_SVStateData msg;
      if (DecodeNL_SVStateData(data, size, msg)) Deliver(OnNL_SVStateData, msg);
      return true;
    }
    case MID_GetNL_InitData: {
      TNL_InitData msg;
      if (DecodeNL_InitData(data, size, msg)) Deliver(OnNL_InitData, msg);
      return true;
    }
    // Accepted and recorded, nothing to hand on.
    case MID_GetGeodeticNav:
    case MID_Message97:
      FMessageID = id;
      return true;
    case MID_GetSBASParameter: {
      FMessageID = id;
      TSBASParameterMsg msg;
      if (DecodeSBASParameter(data, size, msg)) Deliver(OnSBASParameter, msg);
      return true;
    }
    case MID_ZelkoriCmd: {
      FMessageID = id;
      TZelkoriCmd msg;
      if (!DecodeZelkoriCmd(data, size, msg)) return true;
      if (auto* sn = std::get_if<TSoftwareSN>(&msg)) Deliver(OnSoftwareSN, *sn);
      else if (auto* date = std::get_if<TDateOfTest>(&msg)) Deliver(OnDateOfTest, *date);
      else if (auto* env = std::get_if<TZelkoriEnvCmd>(&msg)) Deliver(OnZelkoriEnv, *env);
      return true;
    }
    default:
      return false;
  }
}
