#pragma once
// The receiver's stored data: almanac (message 14) and ephemeris (15), one satellite per message,
// and the navigation parameters (19) in their 24-byte and 65-byte forms.
//
// The receiver answers a poll with one message per satellite and has no "end of table" message, so
// the tables are collected over 32 satellites and a whole table is handed on each time satellite 32
// arrives. If that one message is lost, no table comes for that poll; the next satellite-32 message
// delivers everything kept so far.
#include <array>
#include <cstddef>
#include <cstdint>

constexpr size_t kSiRFSatellites = 32;

// Entry of one satellite: SVID is its number once filled, 0 before; 14 signed words.
struct TAlmanacEntry {
  uint8_t SVID = 0;
  std::array<int16_t, 14> Data{};

  bool operator==(const TAlmanacEntry&) const = default;
};

// The almanac table; MID is 14 once any almanac message has arrived. SV[n - 1] is satellite n.
struct TAlmanacDataMsg {
  uint8_t MID = 0;
  std::array<TAlmanacEntry, kSiRFSatellites> SV{};

  bool operator==(const TAlmanacDataMsg&) const = default;
};

// The ephemeris table; MID is 15 once any ephemeris message has arrived. SV[n - 1] holds the 45
// unsigned words of satellite n (an entry carries no satellite number of its own).
struct TEphemerisMsg {
  uint8_t MID = 0;
  std::array<std::array<uint16_t, 45>, kSiRFSatellites> SV{};

  bool operator==(const TEphemerisMsg&) const = default;
};

constexpr size_t kAlmanacPayloadSize = 30;
constexpr size_t kEphemerisPayloadSize = 92;

// What one almanac or ephemeris message did to its table.
enum class TTableUpdate {
  tuNotDecoded,  // payload shorter than the layout: nothing changed
  tuIgnored,     // satellite number 0 or above 32: only the table's MID was set
  tuStored,      // the satellite's entry was overwritten
  tuComplete,    // the entry of satellite 32 was stored: hand on the whole table now
};

// Both tables, all zero at creation and never cleared: an entry keeps the last words received for
// its satellite, across polls, closed ports and suppressed events.
class TAlmanacEphemerisTables {
 public:
  TTableUpdate AddAlmanac(const uint8_t* payload, size_t length);
  TTableUpdate AddEphemeris(const uint8_t* payload, size_t length);

  const TAlmanacDataMsg& Almanac() const { return almanac_; }
  const TEphemerisMsg& Ephemeris() const { return ephemeris_; }

 private:
  TAlmanacDataMsg almanac_;
  TEphemerisMsg ephemeris_;
};

// Message 19, 24-byte form.
struct TNavigationParamMsg {
  uint8_t MID = 0;
  uint8_t AltConstraint = 0;
  uint8_t AltMode = 0;
  uint8_t AltSource = 0;
  uint16_t Altitude = 0;
  uint8_t DegradedMode = 0;
  uint8_t DegradedTimeout = 0;
  uint8_t DRTimeout = 0;
  uint8_t TrackSmoothMode = 0;
  uint8_t DOPMaskMode = 0;
  uint8_t DGPSMode = 0;
  uint8_t DGPSTimeout = 0;
  uint16_t ElevMask = 0;  // 0.1 degree
  uint8_t PowerMask = 0;
  uint16_t EditResidualThreshold = 0;
  uint8_t SteadyDetectThreshold = 0;
  uint8_t StaticNavThreshold = 0;
  uint8_t LPState = 0;
  uint8_t LPDutyCycle = 0;
  uint16_t LPOnTime = 0;

  bool operator==(const TNavigationParamMsg&) const = default;
};
constexpr size_t kNavigationParamSize = 24;

// Message 19, 65-byte form. The low-power duty cycle is OnTime * 100 / Interval percent.
struct TNavigationParam2Msg {
  uint8_t MID = 0;
  int32_t Reserved1 = 0;
  uint8_t AltMode = 0;
  uint8_t AltSource = 0;
  uint16_t Altitude = 0;
  uint8_t DegradedMode = 0;
  uint8_t DegradedTimeout = 0;
  uint8_t DRTimeout = 0;
  uint8_t TrackSmoothMode = 0;
  uint8_t StaticNav = 0;
  uint8_t ThreeSVLSQ = 0;
  int32_t Reserved2 = 0;
  uint8_t DOPMaskMode = 0;
  int16_t ElevMask = 0;  // 0.1 degree
  uint8_t PowerMask = 0;
  int32_t Reserved3 = 0;
  uint8_t DGPSSource = 0;
  uint8_t DGPSMode = 0;
  uint8_t DGPSTimeout = 0;
  int32_t Reserved4 = 0;
  uint8_t PushToFix = 0;
  int32_t OnTime = 0;
  int32_t Interval = 0;
  uint8_t UserTasks = 0;
  int32_t UserTaskPeriod = 0;
  uint8_t TricklePower = 0;
  int32_t MaxAcqTime = 0;
  int32_t MaxOffTime = 0;
  int32_t Reserved5 = 0;
  int32_t Reserved6 = 0;

  bool operator==(const TNavigationParam2Msg&) const = default;
};
constexpr size_t kNavigationParam2Size = 65;

// The component picks the form by the exact payload length (24 or 65); each decoder refuses a
// payload shorter than its layout.
bool DecodeNavigationParam(const uint8_t* payload, size_t length, TNavigationParamMsg& msg);
bool DecodeNavigationParam2(const uint8_t* payload, size_t length, TNavigationParam2Msg& msg);
