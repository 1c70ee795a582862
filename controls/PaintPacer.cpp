#include "controls/PaintPacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <chrono>

TPaintPacer::TPaintPacer(QWidget* window, int burst, double perSecond)
    : QObject(window), window_(window), limiter_(burst, perSecond) {
  later_.setSingleShot(true);
  later_.setTimerType(Qt::PreciseTimer);
  connect(&later_, &QTimer::timeout, this, [this] { Release(); });
  window_->installEventFilter(this);
}

bool TPaintPacer::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_ || event->type() != QEvent::UpdateRequest) return false;
  // A request is already held: the one the timer posts will paint everything gathered.
  if (later_.isActive()) return true;
  const auto wait = limiter_.Take(std::chrono::steady_clock::now());
  if (!wait) return false;
  ++held_;
  // Qt asks once and waits for the pass before it asks again; the held request is asked anew
  // when the rate allows.
  later_.start(static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*wait).count()));
  return true;
}

void TPaintPacer::Release() {
  QCoreApplication::postEvent(window_, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}
