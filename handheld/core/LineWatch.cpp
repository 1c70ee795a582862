#include "handheld/core/LineWatch.h"

#include <algorithm>
#include <limits>

namespace handheld {

namespace {

// Messages read at once confirm at one moment; a message among them that came twice is its second
// report, as two that Trelvisor decodes from one block.
void Confirm(ClaimHold& hold, int64_t now, unsigned fixMessages, unsigned repeated) {
  hold.Confirm(now, fixMessages);
  if (repeated != 0) hold.Confirm(now, repeated);
}

}  // namespace

void LineWatch::Start() { *this = LineWatch(); }

void LineWatch::MessageSeen(int64_t now, unsigned fixMessages, unsigned repeated) {
  syncClaimed_ = true;
  Confirm(sync_, now, fixMessages, repeated);
  noiseSince_.reset();
  rescanDue_ = false;
}

void LineWatch::FixSeen(int64_t now, bool valid, unsigned fixMessages, unsigned repeated) {
  fixClaimed_ = valid;
  Confirm(fix_, now, fixMessages, repeated);
}

void LineWatch::NoiseSeen(int64_t now) {
  if (!noiseSince_) {
    noiseSince_ = now;
  } else if (now - *noiseSince_ >= kRescanMs) {
    rescanDue_ = true;
  }
}

void LineWatch::LineChanged() {
  sync_.Forget();
  fix_.ForgetPace();
}

void LineWatch::PassPaused(int64_t pausedMs, bool paused) {
  sync_.Postpone(pausedMs);
  fix_.Postpone(pausedMs);
  // What came before the pause and what comes after are not one stretch of noise.
  if (pausedMs > 0 || paused) {
    noiseSince_.reset();
    rescanDue_ = false;
  }
  paused_ = paused;
}

LineWatch::Due LineWatch::Check(int64_t now) {
  Due due;
  if (paused_) return due;
  if (syncClaimed_ && !sync_.Holds(now)) {
    syncClaimed_ = false;
    due.dropSync = true;
  }
  if (fixClaimed_ && !fix_.Holds(now)) {
    fixClaimed_ = false;
    due.dropFix = true;
  }
  if (rescanArmed_ && rescanDue_) {
    rescanDue_ = false;
    noiseSince_.reset();
    due.rescan = true;
  }
  return due;
}

int64_t LineWatch::NextDeadline() const {
  int64_t next = std::numeric_limits<int64_t>::max();
  if (paused_) return next;
  if (syncClaimed_) next = std::min(next, sync_.Deadline());
  if (fixClaimed_) next = std::min(next, fix_.Deadline());
  return next;
}

}  // namespace handheld
