#pragma once
// The Linux serial device: a tty (a UART, a USB adapter, a pseudo-terminal) opened by path.
//
// Exclusive use: TIOCEXCL keeps other openers out, except root, which the kernel lets through; a
// flock on the open file refuses a second open of the same device even to root. Either refusal is
// EBUSY, "in use", whoever the user. Both are dropped on Close. The device is always in raw mode
// with VMIN = VTIME = 0 and non-blocking, so reads return at once and every wait is a poll with a
// deadline.
#include "platform/SerialDevice.h"
#include "platform/WakeEvent.h"

#include <atomic>
#include <string>

class TtyDevice : public SerialDevice {
 public:
  TtyDevice() = default;
  ~TtyDevice() override;

  int Open(const std::string& path) override;
  void Close() override;
  bool IsOpen() const override { return fd_.load() >= 0; }
  int ApplyLineSettings(const SerialLineSettings& settings) override;
  int Read(void* buffer, size_t max, size_t& got) override;
  int Write(const void* buffer, size_t size, int timeoutMs, size_t& written) override;
  SerialWait Wait(int timeoutMs, int wakeFd, bool forInput) override;
  int InputPending(size_t& count) override;
  int OutputPending(size_t& count) override;
  int ModemLines(uint32_t& lines, bool& present) override;
  int Counters(SerialCounters& counters, bool& present) override;
  int Flush(bool input, bool output) override;
  void AbortWaits() override;

  // The open descriptor, -1 when closed (for tests that look at the line through it).
  int Fd() const { return fd_.load(); }

 private:
  std::atomic<int> fd_{-1};
  WakeEvent abort_;
};
