#pragma once
// The SiRF binary command frames the handheld program sends. Each builder takes the message's
// fields as plain values and returns the complete frame: A0 A2, the payload length, the payload with
// its multi-byte fields big-endian, the 15-bit checksum and B0 B3. Nothing is shared between builds,
// and a frame cannot be byte-swapped twice.
#include <array>
#include <cstddef>
#include <cstdint>

namespace handheld {

struct NaviInitCommand {  // message 128
  int32_t x = 0;  // earth-centred start position, metres
  int32_t y = 0;
  int32_t z = 0;
  int32_t clockDrift = 0;      // Hz
  uint32_t towSeconds = 0;     // whole seconds; the frame carries hundredths (wrapping at 32 bits)
  uint16_t gpsWeek = 0;
  uint8_t channels = 0;
  uint8_t resetConfig = 0;
};

struct NMEARate {
  uint8_t rate = 0;      // seconds between messages, 0 off
  uint8_t checksum = 0;  // 1 with checksum
};

struct NMEAModeCommand {  // message 129
  uint8_t mode = 0;
  std::array<NMEARate, 10> rates = {};  // GGA, GLL, GSA, GSV, RMC, VTG, MSS, USER8, USER9, USER10
  uint16_t baudRate = 0;
};

struct SerialPortCommand {  // messages 134 (main port) and 145 (differential port)
  uint32_t baudRate = 0;
  uint8_t dataBits = 0;
  uint8_t stopBits = 0;
  uint8_t parity = 0;
  uint8_t reserved = 0;
};

struct NaviModeCommand {  // message 136
  uint8_t mode3D = 0;
  uint8_t altitudeConstraint = 0;
  uint8_t degradedMode = 0;
  uint8_t reserved = 0;
  uint8_t deadReckoning = 0;
  int16_t altitude = 0;  // metres
  uint8_t altitudeHoldMode = 0;
  uint8_t altitudeSource = 0;
  uint8_t coastTimeout = 0;
  uint8_t degradedTimeout = 0;
  uint8_t deadReckoningTimeout = 0;
  uint8_t trackSmoothing = 0;
};

struct DOPModeCommand {  // message 137
  uint8_t mode = 0;
  uint8_t gdop = 0;
  uint8_t pdop = 0;
  uint8_t hdop = 0;
};

struct LowPowerCommand {  // message 151
  uint16_t pushToFix = 0;  // 0 off, 1 on
  uint16_t dutyCycle = 0;  // tenths of a percent
  uint32_t onTime = 0;     // milliseconds
};

using SirfFrame10 = std::array<uint8_t, 10>;
using SirfFrame11 = std::array<uint8_t, 11>;
using SirfFrame13 = std::array<uint8_t, 13>;
using SirfFrame17 = std::array<uint8_t, 17>;

std::array<uint8_t, 33> BuildSetNaviInit(const NaviInitCommand& c);
std::array<uint8_t, 32> BuildSetNMEAMode(const NMEAModeCommand& c);
SirfFrame10 BuildSetPollSWVersion(uint8_t control = 0);
SirfFrame17 BuildSetSerialPort(const SerialPortCommand& c);
std::array<uint8_t, 22> BuildSetNaviMode(const NaviModeCommand& c);
SirfFrame13 BuildSetDOPMode(const DOPModeCommand& c);
SirfFrame11 BuildSetDGPSMode(uint8_t mode, uint8_t timeout);
SirfFrame13 BuildSetELEVMask(int16_t trackingMask, int16_t navigationMask);  // tenths of a degree
SirfFrame11 BuildSetPowerMask(uint8_t trackingMask, uint8_t navigationMask);  // dB-Hz
SirfFrame11 BuildSetEditResi(uint16_t residual);
SirfFrame10 BuildSetSteadyStateDetector(uint8_t threshold);
SirfFrame10 BuildSetStatNav(uint8_t staticNavigation);
SirfFrame10 BuildSetPollClockStatus(uint8_t control = 0);
SirfFrame17 BuildSetDGPSPort(const SerialPortCommand& c);
SirfFrame17 BuildLowPower(const LowPowerCommand& c);
SirfFrame10 BuildSetPollNaviPara(uint8_t reserved = 0);
SirfFrame10 BuildLPAcqParams(uint8_t value = 0);

uint32_t SwapBytes32(uint32_t value);
uint16_t SwapBytes16(uint32_t value);  // the low 16 bits with their two bytes exchanged

}  // namespace handheld
