#pragma once
// The sign that a worker thread has queued a call on a dispatcher that the test drains itself: for a
// test that must act while the call waits, before it runs. The dispatcher's wake function gives the
// sign, so the test sleeps until then instead of looking again and again.
//
// Threads and lock: the wake runs on the worker that queued the call, the wait on the test's thread;
// `mutex_` guards only the wait against a wake in between. The dispatcher never holds its own lock
// while it calls the wake, so taking it (through Pending) under `mutex_` cannot deadlock.
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/MainThreadDispatcher.h"

namespace testutil {

class QueuedCallSign {
 public:
  explicit QueuedCallSign(MainThreadDispatcher& dispatcher) : dispatcher_(dispatcher) {
    dispatcher_.SetWake([this] {
      { std::lock_guard lock(mutex_); }
      queued_.notify_all();
    });
  }
  ~QueuedCallSign() { dispatcher_.SetWake({}); }
  QueuedCallSign(const QueuedCallSign&) = delete;
  QueuedCallSign& operator=(const QueuedCallSign&) = delete;

  // Whether a call waits in the queue, waiting up to `timeout` for one to be queued.
  bool WaitForPending(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return queued_.wait_for(lock, timeout, [this] { return dispatcher_.Pending() > 0; });
  }

 private:
  MainThreadDispatcher& dispatcher_;
  std::mutex mutex_;
  std::condition_variable queued_;
};

}  // namespace testutil
