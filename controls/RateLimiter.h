#pragma once
// TRateLimiter: a token bucket. Up to `burst` actions may follow one another at once; beyond that
// they are let through at `perSecond` a second, and an idle spell fills the bucket again. Plain C++,
// time given by the caller, so the rule is tested without waiting.
//
//   TRateLimiter limit(4, 8.0);                  // 4 at once, then 8 a second
//   if (auto wait = limit.Take(now)) later(*wait); else act();
#include <chrono>
#include <optional>

class TRateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  TRateLimiter(int burst, double perSecond);

  // Takes one action's token at `now`: nothing when the action may go at once, else how long to
  // wait before asking again (no token is taken then).
  std::optional<Clock::duration> Take(Clock::time_point now);

 private:
  void Refill(Clock::time_point now);

  double burst_;
  double perSecond_;
  double tokens_;
  std::optional<Clock::time_point> last_;  // when the bucket was last filled up to
};
