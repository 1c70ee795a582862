#pragma once
// What the window shows, as plain state: the status bar's five texts, the navigation labels, the
// development list, the satellite records of the signal view and the LED. The reader's changes
// arrive here through the window's posted calls; the widgets paint from it.
//
// User-interface thread only.
#include <array>
#include <deque>
#include <string>

#include "handheld/core/NmeaRecords.h"
#include "handheld/core/SirfRecords.h"

namespace handheld {

struct NavLabelSpec {
  int id;
  const char* text;
  int x, y, width, height;
};

// The eighteen labels of the navigation view with their first texts and places.
const std::array<NavLabelSpec, 18>& NavLabelSpecs();

class ViewState {
 public:
  static constexpr size_t kMaxListLines = 100;

  ViewState();

  std::array<std::string, 5> status;
  std::array<std::string, 18> navLabels;
  std::deque<std::string> listLines;
  GsvRecord lastGsv{};
  TrackerDataRecord lastTrackerData{};
  bool ledLit = false;

  // Appends a line, dropping the oldest beyond kMaxListLines.
  void AddListLine(std::string line);
};

}  // namespace handheld
