/*
 * Compares each port list with the one before it, by name; duplicates collapse, and the first call
 * reports nothing.
 */
#include "handheld/core/PortWatch.h"

namespace handheld {

PortWatch::Change PortWatch::Update(const std::vector<std::string>& present) {
  const std::set<std::string> now(present.begin(), present.end());
  Change change;
  if (started_) {
    for (const std::string& name : now) {
      // Both lists come out in name order, because the sets are sorted.
      if (!known_.count(name)) change.arrived.push_back(name);
    }
    for (const std::string& name : known_) {
      if (!now.count(name)) change.removed.push_back(name);
    }
  }
  started_ = true;
  known_ = now;
  return change;
}

}  // namespace handheld
