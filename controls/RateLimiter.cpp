/*
 * A token bucket whose refill is driven only by the times passed to Take.
 */
#include "controls/RateLimiter.h"

#include <algorithm>
#include <cmath>

TRateLimiter::TRateLimiter(int burst, double perSecond)
    : burst_(std::max(1, burst)), perSecond_(perSecond > 0 ? perSecond : 1.0), tokens_(burst_) {}

void TRateLimiter::Refill(Clock::time_point now) {
  if (last_ && now > *last_) {
    const double seconds = std::chrono::duration<double>(now - *last_).count();
    tokens_ = std::min(burst_, tokens_ + seconds * perSecond_);
  }
  // An earlier time neither refills the bucket nor moves last_ back.
  if (!last_ || now > *last_) last_ = now;
}

namespace {

// Refills come in fractions; a token summed from them may fall short of 1 by rounding.
constexpr double kWhole = 1.0 - 1e-9;

}  // namespace

std::optional<TRateLimiter::Clock::duration> TRateLimiter::Take(Clock::time_point now) {
  Refill(now);
  if (tokens_ >= kWhole) {
    tokens_ = std::max(0.0, tokens_ - 1.0);
    return std::nullopt;
  }
  // With 0.5 tokens at 8 a second, the wait is 0.5 / 8 = 62.5 ms; it is never less than one clock
  // tick.
  const double seconds = (1.0 - tokens_) / perSecond_;
  const auto wait = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  return std::max(wait, Clock::duration(1));
}
