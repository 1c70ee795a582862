#pragma once
// What the window shows, as plain state: the status bar's five texts, the navigation labels, the
// development list, the satellite records of the signal view and the LED. The reader's changes
// arrive here as one DisplayBatch per chunk; the widgets paint from it.
//
// User-interface thread only.
#include <array>
#include <bitset>
#include <cstddef>
#include <deque>
#include <string>

#include "handheld/core/DisplayBatch.h"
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

// What applying a batch really changed: a text set to the one it already had, or the same
// satellite record again, is no change, and its widget need not be touched.
struct ViewChanges {
  std::bitset<5> status;
  std::bitset<18> navLabels;
  size_t listLinesAdded = 0;  // at most kMaxListLines: the list's last lines are new
  bool satellites = false;    // lastGsv or lastTrackerData
  bool led = false;
};

class ViewState {
 public:
  static constexpr size_t kMaxListLines = handheld::kMaxListLines;

  ViewState();

  std::array<std::string, 5> status;
  std::array<std::string, 18> navLabels;
  std::deque<std::string> listLines;
  GsvRecord lastGsv{};
  TrackerDataRecord lastTrackerData{};
  bool ledLit = false;

  // Appends a line, dropping the oldest beyond kMaxListLines.
  void AddListLine(std::string line);
  // Takes over the batch's values (the LED, texts, lines and records; the other entries are the
  // window's business).
  ViewChanges Apply(const DisplayBatch& batch);
};

}  // namespace handheld
