#include "handheld/core/LinkClock.h"

#include <algorithm>
#include <chrono>

namespace handheld {

SteadyLinkClock& SteadyLinkClock::Instance() {
  static SteadyLinkClock clock;
  return clock;
}

int64_t SteadyLinkClock::NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

SerialWait SteadyLinkClock::Wait(SerialDevice& device, const WakeEvent& wake, int64_t deadlineMs) {
  int timeoutMs = -1;
  if (deadlineMs != kNever) {
    // Rounded up by the wait itself: a wake before the deadline only waits again.
    const int64_t left = std::max<int64_t>(0, deadlineMs - NowMs());
    timeoutMs = static_cast<int>(std::min<int64_t>(left, 24 * 3600 * 1000));
  }
  return device.Wait(timeoutMs, wake.Fd(), true);
}

bool SteadyLinkClock::Pause(int ms, const WakeEvent& wake) { return wake.WaitFor(ms); }

}  // namespace handheld
