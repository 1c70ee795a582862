#pragma once
// What the receive session needs of time: its two timers and the pause after a write. The program
// gives it the window's timers and sleeps on the GUI thread; tests give it a fake clock that they
// move forward by hand, so a ten-second search runs in a moment.
#include <cstdint>

// A timer as the session drives it. Its owner binds the tick to the session's handler (the
// protocol timer's to ProtocolTimerTimer, the data LED timer's to LED_DataTimerTimer).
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
};

class TSessionClock {
 public:
  virtual ~TSessionClock() = default;
  // Ticks every 2000 ms while the baud and protocol search runs.
  virtual TSessionTimer& ProtocolTimer() = 0;
  // Puts the data LED out once the last block's time has passed (a one-shot: its handler stops it).
  virtual TSessionTimer& DataLedTimer() = 0;
  // Blocks the calling thread for `ms` milliseconds: the pause after a write, before a receiver
  // switch is applied. The port's event thread waits meanwhile, as it waits for every handler.
  virtual void Pause(int64_t ms) = 0;
};
