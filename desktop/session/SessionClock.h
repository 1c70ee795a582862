#pragma once
// What the receive session needs of time: its timers, the pause after a write and the present
// moment. The program gives it the window's timers, sleeps on the GUI thread and reads the monotonic
// clock; tests give it a fake clock that they move forward by hand, so a ten-second search runs in a
// moment. The session sets the timers' intervals and binds their ticks itself: the clock only keeps
// time.
#include <chrono>
#include <cstdint>
#include <functional>

// A timer as the session drives it.
//   - an interval of 0 never ticks;
//   - SetEnabled(true) on a running timer leaves its phase alone: a failure report must not push
//     the next tick of the search back;
//   - a new interval restarts a running timer with the new period.
class TSessionTimer {
 public:
  virtual ~TSessionTimer() = default;
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool value) = 0;
  virtual int Interval() const = 0;
  virtual void SetInterval(int value) = 0;
  // What each tick runs; empty: nothing, and the timer does not run.
  virtual void SetOnTimer(std::function<void()> handler) = 0;
};

class TSessionClock {
 public:
  virtual ~TSessionClock() = default;
  // Drives the baud and protocol search while it runs.
  virtual TSessionTimer& ProtocolTimer() = 0;
  // Puts the data LED out once the last block's time has passed (a one-shot: its handler stops it).
  virtual TSessionTimer& DataLedTimer() = 0;
  // Falls due when what the synchronisation or the fix LED shows has gone unconfirmed too long.
  virtual TSessionTimer& StaleTimer() = 0;
  // Blocks the calling thread for `ms` milliseconds: the pause after a write, before a receiver
  // switch is applied. The port's event thread waits meanwhile, as it waits for every handler.
  virtual void Pause(int64_t ms) = 0;
  // The present moment on a clock that never goes back: when a message arrived, and how long ago.
  virtual std::chrono::steady_clock::time_point Now() const = 0;
};
