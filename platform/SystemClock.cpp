/*
 * Splits a millisecond UTC time into a timespec, passes it to the injected set-time call, and
 * turns that call's errno into a text for the user.
 */
#include "platform/SystemClock.h"

#include <cerrno>
#include <cstring>

std::string ClockErrorText(int err) {
  switch (err) {
    case EPERM:
      return "Setting the system clock needs root or the CAP_SYS_TIME capability (Operation not permitted)";
    case EINVAL:
      return "The system clock cannot be set to this time (Invalid argument)";
    default:
      return std::string("The system clock could not be set (") + std::strerror(err) + ")";
  }
}

std::optional<std::string> SystemClockSetter::SetUtc(UtcMilliseconds utc) {
  const auto ms = utc.time_since_epoch().count();
  // Floor division, so a time before 1970 still gets nanoseconds in 0..999999999.
  int64_t seconds = ms / 1000;
  // Example: ms = -1500 gives seconds -1 and rest -500, corrected to seconds -2 and rest 500, that
  // is 500000000 ns.
  int64_t rest = ms % 1000;
  if (rest < 0) {
    rest += 1000;
    seconds -= 1;
  }
  struct timespec ts {};
  ts.tv_sec = static_cast<time_t>(seconds);
  ts.tv_nsec = static_cast<long>(rest * 1000000);
  errno = 0;
  // A zero return means the clock was set; any other leaves the reason in errno.
  if (setTime_(CLOCK_REALTIME, &ts) == 0) return std::nullopt;
  return ClockErrorText(errno);
}
