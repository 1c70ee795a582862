/*
 * Converts the settings record to and from its fixed 180-byte form and keeps it in a file.
 * EncodeSettings writes each field at its offset, integers through PutInt32 and texts through
 * ToUtf16 and PutText. DecodeSettings reads the fields back with GetInt32, GetText and ToUtf8, and
 * takes a field only when the buffer holds it whole and its value passes its check. ReadDataFile
 * hands the file's bytes to DecodeSettings, or returns the defaults when it cannot read them.
 * WriteDataFile encodes the record and replaces the file with it.
 */
#include "handheld/core/DataFile.h"

#include <cstring>

#include "handheld/core/PortText.h"
#include "handheld/core/ProtocolState.h"
#include "platform/FileOwner.h"
#include "platform/RegularFile.h"

namespace handheld {
namespace {

// Each field begins where the one before ends: the port's 32 units take 64 bytes from 4, so the
// baud starts at 68, and the NMEA baud's 4 bytes from 176 end the record at 180.
constexpr size_t kProtocolAt = 0;
constexpr size_t kPortAt = 4;
constexpr size_t kPortUnits = 32;
constexpr size_t kBaudAt = 68;
constexpr size_t kRatesAt = 72;
constexpr size_t kRateUnits = 5;
constexpr size_t kSirfBaudAt = 172;
constexpr size_t kNmeaBaudAt = 176;

constexpr const char* kDefaultPort = "Serial   COM1:";
constexpr int32_t kDefaultBaud = 9600;
constexpr int32_t kDefaultSirfBaud = 38400;
constexpr int32_t kDefaultNmeaBaud = 9600;

// Stores the low byte first whatever the host's byte order; a negative value goes through its
// unsigned bits, so -1 writes four 0xFF bytes.
void PutInt32(uint8_t* at, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
  at[2] = static_cast<uint8_t>(v >> 16);
  at[3] = static_cast<uint8_t>(v >> 24);
}

int32_t GetInt32(const uint8_t* at) {
  return static_cast<int32_t>(static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                              static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24);
}

// Writes at most units-1 characters and zero-fills the rest of the field.
void PutText(uint8_t* at, size_t units, std::string_view utf8) {
  std::u16string text = ToUtf16(utf8);
  // The limit counts UTF-16 units, not characters, and stops at units-1 so at least one zero unit
  // stays as the terminator: a 32-unit port field holds 31.
  if (text.size() > units - 1) text.resize(units - 1);
  std::memset(at, 0, units * 2);
  for (size_t i = 0; i < text.size(); ++i) {
    at[2 * i] = static_cast<uint8_t>(text[i]);
    at[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
  }
}

// The text up to its terminator; without one within the field, its first maxChars units.
std::string GetText(const uint8_t* at, size_t units, size_t maxChars) {
  std::u16string text;
  // Stops at the first zero unit, at the field's end, or after maxChars units, whichever comes
  // first; a rate reads at most 4 of its 5 units.
  for (size_t i = 0; i < units && text.size() < maxChars; ++i) {
    const char16_t unit = static_cast<char16_t>(at[2 * i] | at[2 * i + 1] << 8);
    if (unit == 0) break;
    text.push_back(unit);
  }
  return ToUtf8(text);
}

// With a 100-byte buffer the third rate at 92 needs 102 bytes, so this is false for it and for
// every later field, which keep their defaults.
bool Holds(size_t size, size_t offset, size_t length) { return size >= offset + length; }

int32_t ValidBaud(int32_t value, int32_t fallback) { return IsTableBaud(value) ? value : fallback; }

}  // namespace

const std::array<std::string, 10>& DefaultMsgRates() {
  static const std::array<std::string, 10> rates = {"1", "0", "5", "5", "1", "1", "0", "0", "0", "0"};
  return rates;
}

SettingsRecord DefaultSettings() {
  SettingsRecord r;
  r.Protocol = psAutoScan;
  r.Port = kDefaultPort;
  r.BaudRate = kDefaultBaud;
  r.MsgRates = DefaultMsgRates();
  r.SirfBaudRate = kDefaultSirfBaud;
  r.NmeaBaudRate = kDefaultNmeaBaud;
  return r;
}

bool IsRateText(std::string_view text) {
  // At most 4 digits keeps the value below 10000, so the int cannot overflow; leading zeros pass,
  // so "0255" is accepted while "256" and "" are not.
  if (text.empty() || text.size() > kRateTextMax) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value <= 255;
}

std::array<uint8_t, kSettingsRecordSize> EncodeSettings(const SettingsRecord& r) {
  std::array<uint8_t, kSettingsRecordSize> out{};
  PutInt32(&out[kProtocolAt], r.Protocol);
  PutText(&out[kPortAt], kPortUnits, r.Port);
  PutInt32(&out[kBaudAt], r.BaudRate);
  for (size_t k = 0; k < r.MsgRates.size(); ++k) {
    // Each rate field is 5 units (10 bytes) wide, so rate k starts at 72 + 10k, e.g. RMC (k=4) at
    // 112.
    PutText(&out[kRatesAt + k * kRateUnits * 2], kRateUnits, r.MsgRates[k]);
  }
  PutInt32(&out[kSirfBaudAt], r.SirfBaudRate);
  PutInt32(&out[kNmeaBaudAt], r.NmeaBaudRate);
  return out;
}

SettingsRecord DecodeSettings(const uint8_t* bytes, size_t size) {
  SettingsRecord r = DefaultSettings();
  if (Holds(size, kProtocolAt, 4)) {
    const int32_t protocol = GetInt32(bytes + kProtocolAt);
    if (IsProtocolState(protocol)) r.Protocol = protocol;
  }
  if (Holds(size, kPortAt, kPortUnits * 2)) {
    std::string port = GetText(bytes + kPortAt, kPortUnits, kPortTextMax);
    // A text that names no device could never be opened; keep the default port instead.
    if (!DevicePathOf(DeviceNameOf(port)).empty()) r.Port = std::move(port);
  }
  if (Holds(size, kBaudAt, 4)) r.BaudRate = ValidBaud(GetInt32(bytes + kBaudAt), kDefaultBaud);
  for (size_t k = 0; k < r.MsgRates.size(); ++k) {
    const size_t at = kRatesAt + k * kRateUnits * 2;
    // The rates lie in order, so the first one the buffer does not hold means none after it is
    // held either.
    if (!Holds(size, at, kRateUnits * 2)) break;
    std::string rate = GetText(bytes + at, kRateUnits, kRateTextMax);
    if (IsRateText(rate)) r.MsgRates[k] = std::move(rate);
  }
  if (Holds(size, kSirfBaudAt, 4)) r.SirfBaudRate = ValidBaud(GetInt32(bytes + kSirfBaudAt), kDefaultSirfBaud);
  if (Holds(size, kNmeaBaudAt, 4)) r.NmeaBaudRate = ValidBaud(GetInt32(bytes + kNmeaBaudAt), kDefaultNmeaBaud);
  return r;
}

DataFileRead ReadDataFile(const std::string& path) {
  DataFileRead result;
  // Bytes after the record are not read: a longer file is rewritten at its proper size.
  const RegularFileRead read = ReadRegularFile(path, kSettingsRecordSize);
  result.existed = read.exists;
  // On a read error the defaults stand; the error text is set only when the file existed, so a
  // missing file is not reported as a failure.
  if (read.error != 0) {
    result.record = DefaultSettings();
    if (read.exists) result.error = "Cannot read " + path + ": " + read.reason;
    return result;
  }
  result.record = DecodeSettings(reinterpret_cast<const uint8_t*>(read.bytes.data()), read.bytes.size());
  result.otherOwner = OtherOwnerReason(read.owner);
  return result;
}

bool WriteDataFile(const std::string& path, const SettingsRecord& record, std::string& error) {
  const auto bytes = EncodeSettings(record);
  const RegularFileWrite written =
      ReplaceRegularFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!written.ok()) error = "Cannot write " + path + ": " + written.reason;
  return written.ok();
}

std::u16string ToUtf16(std::string_view s) {
  std::u16string out;
  // Decodes one sequence per step; a lead byte whose sequence would run past the end, or that
  // starts no known length, yields U+FFFD and advances one byte. For example C3 A9 gives
  // (0x03<<6)|0x29 = 0xE9.
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 6 && i + 1 < s.size()) {
      cp = (c & 0x1F) << 6 | (s[i + 1] & 0x3F);
      len = 2;
    } else if ((c >> 4) == 14 && i + 2 < s.size()) {
      cp = (c & 0x0F) << 12 | (s[i + 1] & 0x3F) << 6 | (s[i + 2] & 0x3F);
      len = 3;
    } else if ((c >> 3) == 30 && i + 3 < s.size()) {
      cp = (c & 0x07) << 18 | (s[i + 1] & 0x3F) << 12 | (s[i + 2] & 0x3F) << 6 | (s[i + 3] & 0x3F);
      len = 4;
    }
    i += len;
    // Code points above U+FFFF become a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving
    // 0xD83D and 0xDE00; values past U+10FFFF become U+FFFD.
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(cp > 0xFFFF ? u'\uFFFD' : static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string ToUtf8(std::u16string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t cp = s[i];
    // A high surrogate followed by a low one is combined back: 0xD83D 0xDE00 gives 0x10000 +
    // 0xF400 + 0x200 = U+1F600; a surrogate without its partner becomes U+FFFD.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | cp >> 6));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | cp >> 12));
      out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | cp >> 18));
      out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace handheld
