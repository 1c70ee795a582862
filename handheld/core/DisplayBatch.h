#pragma once
// Everything one received chunk changes on the window, gathered on the reader thread and handed
// to the window in one piece: the window's thread is woken once per chunk, not once per sentence
// and field, and applies the whole batch before it paints, so no half-changed view is ever shown.
//
// A value that changes twice within one chunk keeps only its last text (only the last could have
// been seen); list lines and fix sounds keep every one, in order.
//
// Plain data: filled by one thread, then moved to the other.
#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "handheld/core/NmeaRecords.h"
#include "handheld/core/SirfRecords.h"

namespace handheld {

// The development list keeps this many lines.
inline constexpr size_t kMaxListLines = 100;

class DisplayBatch {
 public:
  // Status bar part 0 connection and protocol, 3 fix (1 device, 2 baud and 4 are not the
  // reader's).
  void SetStatusText(int part, std::string text);
  // Navigation view label 0 to 17.
  void SetNavLabel(int index, std::string text);
  // A development list line; of more lines than the list keeps, only the last ones stay.
  void AddListLine(std::string line);

  std::optional<bool> led;         // the receive LED lit or dark
  std::optional<bool> listRedraw;  // the development list's drawing on or off
  std::array<std::optional<std::string>, 5> status;
  std::array<std::optional<std::string>, 18> navLabels;
  std::deque<std::string> listLines;
  std::optional<GsvRecord> gsv;                  // for the signal view in psNMEA
  std::optional<TrackerDataRecord> trackerData;  // for the signal view in psSiRF
  std::optional<bool> scanChecked;               // the "BR" button
  int fixSounds = 0;
};

}  // namespace handheld
