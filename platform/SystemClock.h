#pragma once
// Setting the computer's clock from a received time.
//
// The caller holds a ClockSetter; the program uses SystemClockSetter, tests use a fake that records
// the time it was asked to set. A refusal comes back as a text for the user, never silently.
#include <chrono>
#include <ctime>
#include <optional>
#include <string>

using UtcMilliseconds = std::chrono::sys_time<std::chrono::milliseconds>;

class ClockSetter {
 public:
  virtual ~ClockSetter() = default;
  // Sets the system clock to `utc`. Returns nothing on success, else why it was refused.
  virtual std::optional<std::string> SetUtc(UtcMilliseconds utc) = 0;
};

// The real clock: clock_settime(CLOCK_REALTIME). Changing it needs root or the CAP_SYS_TIME
// capability (for example `setcap cap_sys_time+ep` on the program file). A time service (NTP) may
// move the clock back afterwards.
class SystemClockSetter : public ClockSetter {
 public:
  using SetTimeFunction = int (*)(clockid_t, const struct timespec*);
  // `setTime` is the system call; tests pass a stand-in so the real clock is never touched.
  explicit SystemClockSetter(SetTimeFunction setTime = ::clock_settime) : setTime_(setTime) {}
  std::optional<std::string> SetUtc(UtcMilliseconds utc) override;

 private:
  SetTimeFunction setTime_;
};

// The user's text for an error number of clock_settime.
std::string ClockErrorText(int err);
