/*
 * Implements the scripted serial device. The test's setters and the port's SerialDevice calls all
 * take mutex_. Each setter whose change the port must notice (input, modem lines, counters, read
 * error, hang-up, drained output) signals activity_ outside the lock, so a port blocked in Wait
 * wakes and rechecks. Wait counts each wait begun and notifies waitBegun_, which WaitForWaitsBegun
 * sleeps on. When no input is left, Wait copies pushes_ into settledAt_, which Settled compares.
 * Read and Write move bytes between input_, written_ and the caller.
 */
#include "FakeSerialDevice.h"

#include <poll.h>

#include <cerrno>

namespace testutil {

void FakeSerialDevice::SetOpenError(int error) {
  std::lock_guard lock(mutex_);
  openError_ = error;
}

void FakeSerialDevice::SetLineFilter(std::function<int(const SerialLineSettings&)> filter) {
  std::lock_guard lock(mutex_);
  lineFilter_ = std::move(filter);
}

void FakeSerialDevice::SetModemLines(uint32_t lines, bool present) {
  {
    std::lock_guard lock(mutex_);
    lines_ = lines;
    modemPresent_ = present;
  }
  // Signalled after the lock scope ends, so the woken Wait can take mutex_ for its recheck without
  // waiting on this thread.
  activity_.Signal();
}

void FakeSerialDevice::SetModemError(int error) {
  std::lock_guard lock(mutex_);
  modemError_ = error;
}

void FakeSerialDevice::AddCounters(const SerialCounters& d) {
  {
    std::lock_guard lock(mutex_);
    counters_.cts += d.cts;
    counters_.dsr += d.dsr;
    counters_.ring += d.ring;
    counters_.cd += d.cd;
    counters_.frame += d.frame;
    counters_.parity += d.parity;
    counters_.overrun += d.overrun;
    counters_.brk += d.brk;
    counters_.bufferOverrun += d.bufferOverrun;
  }
  activity_.Signal();
}

void FakeSerialDevice::SetCountersPresent(bool present) {
  std::lock_guard lock(mutex_);
  countersPresent_ = present;
}

void FakeSerialDevice::PushInput(const std::string& bytes) {
  {
    std::lock_guard lock(mutex_);
    input_.insert(input_.end(), bytes.begin(), bytes.end());
    // Each push bumps pushes_, so Settled turns false until a later wait begins with input_ empty.
    ++pushes_;
  }
  activity_.Signal();
}

void FakeSerialDevice::SetReadError(int error) {
  {
    std::lock_guard lock(mutex_);
    readError_ = error;
  }
  activity_.Signal();
}

void FakeSerialDevice::HangUp() {
  {
    std::lock_guard lock(mutex_);
    hungUp_ = true;
  }
  activity_.Signal();
}

void FakeSerialDevice::SetHoldOutput(bool hold) {
  std::lock_guard lock(mutex_);
  holdOutput_ = hold;
}

void FakeSerialDevice::DrainOutput() {
  {
    std::lock_guard lock(mutex_);
    outputQueued_ = 0;
  }
  activity_.Signal();
}

void FakeSerialDevice::PushInputAndDrainOutput(const std::string& bytes) {
  {
    std::lock_guard lock(mutex_);
    input_.insert(input_.end(), bytes.begin(), bytes.end());
    // Clearing the queue in the same locked step as the push means one Wait sees both changes.
    outputQueued_ = 0;
    ++pushes_;
  }
  activity_.Signal();
}

std::string FakeSerialDevice::Written() const {
  std::lock_guard lock(mutex_);
  return written_;
}

std::vector<SerialLineSettings> FakeSerialDevice::Applied() const {
  std::lock_guard lock(mutex_);
  return applied_;
}

std::string FakeSerialDevice::OpenedPath() const {
  std::lock_guard lock(mutex_);
  return path_;
}

int FakeSerialDevice::Opens() const {
  std::lock_guard lock(mutex_);
  return opens_;
}

int FakeSerialDevice::Closes() const {
  std::lock_guard lock(mutex_);
  return closes_;
}

bool FakeSerialDevice::Aborted() const {
  std::lock_guard lock(mutex_);
  return aborted_;
}

int FakeSerialDevice::WaitsBegun() const {
  std::lock_guard lock(mutex_);
  return waitsBegun_;
}

bool FakeSerialDevice::WaitForWaitsBegun(int count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The predicate is checked under the lock before sleeping, so a count already reached returns
  // true at once; false only when the timeout passes first.
  return waitBegun_.wait_for(lock, timeout, [&] { return waitsBegun_ >= count; });
}

int FakeSerialDevice::WaitsAfterHangUp() const {
  std::lock_guard lock(mutex_);
  return waitsAfterHangUp_;
}

bool FakeSerialDevice::Settled() const {
  std::lock_guard lock(mutex_);
  // settledAt_ starts at UINT64_MAX, so this is false until some wait has begun with no input
  // left.
  return settledAt_ == pushes_;
}

int FakeSerialDevice::Open(const std::string& path) {
  std::lock_guard lock(mutex_);
  path_ = path;
  // The path is recorded even when the open is refused, and a scripted error wins over the
  // already-open check.
  if (openError_) return openError_;
  // A second open while open fails with EWOULDBLOCK; a successful open clears an earlier hang-up.
  if (open_) return EWOULDBLOCK;
  open_ = true;
  hungUp_ = false;
  ++opens_;
  return 0;
}

void FakeSerialDevice::Close() {
  std::lock_guard lock(mutex_);
  if (!open_) return;
  open_ = false;
  ++closes_;
}

bool FakeSerialDevice::IsOpen() const {
  std::lock_guard lock(mutex_);
  return open_;
}

int FakeSerialDevice::ApplyLineSettings(const SerialLineSettings& settings) {
  std::lock_guard lock(mutex_);
  if (!open_) return EBADF;
  // The filter sees the settings before the zero-baud check, and a refused or invalid setting is
  // not added to applied_.
  if (lineFilter_)
    if (int e = lineFilter_(settings)) return e;
  if (settings.baudRate == 0) return EINVAL;
  applied_.push_back(settings);
  return 0;
}

int FakeSerialDevice::Read(void* buffer, size_t max, size_t& got) {
  std::lock_guard lock(mutex_);
  got = 0;
  if (!open_) return EBADF;
  // A scripted read error fails every read before any queued byte is taken.
  if (readError_ != 0) return readError_;
  auto out = static_cast<uint8_t*>(buffer);
  while (got < max && !input_.empty()) {
    out[got++] = input_.front();
    input_.pop_front();
  }
  // EIO comes only once input_ is empty, so bytes pushed before HangUp are still read first.
  if (got == 0 && hungUp_) return EIO;
  return 0;
}

int FakeSerialDevice::Write(const void* buffer, size_t size, int, size_t& written) {
  std::lock_guard lock(mutex_);
  written = 0;
  if (!open_) return EBADF;
  // Writes after a hang-up fail with EIO and add nothing to written_.
  if (hungUp_) return EIO;
  written_.append(static_cast<const char*>(buffer), size);
  written = size;
  // With held output, the bytes count as queued until DrainOutput, PushInputAndDrainOutput or an
  // output Flush sets outputQueued_ to zero.
  if (holdOutput_) outputQueued_ += size;
  return 0;
}

SerialWait FakeSerialDevice::Wait(int timeoutMs, int wakeFd, bool forInput) {
  {
    std::lock_guard lock(mutex_);
    ++waitsBegun_;
    if (hungUp_) ++waitsAfterHangUp_;
    // Only a wait that begins with input_ empty marks the pushes so far as settled.
    if (input_.empty()) settledAt_ = pushes_;
  }
  waitBegun_.notify_all();
  SerialWait w;
  auto check = [&] {
    std::lock_guard lock(mutex_);
    // A read error counts as readable, so the port calls Read and meets the error. Readability is
    // reported only for input waits.
    w.readable = forInput && (!input_.empty() || readError_ != 0);
    w.hungUp = hungUp_;
  };
  check();
  if (!w.readable && !w.hungUp) {
    pollfd fds[2] = {{activity_.Fd(), POLLIN, 0}, {wakeFd, POLLIN, 0}};
    // With a negative wakeFd, nfds is 1, so poll ignores the second entry.
    int n = poll(fds, wakeFd >= 0 ? 2 : 1, timeoutMs);
    if (n == 0) w.timedOut = true;
    if (n > 0 && wakeFd >= 0 && (fds[1].revents & POLLIN)) w.woken = true;
    // The event is cleared whatever woke poll, and the state is read again, so a change signalled
    // during the poll still shows in w.
    activity_.Clear();
    check();
  }
  return w;
}

int FakeSerialDevice::InputPending(size_t& count) {
  std::lock_guard lock(mutex_);
  count = input_.size();
  return open_ ? 0 : EBADF;
}

int FakeSerialDevice::OutputPending(size_t& count) {
  std::lock_guard lock(mutex_);
  count = outputQueued_;
  return open_ ? 0 : EBADF;
}

int FakeSerialDevice::ModemLines(uint32_t& lines, bool& present) {
  std::lock_guard lock(mutex_);
  // Lines and present are filled in even when closed; EBADF or the scripted modem error is
  // returned after.
  lines = modemPresent_ ? lines_ : 0;
  present = modemPresent_;
  if (!open_) return EBADF;
  return modemError_;
}

int FakeSerialDevice::Counters(SerialCounters& counters, bool& present) {
  std::lock_guard lock(mutex_);
  // Without counters, the caller gets zeroed ones.
  counters = countersPresent_ ? counters_ : SerialCounters{};
  present = countersPresent_;
  return open_ ? 0 : EBADF;
}

int FakeSerialDevice::Flush(bool input, bool output) {
  std::lock_guard lock(mutex_);
  if (input) input_.clear();
  if (output) outputQueued_ = 0;
  return open_ ? 0 : EBADF;
}

void FakeSerialDevice::AbortWaits() {
  std::lock_guard lock(mutex_);
  // Only sets the flag that Aborted reports.
  aborted_ = true;
}

}  // namespace testutil
