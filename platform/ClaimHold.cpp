#include "platform/ClaimHold.h"

#include <algorithm>

void ClaimHold::Confirm(int64_t now) {
  if (!last_ || gapUnheard_) {
    // No gap to learn from: the first confirmation, or the first after a pause (the receiver went
    // on at its pace meanwhile, whatever part of it was heard). The pace known so far stands.
    gapUnheard_ = false;
    steadySince_ = now;
  } else if (now - *last_ >= kShortestMs / 2) {
    pace_ = now - *last_;
    steadySince_ = now;
  } else if (now - steadySince_ >= kShortestMs) {
    pace_ = 0;  // a burst that long is no burst: the receiver reports often again
  }
  last_ = now;
}

void ClaimHold::Postpone(int64_t ms) {
  if (ms <= 0 || !last_) return;
  *last_ += ms;
  steadySince_ += ms;
  gapUnheard_ = true;
}

void ClaimHold::Forget() { *this = ClaimHold(); }

int64_t ClaimHold::HoldMs() const { return std::clamp(2 * pace_, kShortestMs, kLongestMs); }

int64_t ClaimHold::Deadline() const { return last_ ? *last_ + HoldMs() : kNever; }
