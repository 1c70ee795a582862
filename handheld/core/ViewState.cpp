#include "handheld/core/ViewState.h"

#include <algorithm>

namespace handheld {

const std::array<NavLabelSpec, 18>& NavLabelSpecs() {
  static const std::array<NavLabelSpec, 18> specs = {{
      {110, "= Nevigation Messages View =", 30, 5, 200, 20},
      {111, "Position(m):", 2, 25, 72, 20},
      {112, "", 74, 25, 200, 20},
      {113, "Velocity(m/s):", 2, 45, 83, 20},
      {114, "", 85, 45, 200, 20},
      {115, "Latitude:", 2, 65, 70, 20},
      {116, "", 74, 65, 100, 20},
      {117, "Longitude:", 2, 85, 70, 20},
      {118, "", 74, 85, 100, 20},
      {119, "Altitude:", 2, 105, 70, 20},
      {120, "", 74, 105, 100, 20},
      {121, "UTC:", 2, 125, 30, 20},
      {122, "", 34, 125, 200, 20},
      {123, "Sats Used:", 2, 145, 70, 20},
      {124, "", 74, 145, 20, 20},
      {125, "HDOP:", 2, 185, 40, 20},
      // Wider than the 20 pixels of the satellite count above, which would cut an HDOP of "50.0" to
      // "50.": the value runs to five characters ("100.0"), and nothing stands to its right.
      {126, "", 44, 185, 60, 20},
      {135, "", 2, 165, 200, 20},
  }};
  return specs;
}

ViewState::ViewState() {
  status = {"Disconnect", "", "", "Unfixed", ""};
  for (size_t i = 0; i < navLabels.size(); ++i) navLabels[i] = NavLabelSpecs()[i].text;
}

void ViewState::AddListLine(std::string line) {
  listLines.push_back(std::move(line));
  while (listLines.size() > kMaxListLines) listLines.pop_front();
}

namespace {

// Sets `value` to the batch's text, if it has one; true when that changed it.
bool Take(std::string& value, const std::optional<std::string>& text) {
  if (!text || *text == value) return false;
  value = *text;
  return true;
}

template <typename Record>
bool Take(Record& value, const std::optional<Record>& record) {
  if (!record || *record == value) return false;
  value = *record;
  return true;
}

}  // namespace

ViewChanges ViewState::Apply(const DisplayBatch& batch) {
  ViewChanges changes;
  if (batch.led && *batch.led != ledLit) {
    ledLit = *batch.led;
    changes.led = true;
  }
  for (size_t i = 0; i < status.size(); ++i) changes.status[i] = Take(status[i], batch.status[i]);
  for (size_t i = 0; i < navLabels.size(); ++i) changes.navLabels[i] = Take(navLabels[i], batch.navLabels[i]);
  for (const std::string& line : batch.listLines) AddListLine(line);
  changes.listLinesAdded = std::min(batch.listLines.size(), kMaxListLines);
  const bool gsv = Take(lastGsv, batch.gsv);
  const bool tracker = Take(lastTrackerData, batch.trackerData);
  changes.satellites = gsv || tracker;
  return changes;
}

}  // namespace handheld
