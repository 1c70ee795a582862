#include "handheld/core/ViewState.h"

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
      {126, "", 44, 185, 20, 20},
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

}  // namespace handheld
