#pragma once
// When the simulated receiver sends its bursts: one a period, on a schedule kept from its start, so
// a burst sent late does not push the later ones back. Time the simulator lost for longer than a
// period (it was not scheduled, the machine slept) is not made up with bursts in a row: the
// schedule starts again from when the burst went out, as it does after a restart command.
//
//   BurstSchedule schedule(period, Clock::now());
//   ... poll until schedule.Next() ...
//   if (schedule.Due(Clock::now())) { send the burst; schedule.Sent(Clock::now()); }
#include <chrono>

class BurstSchedule {
 public:
  using Clock = std::chrono::steady_clock;

  BurstSchedule(Clock::duration period, Clock::time_point now) : period_(period), next_(now + period) {}

  // When the next burst is due.
  Clock::time_point Next() const { return next_; }
  bool Due(Clock::time_point now) const { return now >= next_; }
  // The burst that was due went out at `now`.
  void Sent(Clock::time_point now) {
    next_ += period_;
    if (next_ < now) next_ = now + period_;
  }
  // The receiver starts its output again at `now`: the first burst is a period away.
  void Restart(Clock::time_point now) { next_ = now + period_; }

 private:
  Clock::duration period_;
  Clock::time_point next_;
};
