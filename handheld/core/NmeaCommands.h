#pragma once
// The receiver's NMEA-input sentences $PSRF100 to $PSRF105 as the handheld program sends them:
// plain decimal fields, the checksum in lower-case digits, CR LF. Each builder returns its own text,
// so commands built on the user-interface thread share nothing with the reader thread.
#include <cstdint>
#include <string>

namespace handheld {

struct PSRF100Data {  // set serial port and protocol
  uint8_t Protocol = 0;  // 0 SiRF binary, 1 NMEA
  int32_t BaudRate = 0;
  uint8_t DataBits = 0;
  uint8_t StopBits = 0;
  uint8_t Parity = 0;
};

struct PSRF101Data {  // initialise (reset) the receiver
  int32_t X = 0;  // earth-centred start position, metres
  int32_t Y = 0;
  int32_t Z = 0;
  int32_t ClockDrift = 0;  // Hz
  int32_t GPSTOW = 0;      // seconds
  int32_t GPSWeek = 0;
  uint8_t Channels = 0;
  uint8_t ResetConfig = 0;
};

struct PSRF102Data {  // set the differential port
  int32_t BaudRate = 0;
  uint8_t DataBits = 0;
  uint8_t StopBits = 0;
  uint8_t Parity = 0;
};

struct PSRF103Data {  // query or set the rate of one NMEA message
  uint8_t Msg = 0;   // 0 GGA ... 9 USER10
  uint8_t Mode = 0;  // 0 set rate, 1 query
  uint8_t Rate = 0;  // seconds between messages, 0 off
  uint8_t CheckSum = 0;
};

struct PSRF104Data {  // initialise from latitude and longitude
  int32_t Latitude = 0;
  int32_t Longitude = 0;
  int32_t Altitude = 0;
  int32_t ClockOffset = 0;
  int32_t GPSTOW = 0;
  int32_t GPSWeek = 0;
  uint8_t Channels = 0;
  uint8_t ResetConfig = 0;
};

std::string BuildPSRF100(const PSRF100Data& d);
std::string BuildPSRF101(const PSRF101Data& d);
std::string BuildPSRF102(const PSRF102Data& d);
std::string BuildPSRF103(const PSRF103Data& d);
std::string BuildPSRF104(const PSRF104Data& d);
std::string BuildPSRF105(uint8_t value);  // development data on (1) or off (0)

// `text` runs from "$" to the closing "*": appends the XOR of the characters between them as two
// lower-case hexadecimal digits, then CR LF.
void AppendChecksum(std::string& text);

}  // namespace handheld
