#include "controls/RateLimiter.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Clock = TRateLimiter::Clock;

TEST(RateLimiter, ABurstGoesAtOnceThenTheRateHolds) {
  TRateLimiter limit(3, 10.0);  // 3 at once, then one per 100 ms
  const Clock::time_point t0{};
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(limit.Take(t0)) << k;
  const auto wait = limit.Take(t0);
  ASSERT_TRUE(wait);
  EXPECT_NEAR(std::chrono::duration<double>(*wait).count(), 0.1, 1e-6);
  // Asking early takes nothing: the wait only shrinks.
  const auto later = limit.Take(t0 + 60ms);
  ASSERT_TRUE(later);
  EXPECT_NEAR(std::chrono::duration<double>(*later).count(), 0.04, 1e-6);
  EXPECT_FALSE(limit.Take(t0 + 100ms));
  EXPECT_TRUE(limit.Take(t0 + 100ms));
  // A steady stream goes through at the rate, not faster.
  int allowed = 0;
  for (auto t = t0 + 110ms; t < t0 + 1110ms; t += 10ms) allowed += !limit.Take(t);
  EXPECT_EQ(allowed, 10);
}

TEST(RateLimiter, AnIdleSpellRefillsTheBurstButNoMore) {
  TRateLimiter limit(2, 5.0);
  const Clock::time_point t0{};
  EXPECT_FALSE(limit.Take(t0));
  EXPECT_FALSE(limit.Take(t0));
  EXPECT_TRUE(limit.Take(t0));
  // An hour idle gives back the two of the burst, not thousands.
  const auto t1 = t0 + 1h;
  EXPECT_FALSE(limit.Take(t1));
  EXPECT_FALSE(limit.Take(t1));
  EXPECT_TRUE(limit.Take(t1));
}

TEST(RateLimiter, TimeGoingBackwardsGivesNothing) {
  TRateLimiter limit(1, 1.0);
  const Clock::time_point t0 = Clock::time_point{} + 10s;
  EXPECT_FALSE(limit.Take(t0));
  EXPECT_TRUE(limit.Take(t0 - 5s));
  EXPECT_FALSE(limit.Take(t0 + 1s));
}

}  // namespace
