#pragma once
// A clock for the serial link's reader that moves only when the test moves it. The reader's LED
// pauses pass on it at once, and its deadlines (what the status claims, the scan's restart) come
// when the test advances the clock past them, while the bytes still come through a real port.
//
// The test learns what the reader is doing from signs, never from time passing: WaitIdle returns
// once the reader waits with nothing to do (no input waiting on its port, its wake event not
// signalled, its deadline ahead).
//
// With HoldPauses, each pause holds the reader until the test releases it, and only then passes on
// the clock: what the reader posted before the pause stands, at a known time of the clock, for as
// long as the test looks at it (the LED lit for its pause, say).
//
// The reader thread calls Wait and Pause; the test thread the rest. One mutex guards the state.
#include <poll.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "handheld/core/LinkClock.h"

namespace testutil {

class FakeLinkClock : public handheld::LinkClock {
 public:
  FakeLinkClock() : epoll_(::epoll_create1(EPOLL_CLOEXEC)) {
    if (epoll_ < 0) throw std::runtime_error("epoll_create1 failed");
    Watch(advanced_.Fd());
  }
  ~FakeLinkClock() override { ::close(epoll_); }
  FakeLinkClock(const FakeLinkClock&) = delete;
  FakeLinkClock& operator=(const FakeLinkClock&) = delete;

  int64_t NowMs() override {
    std::lock_guard lock(mutex_);
    return now_;
  }

  // The reader's wait on its port, its stop event, and this clock moving: the port is waited on
  // with the stop event and the clock's own event behind one descriptor, so either wakes it.
  SerialWait Wait(SerialDevice& device, const WakeEvent& wake, int64_t deadlineMs) override {
    Watch(wake.Fd());
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (deadlineMs != kNever && now_ >= deadlineMs) {
          SerialWait due;
          due.timedOut = true;
          return due;
        }
        ++waits_;
        device_ = &device;
        wake_ = &wake;
        deadline_ = deadlineMs;
      }
      changed_.notify_all();
      SerialWait w = device.Wait(-1, epoll_, true);
      {
        std::lock_guard lock(mutex_);
        device_ = nullptr;
        wake_ = nullptr;
      }
      w.woken = wake.IsSignalled();
      if (w.woken || w.readable || w.hungUp || w.error != 0) return w;
      advanced_.Clear();  // the clock moved: look at the deadline again
    }
  }

  // The LED's pauses pass at once, or when the test releases them (HoldPauses), and are counted:
  // two per chunk. The event the reader gives a pause ends a held one without passing it: one
  // signalled before the pause begins is never held at all, and one signalled before the release
  // wins over it, however late the reader wakes. So a test that signals the event and then releases
  // the pause sees a pause that heeds the event cut short on every run.
  bool Pause(int ms, const WakeEvent& wake) override {
    bool hold = false;
    {
      std::lock_guard lock(mutex_);
      hold = hold_;
      if (hold && wake.IsSignalled()) return true;
      if (hold) held_ = ms;
    }
    if (hold) {
      changed_.notify_all();
      pollfd fds[2] = {{release_.Fd(), POLLIN, 0}, {wake.Fd(), POLLIN, 0}};
      while (!release_.IsSignalled() && !wake.IsSignalled()) ::poll(fds, 2, -1);
      std::lock_guard lock(mutex_);
      held_.reset();
      if (release_.IsSignalled()) release_.Clear();
      if (wake.IsSignalled()) return true;
    }
    {
      std::lock_guard lock(mutex_);
      now_ += ms;
      ++pauses_;
    }
    changed_.notify_all();
    return wake.IsSignalled();
  }

  // From now on every pause holds the reader until ReleasePause.
  void HoldPauses() {
    std::lock_guard lock(mutex_);
    hold_ = true;
  }
  // Lets the held pause pass: the clock moves on by its length.
  void ReleasePause() { release_.Signal(); }

  enum class Reader { Paused, Waiting };
  // Until the reader is held in a pause (`pauseMs` its length), or waits for input or its deadline
  // while `drained` holds (the test has seen it read every byte written); empty when `timeout` of
  // real time passed first. Input the reader took is followed by a pause, which wakes this.
  std::optional<Reader> WaitSettled(const std::function<bool()>& drained, int& pauseMs,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(mutex_);
    for (;;) {
      if (held_ && !release_.IsSignalled()) {
        pauseMs = *held_;
        return Reader::Paused;
      }
      if (device_ && drained()) return Reader::Waiting;
      if (std::chrono::steady_clock::now() >= end) return std::nullopt;
      changed_.wait_for(lock, std::chrono::milliseconds(2));
    }
  }

  void Advance(int64_t ms) {
    {
      std::lock_guard lock(mutex_);
      now_ += ms;
    }
    advanced_.Signal();
  }

  // Chunks the reader has handled whole (both pauses of each past).
  uint64_t Chunks() {
    std::lock_guard lock(mutex_);
    return pauses_ / 2;
  }
  // How often the reader began to wait.
  uint64_t Waits() {
    std::lock_guard lock(mutex_);
    return waits_;
  }

  // Until the reader has handled `chunks` chunks, busy or not; false when `timeout` passed first.
  bool WaitChunks(uint64_t chunks, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return pauses_ / 2 >= chunks; });
  }

  // Until the reader has begun its `waits`th wait; false when `timeout` passed first.
  bool WaitWaits(uint64_t waits, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return waits_ >= waits; });
  }

  // Until the reader has handled `chunks` chunks and waits with nothing to do: no input
  // waiting on its port, no wake it has yet to see (a rate or protocol the link changed, a pause),
  // and its deadline (if any) still ahead of the clock. False when `timeout` of real time passed
  // first. Input and the wake event are looked at every few milliseconds; the rest wakes it.
  bool WaitIdle(uint64_t chunks = 0, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(mutex_);
    for (;;) {
      if (pauses_ / 2 >= chunks && pauses_ % 2 == 0 && device_ && !wake_->IsSignalled() && now_ < deadline_) {
        size_t pending = 1;
        if (device_->InputPending(pending) == 0 && pending == 0) return true;
      }
      if (std::chrono::steady_clock::now() >= end) return false;
      changed_.wait_for(lock, std::chrono::milliseconds(2));
    }
  }

 private:
  void Watch(int fd) {
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = fd;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &e);  // EEXIST: watched already
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  int64_t now_ = 1000000;
  uint64_t pauses_ = 0;
  uint64_t waits_ = 0;
  SerialDevice* device_ = nullptr;  // the port the reader waits on now
  const WakeEvent* wake_ = nullptr;  // and the event that wakes it meanwhile
  int64_t deadline_ = 0;
  bool hold_ = false;
  std::optional<int> held_;  // the length of the pause the reader is held in
  WakeEvent advanced_;
  WakeEvent release_;
  int epoll_;
};

}  // namespace testutil
