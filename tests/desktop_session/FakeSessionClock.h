#pragma once
// A clock that only moves when the test moves it: the session's timers tick, and its pauses pass, in
// fake milliseconds, so a search that takes ten seconds on a real line runs in a moment. Timers
// behave as the program's do (an interval of 0 never ticks, enabling a running timer keeps its
// phase, a new interval restarts it); their intervals and handlers are the session's own. Test
// thread only.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "desktop/session/SessionClock.h"

namespace testutil {

class FakeSessionTimer : public TSessionTimer {
 public:
  explicit FakeSessionTimer(const int64_t& now) : now_(now) {}

  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool value) override {
    if (value == enabled_) return;
    enabled_ = value;
    if (enabled_) due_ = now_ + interval_;
  }
  int Interval() const override { return interval_; }
  void SetInterval(int value) override {
    if (value == interval_) return;
    interval_ = value;
    due_ = now_ + interval_;
  }

  void SetOnTimer(std::function<void()> handler) override { onTimer_ = std::move(handler); }

  bool Running() const { return enabled_ && interval_ > 0 && onTimer_; }
  // When the next tick falls due; the largest value while the timer does not run.
  int64_t Due() const { return Running() ? due_ : std::numeric_limits<int64_t>::max(); }

  void Tick() {
    due_ += interval_;
    if (onTimer_) onTimer_();
  }

 private:
  const int64_t& now_;
  std::function<void()> onTimer_;
  bool enabled_ = false;
  int interval_ = 1000;
  int64_t due_ = 0;
};

class FakeSessionClock : public TSessionClock {
 public:
  TSessionTimer& ProtocolTimer() override { return protocolTimer_; }
  TSessionTimer& DataLedTimer() override { return dataLedTimer_; }
  TSessionTimer& StaleTimer() override { return staleTimer_; }
  // A pause passes on the clock; a timer that falls due meanwhile ticks late, as on a blocked GUI
  // thread.
  void Pause(int64_t ms) override {
    pauses.push_back(ms);
    now_ += ms;
  }
  std::chrono::steady_clock::time_point Now() const override {
    return std::chrono::steady_clock::time_point{std::chrono::milliseconds{now_}};
  }

  FakeSessionTimer& Protocol() { return protocolTimer_; }
  FakeSessionTimer& DataLed() { return dataLedTimer_; }
  FakeSessionTimer& Stale() { return staleTimer_; }
  // Milliseconds since the clock was made.
  int64_t Ms() const { return now_; }

  // The earliest time a timer falls due; the largest value when none runs.
  int64_t NextDue() const { return std::min({protocolTimer_.Due(), dataLedTimer_.Due(), staleTimer_.Due()}); }
  // Moves the clock to the earliest due timer (never back) and ticks it; of timers due at the same
  // moment, the protocol timer first, then the data LED's, then the stale timer.
  void TickNext() {
    FakeSessionTimer* next = &protocolTimer_;
    for (FakeSessionTimer* t : {&dataLedTimer_, &staleTimer_}) {
      if (t->Due() < next->Due()) next = t;
    }
    now_ = std::max(now_, next->Due());
    next->Tick();
  }
  // Moves the clock forward to `at` without ticking anything (never back).
  void MoveTo(int64_t at) { now_ = std::max(now_, at); }

  std::vector<int64_t> pauses;

 private:
  int64_t now_ = 0;
  FakeSessionTimer protocolTimer_{now_};
  FakeSessionTimer dataLedTimer_{now_};
  FakeSessionTimer staleTimer_{now_};
};

}  // namespace testutil
