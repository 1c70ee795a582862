/*
 * Setters ignore status parts and label indexes out of range, and the list drops its oldest line
 * once a 101st arrives, keeping the last 100.
 */
#include "handheld/core/DisplayBatch.h"

namespace handheld {

void DisplayBatch::SetStatusText(int part, std::string text) {
  if (part < 0 || part >= static_cast<int>(status.size())) return;
  status[static_cast<size_t>(part)] = std::move(text);
}

void DisplayBatch::SetNavLabel(int index, std::string text) {
  if (index < 0 || index >= static_cast<int>(navLabels.size())) return;
  navLabels[static_cast<size_t>(index)] = std::move(text);
}

void DisplayBatch::AddListLine(std::string line) {
  listLines.push_back(std::move(line));
  if (listLines.size() > kMaxListLines) listLines.pop_front();
}

}  // namespace handheld
