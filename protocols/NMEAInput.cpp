/*
 * Builds the three SiRF input commands: each formats the address and its fields into a
 * comma-separated body and passes it to NMEASentence for framing.
 */
#include "protocols/NMEAInput.h"

#include "platform/Format.h"
#include "protocols/NMEAChecksum.h"

std::string BuildPSRF100(const TPSRF100Data& Data) {
  return NMEASentence(Format("%s,%d,%d,%d,%d,%d", {"PSRF100", Data.Protocol, Data.BaudRate,
                                                     Data.DataBits, Data.StopBits, Data.Parity}));
}

std::string BuildPSRF101(const TPSRF101Data& Data) {
  // Only the low four bits are compared, so a reset value of 0x13 also sends the full data.
  if ((Data.ResetConfig & 0x0F) == 3)
    return NMEASentence(Format("%s,%d,%d,%d,%d,%d,%d,%d,%d",
                               {"PSRF101", Data.X, Data.Y, Data.Z, Data.ClockDrift, Data.GPSTOW,
                                Data.GPSWeek, Data.Channels, Data.ResetConfig}));
  return NMEASentence(
      Format("%s,0,0,0,0,0,0,%d,%d", {"PSRF101", Data.Channels, Data.ResetConfig}));
}

std::string BuildPSRF103(const TPSRF103Data& Data) {
  // %2.2d pads each field to two digits, so a rate of 5 goes out as 05.
  return NMEASentence(Format("%s,%2.2d,%2.2d,%2.2d,%2.2d",
                             {"PSRF103", Data.Msg, Data.Mode, Data.Rate, Data.CheckSum}));
}
