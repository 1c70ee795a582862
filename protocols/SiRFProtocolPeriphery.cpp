// Routing of the status, diagnostic, almanac, ephemeris, navigation-parameter, navigation-library,
// SBAS and maker messages. Every ID here is a known message: none of them may fall through to the
// unknown-message text.
#include "protocols/SiRFProtocol.h"

bool TSiRFProtocol::DecodePeripheryMessage(const SiRFPayload& Payload) {
  const uint8_t id = Payload.U8(0);
  switch (id) {
    // Decoders that record their message ID.
    case MID_GetRawTracker:
    case MID_GetSWVersion:
    case MID_Get50BPS:
    case MID_GetThrPut:
    case MID_GetError:
    case MID_GetVisList:
    case MID_GetAlmanac:
    case MID_GetEphemeris:
    case MID_GetTestMode:
    case MID_GetRawDGPS:
    case MID_GetOkToSend:
    case MID_GetTestMode3:
    case MID_GetGeodeticNav:
    case MID_GetSBASParameter:
    case MID_Message97:
    case MID_ZelkoriCmd:
      FMessageID = id;
      return true;
    // Navigation parameters come in two forms told apart by their length; any other length is
    // neither and leaves everything as it was.
    case MID_GetNaviPara:
      if (Payload.size() == 24 || Payload.size() == 65) FMessageID = id;
      return true;
    // Decoders that leave MessageID alone.
    case MID_GetCompactTracker:
    case MID_DGPSStatus:
    case MID_GetNL_MeasData:
    case MID_GetNL_DGPSData:
    case MID_GetNL_SVStateData:
    case MID_GetNL_InitData:
      return true;
    default:
      return false;
  }
}
