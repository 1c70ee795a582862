/*
 * Each setter stores its value and calls Update, which starts an inactive QTimer only while it is
 * enabled, has a positive interval and has an OnTimer, and stops it otherwise. Each timeout goes
 * to Fire, which runs OnTimer through CallGuarded.
 */
#include "desktop/Timer.h"

#include "controls/HandlerGuard.h"

#include <utility>

TTimer::TTimer(QObject* owner) : QObject(owner) {
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { Fire(); });
}

void TTimer::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  Update();
}

void TTimer::SetInterval(int value) {
  if (value == interval_) return;
  interval_ = value;
  // Update only starts an inactive timer, so the stop here is what makes a running timer restart
  // with the new period.
  timer_.stop();
  Update();
}

void TTimer::SetOnTimer(std::function<void()> handler) {
  if (handler) {
    OnTimer = [handler = std::move(handler)](QObject*) { handler(); };
  } else {
    OnTimer = nullptr;
  }
  Update();
}

void TTimer::Update() {
  if (enabled_ && interval_ > 0 && OnTimer) {
    if (!timer_.isActive()) timer_.start(interval_);
  } else {
    timer_.stop();
  }
}

void TTimer::Fire() {
  // A handler bound after the timer started still runs; one removed stops the timer.
  if (!OnTimer) {
    timer_.stop();
    return;
  }
  CallGuarded(this, [this] { OnTimer(this); });
}
