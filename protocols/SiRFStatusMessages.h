#pragma once
// The receiver's status and diagnostic messages: raw tracker data (5), software version (6),
// 50-BPS navigation data (8), CPU throughput (9), error reports (10), visible list (13), test-mode
// data (16, 20) and OK-to-send (18).
//
// Each decoder reads one message payload (message ID at offset 0, integers big-endian on the wire)
// into a record in host order and returns whether the message was decoded. A payload shorter than
// its message's layout, or whose count claims more entries than it holds, is not decoded: the
// receiver always sends full layouts, so a short one is damage and decoding it would invent values.
// Arrays that the receiver numbers from 1 are held 0-based (`CNo[0]` is reading 1).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Message 5, 51 bytes.
struct TRawTrackerDataMsg {
  uint8_t MID = 0;
  int32_t Channel = 0;
  int16_t SVID = 0;
  int16_t State = 0;
  int32_t BitNumber = 0;
  int16_t MillisecondNumber = 0;
  int16_t ChipNumber = 0;
  int32_t CodePhase = 0;
  int32_t CarrierDoppler = 0;
  int32_t MeasureTimetag = 0;
  int32_t DeltaCarrierPhase = 0;
  int16_t SearchCount = 0;
  std::array<uint8_t, 10> CNo{};
  uint8_t PowerBadCount = 0;
  uint8_t PhaseBadCount = 0;
  uint16_t DeltaCarInterval = 0;
  uint16_t CorrelationInterval = 0;

  bool operator==(const TRawTrackerDataMsg&) const = default;
};
constexpr size_t kRawTrackerDataSize = 51;

// Message 8, 43 bytes, copied unchanged: each navigation word keeps its four bytes as received,
// most significant first.
struct T50BPSDataMsg {
  uint8_t MID = 0;
  uint8_t Channel = 0;
  uint8_t SVID = 0;
  std::array<std::array<uint8_t, 4>, 10> Words{};

  bool operator==(const T50BPSDataMsg&) const = default;
};
constexpr size_t k50BPSDataSize = 43;

// Message 9, 9 bytes. The first three in units of 1/186 ms, NavComplete in ms.
struct TCPUThroughtputMsg {
  uint8_t MID = 0;
  uint16_t SegStatMax = 0;
  uint16_t Latency = 0;
  uint16_t AveTrkTime = 0;
  uint16_t NavComplete = 0;

  bool operator==(const TCPUThroughtputMsg&) const = default;
};
constexpr size_t kCPUThroughtputSize = 9;

// Message 10, 5 + 4 * Count bytes. The parameters are the argument list of the error's text.
struct TErrorMsg {
  uint8_t MID = 0;
  uint16_t ErrorID = 0;
  uint16_t Count = 0;
  std::vector<int32_t> Params;

  bool operator==(const TErrorMsg&) const = default;
};

// Message 13, 2 + 5 * Count bytes.
struct TVisibleListItem {
  uint8_t SVID = 0;
  uint16_t Azimuth = 0;
  uint16_t Elevation = 0;

  bool operator==(const TVisibleListItem&) const = default;
};
struct TVisibleListMsg {
  uint8_t MID = 0;
  uint8_t Count = 0;
  std::vector<TVisibleListItem> Items;

  bool operator==(const TVisibleListMsg&) const = default;
};

// Messages 16 (17 bytes) and 20 (9 bytes). The component only reorders the values; nothing gives
// them a sign, so they are kept as unsigned 16-bit patterns.
struct TTestModeMsg {
  uint8_t MID = 0;
  std::array<uint16_t, 8> Values{};

  bool operator==(const TTestModeMsg&) const = default;
};
constexpr size_t kTestModeSize = 17;
struct TTestModeData3Msg {
  uint8_t MID = 0;
  std::array<uint16_t, 4> Values{};

  bool operator==(const TTestModeData3Msg&) const = default;
};
constexpr size_t kTestModeData3Size = 9;

bool DecodeRawTrackerData(const uint8_t* payload, size_t length, TRawTrackerDataMsg& msg);
// The version text of bytes 1 to 20, up to the first byte 0; needs 21 bytes.
bool DecodeSoftwareVersion(const uint8_t* payload, size_t length, std::string& version);
bool Decode50BPSData(const uint8_t* payload, size_t length, T50BPSDataMsg& msg);
bool DecodeCPUThroughtput(const uint8_t* payload, size_t length, TCPUThroughtputMsg& msg);
bool DecodeError(const uint8_t* payload, size_t length, TErrorMsg& msg);
bool DecodeVisibleList(const uint8_t* payload, size_t length, TVisibleListMsg& msg);
bool DecodeTestModeData(const uint8_t* payload, size_t length, TTestModeMsg& msg);
bool DecodeTestModeData3(const uint8_t* payload, size_t length, TTestModeData3Msg& msg);
// The OK-to-send flag of message 18: any byte other than 0 means OK.
bool DecodeCPUOnOff(const uint8_t* payload, size_t length, bool& okToSend);

// The receiver's text for an error ID, with its placeholders; IDs without a text of their own get
// "Unknown format: %x %x %x %x %x %x".
std::string ErrorText(uint16_t errorID);

// The error's text with its parameters filled in, in order: %d signed, %u unsigned, %x upper-case
// hexadecimal of the 32-bit value; a width pads with spaces. Parameters beyond the last placeholder
// are ignored; a placeholder left without a parameter stays in the text as it stands, so a report
// that carries too few parameters still reaches the user.
std::string FormatErrorText(const TErrorMsg& msg);
