#pragma once
// A wake-up that any thread can signal and another thread can wait for with poll(), next to a device
// descriptor. Backed by an eventfd: signals add up until Clear() consumes them, so a signal given
// before the waiter starts waiting is never lost.
class WakeEvent {
 public:
  WakeEvent();  // throws std::system_error when no eventfd can be made
  ~WakeEvent();
  WakeEvent(const WakeEvent&) = delete;
  WakeEvent& operator=(const WakeEvent&) = delete;

  // The descriptor to put into a poll set (readable while signalled).
  int Fd() const { return fd_; }

  // Any thread; never blocks.
  void Signal();

  // Consumes every signal given so far.
  void Clear();

  // Waits until signalled or timeoutMs passed (negative: no limit). True when signalled; the signal
  // stays set until Clear().
  bool WaitFor(int timeoutMs) const;

  bool IsSignalled() const { return WaitFor(0); }

 private:
  int fd_;
};
