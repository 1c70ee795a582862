#pragma once
// The Linux serial device: a tty (a UART, a USB adapter, a pseudo-terminal) opened by path.
//
// Exclusive use: a flock on the open file refuses a second open of the same device, to root as to
// anyone, and the kernel drops it with the open file, however the program ends (a crash, SIGKILL).
// On a serial driver's port TIOCEXCL also keeps out openers that take no lock, except root, whom
// the kernel lets through. That flag belongs to the tty, which the kernel ends at its last close,
// so it outlives the program only while another program has the port open too. A pseudo-terminal's
// tty lives on while its other end is open (socat keeps it open across our runs): there the flag
// would outlive a program that ended without Close, with no one using the port, and shut every
// later opener but root out. So a pseudo-terminal gets the lock alone. Either refusal is EBUSY,
// "in use". Both are dropped on Close. The device is always in raw mode with VMIN = VTIME = 0 and
// non-blocking, so reads return at once and every wait is a poll with a deadline.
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
  bool exclusive_ = false;  // TIOCEXCL was set on the open device
  WakeEvent abort_;
};
