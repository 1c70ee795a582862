/*
 * Builds the $PSRF command sentences. Each builder passes its address and fields in wire order to
 * Sentence, which joins them with commas and closes with "*"; AppendChecksum then adds the XOR
 * checksum and CR LF.
 */
#include "handheld/core/NmeaCommands.h"

#include <charconv>
#include <initializer_list>

#include "platform/WireChecksums.h"

namespace handheld {

namespace {

// Address, then each value as a plain decimal number after a comma, then "*" and the checksum.
// std::to_chars writes no locale's digits or separators.
std::string Sentence(const char* address, std::initializer_list<int64_t> values) {
  std::string text = address;
  for (int64_t v : values) {
    char digits[24];
    // 24 bytes hold any int64_t in decimal (at most 20 characters with the sign), so to_chars
    // cannot run out of room here.
    auto res = std::to_chars(digits, digits + sizeof digits, v);
    text += ',';
    text.append(digits, res.ptr);
  }
  text += '*';
  AppendChecksum(text);
  return text;
}

}  // namespace

void AppendChecksum(std::string& text) {
  // This drops the leading "$" and the closing "*": "$PSRF105,1*" checksums "PSRF105,1".
  const std::string_view body = text.size() >= 2 ? std::string_view(text).substr(1, text.size() - 2) : "";
  const uint8_t x = NMEAChecksum(body);
  static constexpr char kHex[] = "0123456789abcdef";
  // High nibble first: a checksum of 0x3A appends "3a".
  text += kHex[(x >> 4) & 0xF];
  text += kHex[x & 0xF];
  text += "\r\n";
}

std::string BuildPSRF100(const PSRF100Data& d) {
  return Sentence("$PSRF100", {d.Protocol, d.BaudRate, d.DataBits, d.StopBits, d.Parity});
}

std::string BuildPSRF101(const PSRF101Data& d) {
  return Sentence("$PSRF101",
                  {d.X, d.Y, d.Z, d.ClockDrift, d.GPSTOW, d.GPSWeek, d.Channels, d.ResetConfig});
}

std::string BuildPSRF102(const PSRF102Data& d) {
  return Sentence("$PSRF102", {d.BaudRate, d.DataBits, d.StopBits, d.Parity});
}

std::string BuildPSRF103(const PSRF103Data& d) {
  return Sentence("$PSRF103", {d.Msg, d.Mode, d.Rate, d.CheckSum});
}

std::string BuildPSRF104(const PSRF104Data& d) {
  return Sentence("$PSRF104", {d.Latitude, d.Longitude, d.Altitude, d.ClockOffset, d.GPSTOW, d.GPSWeek,
                               d.Channels, d.ResetConfig});
}

// The uint8_t widens to int64_t, so 1 is written as the digit "1".
std::string BuildPSRF105(uint8_t value) { return Sentence("$PSRF105", {value}); }

}  // namespace handheld
