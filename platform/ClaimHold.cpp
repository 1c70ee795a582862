#include "platform/ClaimHold.h"

#include <algorithm>

void ClaimHold::Confirm(int64_t now) {
  if (!last_ || gapUnheard_) {
    // No gap to learn from: the first confirmation, or the first after a pause or a change of the
    // line. The pace known so far stands (a change forgot it already).
    gapUnheard_ = false;
    burstSince_ = now;
  } else if (now - *last_ < kBurstMs) {
    if (now - burstSince_ >= kBurstMs) {
      // A burst that long is no burst: the receiver reports often.
      pace_ = 0;
      lastGap_.reset();
    }
  } else {
    const int64_t gap = now - *last_;
    // After a run of reports the gap is an outage, whatever its length.
    const bool afterLoneBurst = *last_ - burstSince_ < kBurstMs;
    // Two gaps in a row show the pace; one alone (an outage, or a first gap) shows nothing.
    pace_ = afterLoneBurst && lastGap_ ? std::min(*lastGap_, gap) : 0;
    if (afterLoneBurst) {
      lastGap_ = gap;
    } else {
      lastGap_.reset();
    }
    burstSince_ = now;
  }
  last_ = now;
}

void ClaimHold::Postpone(int64_t ms) {
  if (ms <= 0 || !last_) return;
  *last_ += ms;
  gapUnheard_ = true;
}

void ClaimHold::ForgetPace() {
  pace_ = 0;
  lastGap_.reset();
  if (last_) gapUnheard_ = true;
}

void ClaimHold::Forget() { *this = ClaimHold(); }

int64_t ClaimHold::HoldMs() const { return std::clamp(2 * pace_, kShortestMs, kLongestMs); }

int64_t ClaimHold::Deadline() const { return last_ ? *last_ + HoldMs() : kNever; }
