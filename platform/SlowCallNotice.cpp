/*
 * A watcher thread waits up to `patience` for the destructor to set ended_, and runs the notice
 * only when that wait times out.
 */
#include "platform/SlowCallNotice.h"

SlowCallNotice::SlowCallNotice(std::chrono::milliseconds patience, std::function<void()> notice)
    : watcher_([this, patience, notice = std::move(notice)] {
        std::unique_lock<std::mutex> hold(lock_);
        // The predicate is checked before waiting too, so an end that came before the watcher
        // locked is still seen.
        if (endedChanged_.wait_for(hold, patience, [this] { return ended_; })) return;
        hold.unlock();
        notice();
      }) {}

SlowCallNotice::~SlowCallNotice() {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    ended_ = true;
  }
  endedChanged_.notify_one();
  watcher_.join();
}
