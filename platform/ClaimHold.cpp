#include "platform/ClaimHold.h"

#include <algorithm>

void ClaimHold::BeginBurst(int64_t now) {
  burstSince_ = now;
  burstMessages_ = 0;
  run_ = false;
}

void ClaimHold::Confirm(int64_t now, unsigned messages) {
  if (!last_ || gapUnheard_) {
    // No gap to learn from: the first confirmation, or the first after a pause or a change of the
    // line. The pace known so far stands (a change forgot it already).
    gapUnheard_ = false;
    BeginBurst(now);
  } else if (now - *last_ >= kBurstMs) {
    const int64_t gap = now - *last_;
    // After a run of reports the gap is an outage, whatever its length. Two gaps in a row show the
    // pace; one alone (an outage, or a first gap) shows nothing.
    pace_ = !run_ && lastGap_ ? std::min(*lastGap_, gap) : 0;
    if (run_) {
      lastGap_.reset();
    } else {
      lastGap_ = gap;
    }
    BeginBurst(now);
  }
  // A burst that long, or one that holds a report's message twice, is no burst: the receiver
  // reports often.
  if (!run_ && (now - burstSince_ >= kBurstMs || (messages & burstMessages_) != 0)) {
    run_ = true;
    pace_ = 0;
    lastGap_.reset();
  }
  burstMessages_ |= messages;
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
