/*
 * Add queues a line and asks Schedule for a batch. Schedule starts the timer or posts a call,
 * never both. Flush hands the whole queue to the list and restarts the clock of the interval.
 */
#include "desktop/ListFeed.h"

#include "controls/HandlerGuard.h"
#include "controls/ListBox.h"

TListFeed::TListFeed(TListBox* list, int maxLines, std::chrono::milliseconds interval, QObject* parent)
    : QObject(parent), list_(list), maxLines_(maxLines), interval_(interval) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { CallGuarded(this, [this] { Flush(); }); });
}

void TListFeed::Add(const QString& line) {
  waiting_.append(line);
  if (waiting_.size() > maxLines_) waiting_.removeFirst();
  Schedule();
}

void TListFeed::Schedule() {
  if (timer_.isActive() || flushPosted_) return;
  // Before the first batch this counts as a whole interval gone, so the first line is posted at
  // once. With an interval of 250 and a batch 100 ms ago, the timer waits 150.
  const qint64 since = sinceBatch_.isValid() ? sinceBatch_.elapsed() : interval_.count();
  if (since < interval_.count()) {
    timer_.start(static_cast<int>(interval_.count() - since));
    return;
  }
  // Posted, it runs after the receive handler that is adding lines now, and before the window's
  // repaint (a paint request waits behind every posted call).
  flushPosted_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // A Flush or Clear after posting resets the flag, so this posted call then does nothing.
        if (!flushPosted_) return;
        CallGuarded(this, [this] { Flush(); });
      },
      Qt::QueuedConnection);
}

void TListFeed::Flush() {
  timer_.stop();
  flushPosted_ = false;
  if (waiting_.isEmpty()) return;
  QStringList batch;
  batch.swap(waiting_);
  list_->AppendKeepingLast(std::move(batch), maxLines_);
  sinceBatch_.start();
}

void TListFeed::Clear() {
  timer_.stop();
  flushPosted_ = false;
  waiting_.clear();
}
