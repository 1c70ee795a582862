#include "platform/SystemClock.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using namespace std::chrono;

struct timespec g_seen;
int g_error = 0;
int FakeSetTime(clockid_t clock, const struct timespec* ts) {
  EXPECT_EQ(clock, CLOCK_REALTIME);
  g_seen = *ts;
  if (g_error == 0) return 0;
  errno = g_error;
  return -1;
}

TEST(SystemClock, PassesTheTimeToTheSystemCallInSecondsAndNanoseconds) {
  struct Case {
    UtcMilliseconds utc;
    time_t sec;
    long nsec;
  };
  // 2004-01-18 01:00:00.250 UTC, the epoch, and a time just before it.
  const Case cases[] = {
      {sys_days{year{2004} / January / 18} + hours{1} + milliseconds{250}, 1074387600, 250000000},
      {UtcMilliseconds{milliseconds{0}}, 0, 0},
      {UtcMilliseconds{milliseconds{-1}}, -1, 999000000},
  };
  SystemClockSetter setter(FakeSetTime);
  g_error = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(setter.SetUtc(c.utc), std::nullopt);
    EXPECT_EQ(g_seen.tv_sec, c.sec);
    EXPECT_EQ(g_seen.tv_nsec, c.nsec);
  }
}

TEST(SystemClock, RefusalCarriesItsReason) {
  SystemClockSetter setter(FakeSetTime);
  const UtcMilliseconds t = sys_days{year{2024} / March / 5};
  g_error = EPERM;
  EXPECT_EQ(setter.SetUtc(t),
            "Setting the system clock needs root or the CAP_SYS_TIME capability (Operation not permitted)");
  g_error = EINVAL;
  EXPECT_EQ(setter.SetUtc(t), "The system clock cannot be set to this time (Invalid argument)");
  g_error = EIO;
  EXPECT_EQ(setter.SetUtc(t), "The system clock could not be set (Input/output error)");
  g_error = 0;
}

TEST(SystemClock, RealSystemCallRefusesAnImpossibleTime) {
  // The kernel checks the time before the caller's rights, so this is refused for everyone and never
  // changes the clock; a container's system-call filter may refuse it earlier for lack of rights.
  SystemClockSetter real;
  const auto refusal = real.SetUtc(UtcMilliseconds{milliseconds{-5000}});
  ASSERT_TRUE(refusal.has_value());
  EXPECT_TRUE(*refusal == ClockErrorText(EINVAL) || *refusal == ClockErrorText(EPERM)) << *refusal;
}

}  // namespace
