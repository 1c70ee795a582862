#pragma once
// A scripted serial device for what a pty cannot show: modem lines, line errors and breaks, settings
// the device refuses, a device that fails to open, a transmit queue that takes time to empty.
// The test keeps a shared pointer to it and hands the same pointer to the port.
// Every member is guarded by one mutex; the port's threads and the test may use it at once.
#include "platform/SerialDevice.h"
#include "platform/WakeEvent.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace testutil {

class FakeSerialDevice : public SerialDevice {
 public:
  // --- Script (call from the test) ---
  void SetOpenError(int error);
  // Called with each line setting; a non-zero result refuses it with that errno.
  void SetLineFilter(std::function<int(const SerialLineSettings&)> filter);
  // Modem lines (kModem... bits); present = false acts like a pty.
  void SetModemLines(uint32_t lines, bool present = true);
  void SetModemError(int error);
  // Adds to the driver's counters (frame, parity, ... as in SerialCounters).
  void AddCounters(const SerialCounters& delta);
  void SetCountersPresent(bool present);
  void PushInput(const std::string& bytes);
  void HangUp();
  // From now on the device reports input to read, and every read fails with `error` (0 ends it):
  // a driver that fails the read itself, where HangUp is the line gone.
  void SetReadError(int error);
  // Bytes that stay in the transmit queue after each write until DrainOutput.
  void SetHoldOutput(bool hold);
  void DrainOutput();
  // Both at once, so that the port sees them in one wait.
  void PushInputAndDrainOutput(const std::string& bytes);

  // --- What happened ---
  std::string Written() const;
  std::vector<SerialLineSettings> Applied() const;
  std::string OpenedPath() const;
  int Opens() const;
  int Closes() const;
  bool Aborted() const;
  // Waits begun so far, and those begun after HangUp.
  int WaitsBegun() const;
  int WaitsAfterHangUp() const;
  // Sleeps until `count` waits have begun, or `timeout` passed; whether they have.
  bool WaitForWaitsBegun(int count, std::chrono::milliseconds timeout) const;
  // True once a wait has begun with every byte pushed so far taken: the port's event thread waits
  // only after it has handed over what it found, so whatever the pushes led to has been delivered.
  bool Settled() const;

  // --- SerialDevice ---
  int Open(const std::string& path) override;
  void Close() override;
  bool IsOpen() const override;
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

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable waitBegun_;  // waitsBegun_ grew
  WakeEvent activity_;  // input pushed, lines changed, hung up
  bool open_ = false;
  int openError_ = 0;
  std::function<int(const SerialLineSettings&)> lineFilter_;
  uint32_t lines_ = 0;
  bool modemPresent_ = true;
  int modemError_ = 0;
  SerialCounters counters_;
  bool countersPresent_ = true;
  std::deque<uint8_t> input_;
  bool hungUp_ = false;
  int readError_ = 0;
  bool holdOutput_ = false;
  size_t outputQueued_ = 0;
  std::string written_;
  std::vector<SerialLineSettings> applied_;
  std::string path_;
  int opens_ = 0;
  int closes_ = 0;
  bool aborted_ = false;
  int waitsBegun_ = 0;
  int waitsAfterHangUp_ = 0;
  uint64_t pushes_ = 0;
  uint64_t settledAt_ = UINT64_MAX;  // pushes_ as the last wait with nothing to take began
};

}  // namespace testutil
