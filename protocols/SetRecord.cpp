/*
 * Converts protocols to and from their configuration texts by position in one table, and
 * implements the settings record's methods; SetProtocol fires any bound handler on every call.
 */
#include "protocols/SetRecord.h"

#include <algorithm>

namespace {

// The position of each text is its TGPSProtocol value, so this order must follow the enumeration.
constexpr std::array<const char*, 6> kProtocolTexts = {"SiRF", "NMEA",         "ASCII",
                                                       "Binary", "Auto",       "AutoProtocol"};

// Folds ASCII capitals only and leaves every other byte as it is.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

}  // namespace

std::string ProtocolToStr(TGPSProtocol Value) {
  return Value < kProtocolTexts.size() ? kProtocolTexts[Value] : "";
}

TGPSProtocol StrToProtocol(std::string_view Text) {
  for (size_t i = 0; i < kProtocolTexts.size(); ++i)
    if (SameText(Text, kProtocolTexts[i])) return static_cast<TGPSProtocol>(i);
  // For example, "nmea" matches position 1 and gives gpNMEA, while an unknown or empty text falls
  // back to gpAutoDetect.
  return gpAutoDetect;
}

TSetRecord::TSetRecord() {
  MsgSounds = true;
  SetProtocol(gpAutoProtocol);
}

void TSetRecord::LoadFormValues() {
  UpdateBoot = ValidTarget = LoadTargetOnly = StarII = false;
  SetProtocol(gpSiRF);
  MsgSounds = false;
  SignalGraphType = stBar;
}

void TSetRecord::SetProtocol(TGPSProtocol Value) {
  FProtocol = Value;
  if (OnProtocolChange) OnProtocolChange(this, Value);
}

bool TSetRecord::IsSVUsed(uint8_t SVID) const {
  // The clamp keeps an SVCount larger than the PRN array from searching past its end.
  const size_t n = std::min<size_t>(FNavigation.SVCount, FNavigation.PRN.size());
  return std::find(FNavigation.PRN.begin(), FNavigation.PRN.begin() + static_cast<std::ptrdiff_t>(n),
                   SVID) != FNavigation.PRN.begin() + static_cast<std::ptrdiff_t>(n);
}
