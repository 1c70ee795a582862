#pragma once
// The SiRF NMEA-input sentences the desktop sends to a receiver in NMEA mode, built as they go on
// the line: "$", the body, "*", two upper-case checksum digits, CR LF.
#include <cstdint>
#include <string>

// $PSRF100: the receiver's main serial port. Protocol 0 switches to SiRF binary, 1 keeps NMEA.
struct TPSRF100Data {
  uint8_t Protocol = 0;
  int32_t BaudRate = 0;
  uint8_t DataBits = 0;
  uint8_t StopBits = 0;
  uint8_t Parity = 0;  // 0 none
};

// $PSRF101: initialise or reset the receiver.
struct TPSRF101Data {
  int32_t X = 0;  // approximate position, earth-centred, metres
  int32_t Y = 0;
  int32_t Z = 0;
  int32_t ClockDrift = 0;  // Hz
  int32_t GPSTOW = 0;
  int32_t GPSWeek = 0;
  uint8_t Channels = 0;
  uint8_t ResetConfig = 0;  // rcInitDataValid, rcWarmStart, ... bits
};

// $PSRF103: the rate of one NMEA message.
struct TPSRF103Data {
  uint8_t Msg = 0;       // 0 GGA ... 9 USER10
  uint8_t Mode = 0;      // 0 sets the rate
  uint8_t Rate = 0;      // seconds; 0 switches the message off
  uint8_t CheckSum = 0;  // 1 sends the message with a checksum
};

std::string BuildPSRF100(const TPSRF100Data& Data);

// Position, clock drift, time of week and week go out only for a warm start with initialisation
// data (low four reset bits 0011); every other reset sends zeros in their place.
std::string BuildPSRF101(const TPSRF101Data& Data);

// Every field with at least two digits ("02,00,05,01").
std::string BuildPSRF103(const TPSRF103Data& Data);
