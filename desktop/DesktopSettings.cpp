/*
 * Reads and writes TDesktopSettings through an IniFile document. Reading starts from a
 * default-constructed record and overwrites each field only with a value it could read, and it
 * collects refusal texts for the baud rate. Writing puts every field back.
 */
#include "desktop/DesktopSettings.h"

#include <charconv>

#include "platform/Format.h"
#include "platform/IniFile.h"

namespace {

// A baud rate must be a decimal integer above 0: 0 would hang the line up, and a negative number
// has no meaning as a rate (stored unsigned, -1 would become 4294967295).
bool ParseBaudRate(const std::string& text, int32_t& value) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // std::from_chars takes no leading '+', so one is skipped here; "+" alone leaves an empty range
  // and fails.
  if (first != last && *first == '+') ++first;
  int32_t parsed = 0;
  const auto [end, ec] = std::from_chars(first, last, parsed);
  // Empty text, trailing characters ("9600 ") and values beyond int32_t all fail.
  if (ec != std::errc() || end != last || first == last) return false;
  value = parsed;
  return true;
}

}  // namespace

TDesktopSettings ReadDesktopSettings(const IniFile& file, std::vector<std::string>& errors) {
  TDesktopSettings s;
  const TDesktopSettings defaults;

  s.Port = file.ReadString(kMainSection, "Port", defaults.Port);

  const std::string baud = file.ReadString(kMainSection, "BaudRate", std::to_string(defaults.BaudRate));
  int32_t rate = 0;
  // In either error case s.BaudRate keeps its default of 4800; a negative number parses and gets
  // the second message.
  if (!ParseBaudRate(baud, rate)) {
    errors.push_back(Format("'%s' is not a valid integer value", {baud}));
  } else if (rate <= 0) {
    errors.push_back(Format("'%s' is not a valid baud rate", {baud}));
  } else {
    s.BaudRate = rate;
  }

  s.Protocol = file.ReadString(kMainSection, "Protocol", defaults.Protocol);

  // A stored rate of 300 is kept as 44.
  for (size_t k = 0; k < kNMEAMessageKeys.size(); ++k) {
    const std::string key = std::string(kNMEAMessageKeys[k]) + "_UpdateRate";
    // Only the low 8 bits count: the receiver takes one byte per message rate.
    s.Rates[k] = static_cast<uint8_t>(file.ReadInteger(kNMEASection, key, defaults.Rates[k]) & 0xFF);
  }
  for (size_t k = 0; k < kNMEAMessageKeys.size(); ++k) {
    // Any non-zero number switches the message on.
    s.Switches[k] = file.ReadInteger(kNMEASection, kNMEAMessageKeys[k], defaults.Switches[k] ? 1 : 0) != 0;
  }
  return s;
}

void WriteDesktopSettings(IniFile& file, const TDesktopSettings& settings) {
  file.WriteString(kMainSection, "Port", settings.Port);
  file.WriteString(kMainSection, "Protocol", settings.Protocol);
  file.WriteInteger(kMainSection, "BaudRate", settings.BaudRate);
  for (size_t k = 0; k < kNMEAMessageKeys.size(); ++k) {
    file.WriteInteger(kNMEASection, std::string(kNMEAMessageKeys[k]) + "_UpdateRate", settings.Rates[k]);
  }
  for (size_t k = 0; k < kNMEAMessageKeys.size(); ++k) {
    // Switches are written as the strings "1" and "0", while rates are written as numbers.
    file.WriteString(kNMEASection, kNMEAMessageKeys[k], settings.Switches[k] ? "1" : "0");
  }
}
