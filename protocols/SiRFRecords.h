#pragma once
// Records of the receiver messages the desktop shows: navigation (2), tracker data (4), clock status
// (7), development text (255) and the command acknowledgements (11, 12), with their pure decoders.
// Records hold host-order values; they are filled field by field from the big-endian payload, so
// their in-memory layout is free. Arrays the receiver numbers from 1 (PRN 1..12, Channel 1..12,
// CNo 1..10) are 0-based here: PRN[0] is the receiver's PRN 1.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "protocols/SiRFPayload.h"

// Message IDs of both directions, by their names in the program.
enum TSiRFMessageID : uint8_t {
  MID_TrueNavigation = 1,
  MID_GetNavigation = 2,
  MID_GetTrueTracker = 3,
  MID_GetTracker = 4,
  MID_GetRawTracker = 5,
  MID_GetSWVersion = 6,
  MID_GetClockStatus = 7,
  MID_Get50BPS = 8,
  MID_GetThrPut = 9,
  MID_GetError = 10,
  MID_GetAck = 11,
  MID_GetNak = 12,
  MID_GetVisList = 13,
  MID_GetAlmanac = 14,
  MID_GetEphemeris = 15,
  MID_GetTestMode = 16,
  MID_GetRawDGPS = 17,
  MID_GetOkToSend = 18,
  MID_GetNaviPara = 19,
  MID_GetTestMode3 = 20,
  MID_GetCompactTracker = 23,
  MID_DGPSStatus = 27,
  MID_GetNL_MeasData = 28,
  MID_GetNL_DGPSData = 29,
  MID_GetNL_SVStateData = 30,
  MID_GetNL_InitData = 31,
  MID_GetGeodeticNav = 41,
  MID_GetSBASParameter = 50,
  MID_Message97 = 97,
  MID_SetNaviInit = 128,
  MID_SetNMEAMode = 129,
  MID_SetAlmanac = 130,
  MID_SetFormatDump = 131,
  MID_SetPollSWVersion = 132,
  MID_DGPSSourceControl = 133,
  MID_SetSerialPort = 134,
  MID_SetProtocol = 135,
  MID_SetNaviMode = 136,
  MID_SetDOPMode = 137,
  MID_SetDGPSMode = 138,
  MID_SetELEVMask = 139,
  MID_SetPowerMask = 140,
  MID_SetEditResi = 141,
  MID_SetSteadyStateDetector = 142,
  MID_SetStatNav = 143,
  MID_SetPollClockStatus = 144,
  MID_SetDGPSPort = 145,
  MID_SetPollAlmanac = 146,
  MID_SetPollEphemeris = 147,
  MID_SetFlashUpdate = 148,
  MID_SetEphemeris = 149,
  MID_SetOpMode = 150,
  MID_LowPower = 151,
  MID_SetPollNaviPara = 152,
  MID_ChangeUartChnl = 165,
  MID_SetMsgRate = 166,
  MID_LPAcqParams = 167,
  MID_ZelkoriCmd = 181,
  MID_ASCIIData = 255,
};

// Message 2: measured navigation data (41 payload bytes).
struct TNavigationMsg {
  uint8_t MID = 0;
  int32_t X = 0;  // ECEF position, metres
  int32_t Y = 0;
  int32_t Z = 0;
  int16_t VX = 0;  // ECEF velocity, 1/8 m/s
  int16_t VY = 0;
  int16_t VZ = 0;
  uint8_t Mode1 = 0;
  uint8_t HDOP = 0;   // 1/5
  uint8_t Mode2 = 0;  // bit 0x02: the fix is valid
  uint16_t GPSWeek = 0;
  uint32_t GPSTOW = 0;  // 1/100 s
  uint8_t SVCount = 0;
  std::array<uint8_t, 12> PRN{};  // satellites of the solution; slots beyond SVCount are 0

  bool operator==(const TNavigationMsg&) const = default;
};
constexpr uint8_t kNavigationFixValid = 0x02;

// One channel of message 4 (15 bytes).
struct TTrackerChannel {
  uint8_t SVID = 0;
  uint8_t Azimuth = 0;    // 3/2 degree
  uint8_t Elevation = 0;  // 1/2 degree
  uint16_t State = 0;
  std::array<uint8_t, 10> CNo{};  // dB-Hz

  bool operator==(const TTrackerChannel&) const = default;
};

// Message 4: measured tracker data (188 payload bytes), always twelve channels.
struct TTrackerDataMsg {
  uint8_t MID = 0;
  uint16_t GPSWeek = 0;
  uint32_t GPSTOW = 0;  // 1/100 s
  uint8_t Channels = 0;
  std::array<TTrackerChannel, 12> Channel{};

  bool operator==(const TTrackerDataMsg&) const = default;
};

// Message 7: clock status (20 payload bytes).
struct TClockStatusMsg {
  uint8_t MID = 0;
  uint16_t GPSWeek = 0;
  uint32_t GPSTOW = 0;  // 1/100 s
  uint8_t SVCount = 0;
  int32_t ClockDrift = 0;   // Hz
  uint32_t ClockBias = 0;   // ns
  uint32_t EstGPSTime = 0;  // ms

  bool operator==(const TClockStatusMsg&) const = default;
};

// Payload lengths of the layouts; a shorter payload is not decoded.
constexpr size_t kNavigationPayloadSize = 41;
constexpr size_t kTrackerDataPayloadSize = 188;
constexpr size_t kClockStatusPayloadSize = 20;

// Each decoder fills `out` and returns true, or returns false (leaving `out` alone) when the payload
// is shorter than the message's layout.
bool DecodeNavigationPayload(const SiRFPayload& payload, TNavigationMsg& out);
bool DecodeTrackerDataPayload(const SiRFPayload& payload, TTrackerDataMsg& out);
bool DecodeClockStatusPayload(const SiRFPayload& payload, TClockStatusMsg& out);

// Message 255: the text bytes after the ID up to the first 0 byte (or all), 8-bit as sent.
std::string DecodeDevelopmentPayload(const SiRFPayload& payload);

// Messages 11 and 12: the ID of the command acknowledged or refused, payload byte 1. Nothing when
// the payload holds no such byte.
std::optional<uint8_t> DecodeAcknowledgedID(const SiRFPayload& payload);
