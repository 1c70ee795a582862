#pragma once
// Records of the SiRF commands the desktop sends (initialise 128, switch to NMEA 129, serial port
// 134, low power 151, low-power acquisition 167) and the builders of their big-endian payloads.
// The records hold host-order values; the command dialog fills them and the settings record keeps
// the last ones sent, so building a payload never changes the record. Arrays the receiver numbers
// from 1 are 0-based here (Params[0] is parameter word 1).
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Bits of the reset configuration byte of the initialise command.
enum : uint8_t {
  rcInitDataValid = 0x01,
  rcWarmStart = 0x02,
  rcColdStart = 0x04,
  rcFactory = 0x08,
  rcRawTrack = 0x10,
  rcDevelopData = 0x20,
};

// The user's reset choice, as the reset configuration value it stands for.
enum ResetMode : uint8_t {
  rmHot = 0x00,
  rmWarmNoInit = 0x02,
  rmWarmInit = 0x03,
  rmCold = 0x04,
  rmFactory = 0x08,
};

// Rate (0 to 255 seconds between messages; 0 switches the message off) and checksum flag of one of
// the ten NMEA messages, in this order: GGA, GLL, GSA, GSV, RMC, VTG, MSS, USER8, USER9, USER10.
struct NMEARateItem {
  uint8_t Rate = 0;
  uint8_t CheckSum = 0;
};
constexpr size_t kNMEARateItems = 10;

// Message 128, 25 payload bytes.
struct TNaviInitMsg {
  uint8_t MID = 0;
  int32_t X = 0;  // ECEF start position, metres
  int32_t Y = 0;
  int32_t Z = 0;
  int32_t ClockDrift = 0;  // Hz
  uint32_t GPSTOW = 0;     // 1/100 s
  uint16_t GPSWeek = 0;
  uint8_t Channels = 0;
  uint8_t ResetConfig = 0;  // rc... bits
};

// Message 129, 24 payload bytes.
struct TSwitchNMEAMsg {
  uint8_t MID = 0;
  uint8_t Mode = 0;
  std::array<NMEARateItem, kNMEARateItems> Rates{};
  uint16_t BaudRate = 0;
};

// Message 134, 9 payload bytes.
struct TSerialPortMsg {
  uint8_t MID = 0;
  uint32_t BaudRate = 0;
  uint8_t DataBits = 0;
  uint8_t StopBits = 0;
  uint8_t Parity = 0;
  uint8_t Reserved = 0;
};

// Message 151, 9 payload bytes.
struct TLowPowerMsg {
  uint8_t MID = 0;
  uint16_t PushToFix = 0;  // 0 off, 1 on
  uint16_t DutyCycle = 0;  // 1/10 %, 1000 = always on
  uint32_t OnTime = 0;     // ms
};

// Message 167, 25 payload bytes.
struct TLPAcqParamsMsg {
  uint8_t MID = 0;
  uint32_t MaxOffTime = 0;     // ms
  uint32_t MaxSearchTime = 0;  // ms
  std::array<uint32_t, 4> Params{};
};

// Payloads, big-endian, with the command's own ID at offset 0 whatever the record's MID holds.
std::vector<uint8_t> NaviInitPayload(const TNaviInitMsg& msg);
std::vector<uint8_t> SwitchNMEAPayload(const TSwitchNMEAMsg& msg);
std::vector<uint8_t> SerialPortPayload(const TSerialPortMsg& msg);
std::vector<uint8_t> LowPowerPayload(const TLowPowerMsg& msg);
std::vector<uint8_t> LPAcqParamsPayload(const TLPAcqParamsMsg& msg);
