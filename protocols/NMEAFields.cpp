#include "protocols/NMEAFields.h"

// The fraction of seconds is optional in NMEA 0183; receivers that leave it out still send the
// time of day, so "hhmmss" is read as well as "hhmmss.sss".
TReadResult ReadNMEATime(std::string_view Text, TNMEATime& Time) {
  const bool withFraction = Text.size() >= 7 && Text[6] == '.';
  if (Text.size() != 6 && !withFraction) return TReadResult::NotRead;
  int32_t hour, minute;
  double second;
  if (!TextToInteger(Text.substr(0, 2), hour) || !TextToInteger(Text.substr(2, 2), minute) ||
      !TextToFloat(Text.substr(4), second))
    return TReadResult::Failed;
  Time.Hour = static_cast<uint8_t>(hour);
  Time.Minute = static_cast<uint8_t>(minute);
  Time.Second = second;
  return TReadResult::Read;
}

TReadResult ReadNMEADate(std::string_view Text, TNMEADate& Date) {
  if (Text.size() != 6) return TReadResult::NotRead;
  int32_t day, month, year;
  if (!TextToInteger(Text.substr(0, 2), day) || !TextToInteger(Text.substr(2, 2), month) ||
      !TextToInteger(Text.substr(4, 2), year))
    return TReadResult::Failed;
  Date.Day = static_cast<uint8_t>(day);
  Date.Month = static_cast<uint8_t>(month);
  Date.Year = static_cast<uint16_t>(year);
  return TReadResult::Read;
}
