#pragma once
// TTimer: the program's interval timer with the semantics its handlers were written for, over a
// QTimer on the GUI thread:
//   - Interval 0 never fires, and a timer without OnTimer does not run;
//   - SetEnabled(true) on a running timer leaves its phase alone (QTimer::start would restart it;
//     the baud search relies on a failure report not pushing the next tick back);
//   - a new Interval restarts a running timer with the new period.
// OnTimer runs through CallGuarded, so an exception in a handler is reported and the timer goes on.
// The receive session drives the window's timers through TSessionTimer.
#include "controls/ControlEvents.h"
#include "desktop/session/SessionClock.h"

#include <QObject>
#include <QTimer>

#include <functional>

class TTimer : public QObject, public TSessionTimer {
  Q_OBJECT

 public:
  explicit TTimer(QObject* owner = nullptr);

  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool value) override;
  int Interval() const override { return interval_; }
  void SetInterval(int value) override;
  // Binds OnTimer to a handler that takes no sender (the receive session's); empty unbinds it.
  void SetOnTimer(std::function<void()> handler) override;

  // True while the underlying timer counts, that is Enabled with a non-zero interval and a handler.
  bool Running() const { return timer_.isActive(); }
  // Milliseconds until the next tick; -1 while the timer does not run.
  int RemainingTime() const { return timer_.remainingTime(); }

  TControlNotifyEvent OnTimer;

 private:
  void Update();
  void Fire();

  QTimer timer_;
  bool enabled_ = false;
  int interval_ = 1000;
};
