#pragma once
// The desktop program's settings file ("Trelvisor.INI"): the port, baud rate and protocol in section
// [Trelvisor] and the ten NMEA message rates and switches in section [NMEA], 23 keys in all.
//
// Reading never stops at a bad value: every value that is missing or cannot be read takes its default,
// and the others are still read. A bad baud rate is also reported (the caller shows the text in its
// error box), because the user wrote it and would otherwise not learn why the program ignored it.
// The protocol is kept as the file's text here; the form turns it into a protocol with StrToProtocol,
// which reads a text naming no protocol as the automatic baud search.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class IniFile;

// The ten NMEA messages in the order of their message numbers (and of the file's keys).
inline constexpr std::array<const char*, 10> kNMEAMessageKeys = {
    "GGA", "GLL", "GSA", "GSV", "RMC", "VTG", "MSS", "USER8", "USER9", "USER10"};

inline constexpr const char* kMainSection = "Trelvisor";
inline constexpr const char* kNMEASection = "NMEA";

struct TDesktopSettings {
  std::string Port = "COM1";
  int32_t BaudRate = 4800;
  std::string Protocol = "NMEA";
  std::array<uint8_t, 10> Rates = {1, 1, 5, 5, 1, 1, 0, 0, 0, 0};
  std::array<bool, 10> Switches = {true, true, true, true, true, true, false, false, false, false};
};

// Reads the settings; the text of each value that was refused is appended to `errors`.
TDesktopSettings ReadDesktopSettings(const IniFile& file, std::vector<std::string>& errors);

// Puts all 23 keys into the document (the caller writes the file with UpdateFile), in the order
// Port, Protocol, BaudRate, the ten rates, the ten switches.
void WriteDesktopSettings(IniFile& file, const TDesktopSettings& settings);
