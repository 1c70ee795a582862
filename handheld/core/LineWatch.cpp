#include "handheld/core/LineWatch.h"

#include <algorithm>
#include <limits>

namespace handheld {

void LineWatch::Start(int64_t now) {
  syncClaimed_ = false;
  fixClaimed_ = false;
  rescanArmed_ = false;
  lastMessage_ = now;
  lastFix_ = now;
  rescanFrom_ = now;
}

void LineWatch::MessageSeen(int64_t now) {
  syncClaimed_ = true;
  lastMessage_ = now;
}

void LineWatch::FixSeen(int64_t now, bool valid) {
  fixClaimed_ = valid;
  lastFix_ = now;
}

LineWatch::Due LineWatch::Check(int64_t now) {
  Due due;
  if (syncClaimed_ && now - lastMessage_ >= kConfirmMs) {
    syncClaimed_ = false;
    due.dropSync = true;
  }
  if (fixClaimed_ && now - lastFix_ >= kConfirmMs) {
    fixClaimed_ = false;
    due.dropFix = true;
  }
  if (rescanArmed_ && now - std::max(lastMessage_, rescanFrom_) >= kRescanMs) {
    rescanArmed_ = false;
    due.rescan = true;
  }
  return due;
}

int64_t LineWatch::NextDeadline() const {
  int64_t next = std::numeric_limits<int64_t>::max();
  if (syncClaimed_) next = std::min(next, lastMessage_ + kConfirmMs);
  if (fixClaimed_) next = std::min(next, lastFix_ + kConfirmMs);
  if (rescanArmed_) next = std::min(next, std::max(lastMessage_, rescanFrom_) + kRescanMs);
  return next;
}

}  // namespace handheld
