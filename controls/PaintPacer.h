#pragma once
// TPaintPacer: keeps a window from repainting more often than the eye can follow. Qt gathers every
// change of a window's widgets until the event loop runs and then paints them in one pass; each pass
// costs the same fixed work (regions, the hand-over of the pixels to the display server) however
// little changed. While passes are few they go at once; when changes come faster (a receiver
// flooding the line), the pacer holds the window's paint request until its rate allows it, and the
// changes gathered meanwhile are painted together. Widgets keep their state at once: only when
// their pixels reach the screen is paced. So the pacer is for values, whose newest state is all a
// person needs; a lamp whose every flash must be seen paints itself at once (PaintAtOnce.h) and is
// never held.
//
//   new TPaintPacer(window, 4, 8.0);   // 4 passes at once, then at most 8 a second
//
// GUI thread only; the pacer is a child of the window and filters its events.
#include <QObject>
#include <QTimer>

#include "controls/RateLimiter.h"

class QWidget;

class TPaintPacer : public QObject {
  Q_OBJECT

 public:
  TPaintPacer(QWidget* window, int burst, double perSecond);

  // Paint passes held back so far, and whether one is held now.
  int Held() const { return held_; }
  bool Holding() const { return later_.isActive(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Release();

  QWidget* window_;
  TRateLimiter limiter_;
  QTimer later_;  // single shot: asks for the held pass again
  int held_ = 0;
};
