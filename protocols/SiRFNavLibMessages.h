#pragma once
// The receiver's remaining reports: raw differential corrections (17), compact tracker data (23),
// the navigation-library messages (28 measurement, 29 differential, 30 satellite state,
// 31 initialisation), the SBAS parameters (50) and the maker's message (181) with its serial-number,
// date-of-test and environment sub-messages.
//
// Integer fields are converted to host order. Fields kept as byte arrays hold the bytes in the order
// received: these are the receiver's floating-point values, which the component hands on untouched.
// A payload shorter than its layout is not decoded. Arrays numbered from 1 by the receiver are held
// 0-based. The receiver gives the integer fields of these records no sign; they are kept unsigned.
#include <array>
#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

using TRaw4 = std::array<uint8_t, 4>;
using TRaw8 = std::array<uint8_t, 8>;

// Message 17, 3 + Length bytes. A Length of 0 is decoded but carries nothing to hand on.
struct TRawDGPSMsg {
  uint8_t MID = 0;
  uint16_t Length = 0;
  std::vector<uint8_t> Data;

  bool operator==(const TRawDGPSMsg&) const = default;
};

// Message 23. The payload has a 7-byte header (ID, week, time of week) and channels of 17 bytes
// from offset 7 on: satellite ID, three big-endian words (the third the state word), then ten
// single-byte carrier-to-noise readings. Channels is payload byte 7, as the receiver's record has it.
// Only channels whose 17 bytes are all in the payload are filled; the others stay zero.
struct TCompactTrackerChannel {
  uint8_t SVID = 0;
  std::array<uint16_t, 3> Values{};
  std::array<uint16_t, 10> CNo{};

  bool operator==(const TCompactTrackerChannel&) const = default;
};
struct TCompactTrackerMsg {
  uint8_t MID = 0;
  uint16_t GPSWeek = 0;
  uint32_t GPSTOW = 0;
  uint8_t Channels = 0;
  std::array<TCompactTrackerChannel, 12> Channel{};

  bool operator==(const TCompactTrackerMsg&) const = default;
};
constexpr size_t kCompactTrackerHeader = 7;
constexpr size_t kCompactTrackerChannelSize = 17;

// Message 28, 56 bytes.
struct TNL_MeasData {
  uint8_t MID = 0;
  uint8_t Channel = 0;
  uint32_t TimeTag = 0;
  uint8_t SVID = 0;
  TRaw8 GPSSoftwareTime{};
  TRaw8 Pseudorange{};
  TRaw4 CarrierFrequency{};
  TRaw8 CarrierPhase{};
  uint16_t TimeInTrack = 0;
  uint8_t SyncFlags = 0;
  std::array<uint8_t, 10> CNo{};
  uint16_t DeltaRangeInterval = 0;
  uint16_t MeanDeltaRangeTime = 0;
  uint16_t ExtrapolationTime = 0;
  uint8_t PhaseErrorCount = 0;
  uint8_t LowPowerCount = 0;

  bool operator==(const TNL_MeasData&) const = default;
};
constexpr size_t kNL_MeasDataSize = 56;

// Message 29, 26 bytes.
struct TNL_DGPSData {
  uint8_t MID = 0;
  uint16_t SVID = 0;
  uint16_t IOD = 0;
  uint8_t Source = 0;
  TRaw4 PRCorrection{};
  TRaw4 PRRateCorrection{};
  TRaw4 CorrectionAge{};
  TRaw8 Reserved{};

  bool operator==(const TNL_DGPSData&) const = default;
};
constexpr size_t kNL_DGPSDataSize = 26;

// Message 30, 83 bytes, copied unchanged.
struct TNL_SVStateData {
  uint8_t MID = 0;
  uint8_t SVID = 0;
  TRaw8 GPSTime{};
  TRaw8 PosX{}, PosY{}, PosZ{};
  TRaw8 VelX{}, VelY{}, VelZ{};
  TRaw8 ClockBias{};
  TRaw4 ClockDrift{};
  uint8_t EphemerisFlag = 0;
  TRaw4 Reserved1{}, Reserved2{};
  TRaw4 IonoDelay{};

  bool operator==(const TNL_SVStateData&) const = default;
};
constexpr size_t kNL_SVStateDataSize = 83;

// Message 31, 84 bytes: the 16-bit fields converted, all others as received.
struct TNL_InitData {
  uint8_t MID = 0;
  uint8_t Reserved1 = 0;
  uint8_t AltMode = 0;
  uint8_t AltSource = 0;
  TRaw4 Altitude{};
  uint8_t DegradedMode = 0;
  uint16_t DegradedTimeout = 0;
  uint16_t DRTimeout = 0;
  uint16_t Reserved2 = 0;
  uint8_t TrackSmoothMode = 0;
  uint8_t Reserved3 = 0;
  uint16_t Reserved4 = 0, Reserved5 = 0, Reserved6 = 0;
  uint8_t DGPSSelection = 0;
  uint16_t DGPSTimeout = 0;
  uint16_t ElevMask = 0;
  uint16_t Reserved7 = 0;
  uint8_t Reserved8 = 0;
  uint16_t Reserved9 = 0;
  uint8_t Reserved10 = 0;
  uint16_t Reserved11 = 0;
  uint8_t StaticNavMode = 0;
  uint16_t Reserved12 = 0;
  TRaw8 PosX{}, PosY{}, PosZ{};
  uint8_t PosInitSource = 0;
  TRaw8 GPSTime{};
  uint16_t GPSWeek = 0;
  uint8_t TimeInitSource = 0;
  TRaw8 Drift{};
  uint8_t DriftInitSource = 0;

  bool operator==(const TNL_InitData&) const = default;
};
constexpr size_t kNL_InitDataSize = 84;

// Message 50, 13 bytes, copied unchanged.
struct TSBASParameterMsg {
  uint8_t MID = 0;
  uint8_t SBASPRN = 0;
  uint8_t SBASMode = 0;
  uint8_t DGPSTimeout = 0;
  uint8_t FlagBits = 0;
  TRaw8 Spare{};

  bool operator==(const TSBASParameterMsg&) const = default;
};
constexpr size_t kSBASParameterSize = 13;

// Message 181: the maker's sub-messages, told apart by the big-endian sub-ID at payload offset 1.
struct TSoftwareSN {  // sub-ID 1500, 8 bytes
  uint8_t MID = 0;
  uint16_t SubID = 0;
  uint8_t SubByte = 0;
  uint32_t SerialNumber = 0;

  bool operator==(const TSoftwareSN&) const = default;
};
struct TDateOfTest {  // sub-ID 1501, 16 bytes
  uint8_t MID = 0;
  uint16_t SubID = 0;
  uint8_t SubByte = 0;
  std::array<uint16_t, 6> Values{};

  bool operator==(const TDateOfTest&) const = default;
};
struct TZelkoriEnvCmd {  // sub-IDs 1502 to 1599, 6 bytes
  uint8_t MID = 0;
  uint16_t SubID = 0;
  uint8_t SubByte = 0;
  uint16_t Value = 0;

  bool operator==(const TZelkoriEnvCmd&) const = default;
};
constexpr uint16_t kSoftwareSNSubID = 1500;
constexpr uint16_t kDateOfTestSubID = 1501;
constexpr uint16_t kZelkoriEnvFirstSubID = 1502;
constexpr uint16_t kZelkoriEnvLastSubID = 1599;

// Empty for a sub-ID that carries nothing the component hands on.
using TZelkoriCmd = std::variant<std::monostate, TSoftwareSN, TDateOfTest, TZelkoriEnvCmd>;

bool DecodeRawDGPS(const uint8_t* payload, size_t length, TRawDGPSMsg& msg);
// Needs the 8 header bytes (through the Channels byte).
bool DecodeCompactTracker(const uint8_t* payload, size_t length, TCompactTrackerMsg& msg);
bool DecodeNL_MeasData(const uint8_t* payload, size_t length, TNL_MeasData& msg);
bool DecodeNL_DGPSData(const uint8_t* payload, size_t length, TNL_DGPSData& msg);
bool DecodeNL_SVStateData(const uint8_t* payload, size_t length, TNL_SVStateData& msg);
bool DecodeNL_InitData(const uint8_t* payload, size_t length, TNL_InitData& msg);
bool DecodeSBASParameter(const uint8_t* payload, size_t length, TSBASParameterMsg& msg);
// Decoded when the sub-ID can be read and, for a known sub-ID, its record's bytes are all present;
// an unknown sub-ID decodes to the empty alternative.
bool DecodeZelkoriCmd(const uint8_t* payload, size_t length, TZelkoriCmd& msg);
