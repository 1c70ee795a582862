#pragma once
// The settings record kept in "Trelvisor.dat": 180 bytes, little-endian, no header, texts in
// UTF-16 little-endian units, zero-terminated, the units after a terminator written as zero.
//
//   offset size  field
//        0    4  Protocol      ProtocolState
//        4   64  Port          32 units, at most 31 characters
//       68    4  BaudRate      the connection's rate
//       72  100  MsgRates      10 x 5 units, decimal texts of at most 4 characters
//      172    4  SirfBaudRate  the SiRF page's rate
//      176    4  NmeaBaudRate  the NMEA page's rate
//
// The record is read field by field: a field that the file does not hold whole, or that holds no
// usable value, takes its default, and the others are still read. A corrupt file therefore never
// stops the program, never leaves a rate of 0 (which would hang the line up) or a port text
// without a device, and is rewritten whole at the next save.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace handheld {

inline constexpr size_t kSettingsRecordSize = 180;
inline constexpr const char* kDataFileName = "Trelvisor.dat";
inline constexpr size_t kPortTextMax = 31;
inline constexpr size_t kRateTextMax = 4;

struct SettingsRecord {
  int32_t Protocol = 0;
  std::string Port;  // UTF-8 in memory
  int32_t BaudRate = 0;
  std::array<std::string, 10> MsgRates;  // NMEARateItem order: GGA GLL GSA GSV RMC VTG MSS USER8..10
  int32_t SirfBaudRate = 0;
  int32_t NmeaBaudRate = 0;

  bool operator==(const SettingsRecord&) const = default;
};

// The values of a new file: scanning, "Serial   COM1:" at 9600, the receiver's usual rates, the
// SiRF page at 38400 and the NMEA page at 9600.
SettingsRecord DefaultSettings();
// The rates the NMEA page's "Default" button and a new file use.
const std::array<std::string, 10>& DefaultMsgRates();

std::array<uint8_t, kSettingsRecordSize> EncodeSettings(const SettingsRecord& record);
// Reads what `size` bytes hold; see above for what is taken from the defaults. Bytes beyond the
// record are ignored.
SettingsRecord DecodeSettings(const uint8_t* bytes, size_t size);

// A rate text the file may hold: 1 to 4 digits with a value of at most 255.
bool IsRateText(std::string_view text);

struct DataFileRead {
  bool existed = false;  // the file was there (whatever it held)
  SettingsRecord record;  // defaults when it was not, or could not be read
  std::string error;      // why an existing file could not be read; "" otherwise
  // "it belongs to the user 'root'" for a file read from another user (FileOwner.h): its values are
  // used, but it is not this program's to write. "" otherwise.
  std::string otherOwner;
};
// Reads only a regular file and never blocks: a pipe, device or folder of that name cannot be read.
DataFileRead ReadDataFile(const std::string& path);

// Writes the record as the whole file (ReplaceRegularFile: a temporary file of its own beside it
// that replaces the file only once complete), so a crash or a full disk never leaves half a record
// and two programs saving at once never meet. A symbolic link of that name is replaced; a folder,
// pipe or device is refused, and so are another user's file and the user's own read-only one, looked
// at when the file is written ("Cannot write <file>: it belongs to the user 'root'"). False with the
// reason.
bool WriteDataFile(const std::string& path, const SettingsRecord& record, std::string& error);

// UTF-8 <-> UTF-16 for the record's texts (unpaired surrogates and bad bytes become U+FFFD).
std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);

}  // namespace handheld
