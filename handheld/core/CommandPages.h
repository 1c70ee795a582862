#pragma once
// What the three pages of the command sheet send when their OK is pressed, chosen by the protocol
// state at that moment, with the pause after each command (length x 30000 / baud ms) so that it has
// left the line before anything else changes.
//
// User-interface thread: the pages run their pauses there, so that nothing the user does can send
// or change anything before the command has left the line; the reader keeps reading meanwhile
// because it never waits for the window.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "handheld/core/DataFile.h"
#include "handheld/core/SerialLink.h"

namespace handheld {

struct PageContext {
  SerialLink& link;
  std::function<void(int ms)> sleep;                   // the pause after a command
  std::function<void(const std::string&)> warn;        // "Warning!" box with the text
};

enum ResetChoice : uint8_t { rmHot = 0x00, rmWarmNoInit = 0x02, rmCold = 0x04, rmFactory = 0x08 };
enum : uint8_t { rcRawTrack = 0x10, rcDevelopData = 0x20 };

struct InitializeChoice {
  ResetChoice mode = rmFactory;
  bool rawTrack = true;
  bool developmentData = true;
};

// Factory reset: after this long the program scans the receiver's rate and protocol again.
inline constexpr int kFactoryResetWaitMs = 800;

void InitializePageOk(PageContext& page, const InitializeChoice& choice);

// `rates` are the ten edits' numbers (0 to 255) in GGA ... USER10 order. Stores the baud and the
// rate texts into `settings` whatever was sent.
void NmeaPageOk(PageContext& page, SettingsRecord& settings, int32_t baud, const std::array<int, 10>& rates);

// Stores the baud into `settings`.
void SirfPageOk(PageContext& page, SettingsRecord& settings, int32_t baud);

}  // namespace handheld
