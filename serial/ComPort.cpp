/*
 * Implements the serial port component on top of a SerialDevice. Property setters store a value
 * and, on an open port, push it to the device, restoring the old value if the device refuses. Open
 * takes the device handle, applies queue, line and timeout settings, starts a TComThread when
 * Events is not empty and reports the modem lines. CloseSteps undoes this and fires the close
 * events. Received bytes move from the device into rxQueue_ (consumed from rxHead_ onward) under
 * rxMutex_, filled both by the event thread and by main-thread reads, and ReadBuffer takes them
 * from there.
 */
#include "serial/ComPort.h"

#include "platform/PortNames.h"
#include "platform/TtyDevice.h"
#include "serial/ComThread.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <exception>
#include <stdexcept>

namespace {

// The all-ones 32-bit value; ReadBuffer compares ReadInterval and ReadTotalMultiplier against it
// to pick its waiting mode.
constexpr uint32_t kMaxDword = 0xFFFFFFFFu;
// Receive queue size when the configured one is not positive.
constexpr size_t kDefaultQueue = 4096;
// How often a read that waits looks at the receive queue, which the event thread may fill meanwhile.
constexpr int kReadSliceMs = 10;

// Any value other than dtrEnable and dtrHandshake, dtrDisable included, gives Off.
SerialLineControl DtrControl(TDTRFlowControl c) {
  switch (c) {
    case dtrEnable: return SerialLineControl::On;
    case dtrHandshake: return SerialLineControl::Handshake;
    default: return SerialLineControl::Off;
  }
}

// Only RTS has a Toggle mode; any other unlisted value gives Off.
SerialLineControl RtsControl(TRTSFlowControl c) {
  switch (c) {
    case rtsEnable: return SerialLineControl::On;
    case rtsHandshake: return SerialLineControl::Handshake;
    case rtsToggle: return SerialLineControl::Toggle;
    default: return SerialLineControl::Off;
  }
}

}  // namespace

// A null device falls back to a new TtyDevice, so device_ is never null afterwards, and every
// later device_-> call relies on that.
TCustomComPort::TCustomComPort(MainThreadDispatcher& dispatcher, std::shared_ptr<SerialDevice> device)
    : dispatcher_(dispatcher), device_(device ? std::move(device) : std::make_shared<TtyDevice>()) {}

// CloseSteps returns at once on a closed port, so destroying a port that is not open fires no
// events.
TCustomComPort::~TCustomComPort() {
  // A destructor cannot pass errors on: close completely even if a handler fails.
  CloseSteps(true);
}

// ---------------------------------------------------------------------------------------------
// Properties

void TCustomComPort::SetConnected(bool value) {
  // The wish is stored even when it equals connected_, so a later SetConnected(false) during
  // loading cancels an earlier true.
  if (loading_) {
    connectAfterLoading_ = value;
    return;
  }
  if (value == connected_) return;
  if (value)
    Open();
  else
    Close();
}

// The field is written before applying because ApplyLineSettings builds the device settings from
// the fields themselves. On a closed or loading port the apply returns at once, so the value is
// only stored.
template <typename T>
void TCustomComPort::ChangeLine(T& field, T value) {
  if (field == value) return;
  T old = field;
  field = value;
  try {
    ApplyLineSettings();
  } catch (...) {
    field = old;  // the device keeps its previous setting, and so does the property
    throw;
  }
}

// A rate the device refuses throws out of ChangeLine, so OnBaudRateChange fires only for a rate
// that was stored and, on an open port, accepted.
void TCustomComPort::SetBaudRate(uint32_t value) {
  if (value == baudRate_) return;
  ChangeLine(baudRate_, value);
  if (OnBaudRateChange) OnBaudRateChange(this);
}

void TCustomComPort::SetComName(const std::string& value) {
  // The comparison uses the normalized form, so two spellings that normalize alike neither fire
  // OnComPortChange nor reopen.
  std::string name = NormalizeComName(value);
  if (name == comName_) return;
  comName_ = name;
  if (OnComPortChange) OnComPortChange(this);
  // The event fires before the reopen. If Open then throws, the port stays closed, comName_ keeps
  // the new name, and the exception reaches the caller.
  if (connected_ && !loading_) {
    Close();
    Open();
  }
}

// These setters go through ChangeLine only and fire no change event.
void TCustomComPort::SetStopBits(TStopBits value) { ChangeLine(stopBits_, value); }
void TCustomComPort::SetDataBits(TDataBits value) { ChangeLine(dataBits_, value); }
void TCustomComPort::SetDiscardNull(bool value) { ChangeLine(discardNull_, value); }
void TCustomComPort::SetEventChar(char value) { ChangeLine(eventChar_, value); }

// Same store, apply, restore pattern as ChangeLine, for the option objects: the old state is
// copy-constructed, the new one copied in with Assign, and Assign(previous) undoes it if apply
// throws.
template <typename Option>
void TCustomComPort::AssignOption(Option& own, const Option& value, void (TCustomComPort::*apply)()) {
  Option previous(own);
  own.Assign(value);
  try {
    (this->*apply)();
  } catch (...) {
    own.Assign(previous);
    throw;
  }
}

void TCustomComPort::SetBuffer(const TComBuffer& value) {
  AssignOption(buffer_, value, &TCustomComPort::ApplyQueueSizes);
}
void TCustomComPort::SetParity(const TComParity& value) {
  AssignOption(parity_, value, &TCustomComPort::ApplyLineSettings);
}
void TCustomComPort::SetTimeouts(const TComTimeouts& value) {
  AssignOption(timeouts_, value, &TCustomComPort::ApplyTimeoutSettings);
}
void TCustomComPort::SetFlowControl(const TComFlowControl& value) {
  AssignOption(flowControl_, value, &TCustomComPort::ApplyLineSettings);
}

void TCustomComPort::SetSyncMethod(TSyncMethod value) {
  if (value == syncMethod_) return;
  // While closed or loading the method is only stored; on an open port changing it raises
  // CError_SyncMeth.
  if (connected_ && !loading_) throw EComPort::CreateError(CError_SyncMeth);
  syncMethod_ = value;
}

void TCustomComPort::Loaded() {
  // loading_ is cleared before Open so that ApplyAllSettings really reaches the device instead of
  // returning early.
  loading_ = false;
  if (!connectAfterLoading_) return;
  connectAfterLoading_ = false;
  try {
    Open();
  } catch (const std::exception& e) {
    dispatcher_.ReportError(e.what());
  }
}

uint32_t TCustomComPort::DcbFlags() const {
  // Example: default flow control with Parity.Check and Parity.Replace set gives 0x0001 | 0x0002 |
  // 0x0400 = 0x0403.
  uint32_t f = 0x0001;  // binary, always
  if (parity_.Check()) f |= 0x0002;
  if (flowControl_.OutCTSFlow()) f |= 0x0004;
  if (flowControl_.OutDSRFlow()) f |= 0x0008;
  // The DTR control value is multiplied into bits 4 and up rather than tested, so each mode keeps
  // its own number in the word.
  f |= static_cast<uint32_t>(flowControl_.ControlDTR()) * 0x0010;
  if (flowControl_.DSRSensitivity()) f |= 0x0040;
  if (flowControl_.TxContinueOnXoff()) f |= 0x0080;
  if (flowControl_.XonXoffOut()) f |= 0x0100;
  if (flowControl_.XonXoffIn()) f |= 0x0200;
  if (parity_.Check() && parity_.Replace()) f |= 0x0400;
  if (discardNull_) f |= 0x0800;
  f |= static_cast<uint32_t>(flowControl_.ControlRTS()) * 0x1000;
  return f;
}

SerialLineSettings TCustomComPort::DeviceLineSettings() const {
  SerialLineSettings s;
  s.baudRate = baudRate_;
  // The data-bits enumerator counts from five, so enumerator value 3 maps to 8 bits.
  s.dataBits = static_cast<uint8_t>(5 + dataBits_);
  static constexpr SerialParity kParity[] = {SerialParity::None, SerialParity::Odd, SerialParity::Even,
                                             SerialParity::Mark, SerialParity::Space};
  // Parity values above prSpace are clamped to the last entry, Space.
  s.parity = kParity[std::min<int>(parity_.Bits(), prSpace)];
  // Any stop-bit value other than 1.5 and two gives one stop bit.
  s.stopBits = stopBits_ == sbOne5StopBits   ? SerialStopBits::OneAndHalf
               : stopBits_ == sbTwoStopBits ? SerialStopBits::Two
                                            : SerialStopBits::One;
  s.checkParity = parity_.Check();
  s.replaceParityErrors = parity_.Check() && parity_.Replace();
  s.parityReplaceChar = static_cast<uint8_t>(parity_.ReplaceChar());
  s.ctsOutputFlow = flowControl_.OutCTSFlow();
  s.dsrOutputFlow = flowControl_.OutDSRFlow();
  s.dsrSensitivity = flowControl_.DSRSensitivity();
  s.dtr = DtrControl(flowControl_.ControlDTR());
  s.rts = RtsControl(flowControl_.ControlRTS());
  s.xonXoffOut = flowControl_.XonXoffOut();
  s.xonXoffIn = flowControl_.XonXoffIn();
  s.xonChar = static_cast<uint8_t>(flowControl_.XonChar());
  s.xoffChar = static_cast<uint8_t>(flowControl_.XoffChar());
  return s;
}

std::string TCustomComPort::DevicePath() const { return DevicePathFor(comName_); }

// ---------------------------------------------------------------------------------------------
// Opening, closing, applying

void TCustomComPort::Open() {
  if (connected_) return;
  // OnBeforeOpen runs before the device is touched, so an exception from it leaves nothing opened.
  DoBeforeOpen();
  OpenDeviceHandle();
  // connected_ must be true before ApplyAllSettings, because each Apply method returns early on a
  // closed port.
  connected_ = true;
  try {
    ApplyAllSettings();
  } catch (...) {
    // A refused setting closes only the handle; no close events fire, since OnAfterOpen never
    // fired.
    CloseDeviceHandle();
    connected_ = false;
    throw;
  }
  try {
    threadRunning_ = false;
    // With Events empty no thread is made and no device event is ever delivered.
    if (!events_.Empty()) {
      eventThread_ = std::make_unique<TComThread>(*this);
      threadRunning_ = true;
    }
    DoAfterOpen();
    // The lines are read once per report, so each handler sees the state at its own moment.
    DoCTSChange(ReadModemSignals().Contains(msCTS));
    DoDSRChange(ReadModemSignals().Contains(msDSR));
    DoRLSDChange(ReadModemSignals().Contains(msRLSD));
  } catch (...) {
    // Whoever sees Open fail must find the port closed, not half open with its thread running.
    CloseSteps(true);
    throw;
  }
}

void TCustomComPort::Close() { CloseSteps(false); }

// keepGoing true swallows handler exceptions. With false, an exception from any of the first four
// handlers propagates and leaves the port open and connected.
void TCustomComPort::CloseSteps(bool keepGoing) {
  if (!connected_) return;
  // Closing waits for the event thread, so a close started on that thread is refused outright.
  if (eventThread_ && eventThread_->IsEventThread())
    throw std::logic_error("a serial port cannot be closed from its own event thread");
  // The guard puts closing_ back to its earlier value on every exit, exceptions included. While it
  // is set, the call posted by DeviceLost reports to the dispatcher instead of OnDeviceLost.
  struct Closing {
    bool& flag;
    const bool before = flag;
    ~Closing() { flag = before; }
  } closing{closing_};
  closing_ = true;
  auto fire = [&](auto&& step) {
    if (!keepGoing) {
      step();
      return;
    }
    try {
      step();
    } catch (...) {
    }
  };
  fire([&] { DoCTSChange(false); });
  fire([&] { DoDSRChange(false); });
  fire([&] { DoRLSDChange(false); });
  fire([&] { DoBeforeClose(); });
  try {
    // Purging makes a waiting write give up before the thread stops and the handle closes; a purge
    // failure never stops the close.
    PurgeQueues();
  } catch (...) {
  }
  if (threadRunning_) {
    // The thread is stopped before the handle closes, so it never reads a closed device.
    eventThread_.reset();
    threadRunning_ = false;
  }
  CloseDeviceHandle();
  connected_ = false;
  // The queue and the transmit mark are cleared so the next open starts without stale bytes or a
  // stale OnTxEmpty.
  ClearReceiveQueue();
  txPending_ = false;
  fire([&] { DoAfterClose(); });
}

void TCustomComPort::OpenDeviceHandle() {
  int e = device_->Open(DevicePath());
  // Any nonzero device code becomes CError_OpenFailed carrying that code.
  if (e) throw EComPort::CreateWithWinError(CError_OpenFailed, e);
  std::lock_guard lock(rxMutex_);
  rxQueue_.clear();
  rxHead_ = 0;
  deviceLost_ = false;
  rxUnannounced_ = false;
  bool present = false;
  // The counters at open become the baseline, so ReadLineErrors reports only errors counted after
  // this open. The call's error and presence results are ignored.
  device_->Counters(errorBase_, present);
}

void TCustomComPort::CloseDeviceHandle() { device_->Close(); }

void TCustomComPort::ApplyAllSettings() {
  ApplyQueueSizes();
  ApplyLineSettings();
  ApplyTimeoutSettings();
}

void TCustomComPort::ApplyLineSettings() {
  if (!connected_ || loading_) return;
  // The device is asked first. The event thread's copies under rxMutex_ change only after the
  // device accepted, so the thread never works with settings the device refused.
  int e = device_->ApplyLineSettings(DeviceLineSettings());
  if (e) throw EComPort::CreateWithWinError(CError_SetStateFailed, e);
  std::lock_guard lock(rxMutex_);
  rxDiscardNull_ = discardNull_;
  rxEventChar_ = eventChar_;
  rxCheckParity_ = parity_.Check();
  rxBaudRate_ = baudRate_;
}

void TCustomComPort::ApplyTimeoutSettings() {
  // Reads and writes wait by the timeouts themselves (below); the device has nothing to take.
}

void TCustomComPort::ApplyQueueSizes() {
  if (!connected_ || loading_) return;
  // The driver's own queues are fixed on Linux; the receive queue of this port takes the size.
  std::lock_guard lock(rxMutex_);
  // wasFull uses the old capacity. Example: 1024 bytes queued with capacity 1024 is full; raising
  // InputSize to 2048 leaves room, and the thread is woken. A non-positive InputSize gives 4096.
  const bool wasFull = QueuedLocked() >= rxCapacity_;
  rxCapacity_ = buffer_.InputSize() > 0 ? static_cast<size_t>(buffer_.InputSize()) : kDefaultQueue;
  AfterQueueChangeLocked(wasFull, 0);
}

// ---------------------------------------------------------------------------------------------
// Event firers

void TCustomComPort::DoAfterClose() {
  if (OnAfterClose) OnAfterClose(this);
}
void TCustomComPort::DoAfterOpen() {
  if (OnAfterOpen) OnAfterOpen(this);
}
void TCustomComPort::DoBeforeClose() {
  if (OnBeforeClose) OnBeforeClose(this);
}
void TCustomComPort::DoBeforeOpen() {
  if (OnBeforeOpen) OnBeforeOpen(this);
}
void TCustomComPort::DoRxChar(int Count) {
  if (OnRxChar) OnRxChar(this, Count);
}
void TCustomComPort::DoRxBuf(const void* Buffer, int Count) {
  if (OnRxBuf) OnRxBuf(this, Buffer, Count);
}
void TCustomComPort::DoTxEmpty() {
  if (OnTxEmpty) OnTxEmpty(this);
}
void TCustomComPort::DoBreak() {
  if (OnBreak) OnBreak(this);
}
void TCustomComPort::DoRing() {
  if (OnRing) OnRing(this);
}
void TCustomComPort::DoRxFlag() {
  if (OnRxFlag) OnRxFlag(this);
}
void TCustomComPort::DoCTSChange(bool OnOff) {
  if (OnCTSChange) OnCTSChange(this, OnOff);
}
void TCustomComPort::DoDSRChange(bool OnOff) {
  if (OnDSRChange) OnDSRChange(this, OnOff);
}
void TCustomComPort::DoError(TComErrors Errors) {
  if (OnError) OnError(this, Errors);
}
void TCustomComPort::DoRLSDChange(bool OnOff) {
  if (OnRLSDChange) OnRLSDChange(this, OnOff);
}
void TCustomComPort::DoRx80Full() {
  if (OnRx80Full) OnRx80Full(this);
}

// ---------------------------------------------------------------------------------------------
// Receive queue

TCustomComPort::FillResult TCustomComPort::FillQueueLocked(size_t limit) {
  FillResult r;
  const size_t before = QueuedLocked();
  // Taking the larger of capacity and limit lets a read ask for more bytes than the queue normally
  // holds.
  const size_t cap = std::max(rxCapacity_, limit);
  // Consumed bytes are dropped once the head reaches half the vector. Example: size 4000, head
  // 2500 erases 2500 bytes and resets the head to 0.
  if (rxHead_ > 0 && rxHead_ >= rxQueue_.size() / 2) {
    rxQueue_.erase(rxQueue_.begin(), rxQueue_.begin() + static_cast<std::ptrdiff_t>(rxHead_));
    rxHead_ = 0;
  }
  uint8_t chunk[4096];
  // Reading stops at the cap, on a device error or when the device has nothing more (got 0).
  while (QueuedLocked() < cap) {
    size_t got = 0;
    int e = device_->Read(chunk, std::min(sizeof chunk, cap - QueuedLocked()), got);
    if (e) {
      r.error = e;
      break;
    }
    if (got == 0) break;
    for (size_t i = 0; i < got; ++i) {
      uint8_t b = chunk[i];
      // Dropped NULs count neither toward the queue nor toward the event-char check.
      if (rxDiscardNull_ && b == 0) continue;
      if (b == static_cast<uint8_t>(rxEventChar_)) r.sawEventChar = true;
      rxQueue_.push_back(b);
    }
  }
  const size_t after = QueuedLocked();
  r.added = after - before;
  // True only on the fill that crosses 80 % of capacity, computed in integers. Example: capacity
  // 1000, before 700, after 850: 3500 < 4000 and 4250 >= 4000 give true; the next fill starts at
  // 850 and gives false.
  r.reached80 = before * 5 < rxCapacity_ * 4 && after * 5 >= rxCapacity_ * 4;
  return r;
}

size_t TCustomComPort::TakeLocked(uint8_t* out, size_t count) {
  size_t n = std::min(count, QueuedLocked());
  if (n) std::memcpy(out, rxQueue_.data() + rxHead_, n);
  rxHead_ += n;
  // An emptied queue is reset so the vector does not grow with consumed bytes.
  if (rxHead_ == rxQueue_.size()) {
    rxQueue_.clear();
    rxHead_ = 0;
  }
  return n;
}

bool TCustomComPort::QueueFull() {
  std::lock_guard lock(rxMutex_);
  return QueuedLocked() >= rxCapacity_;
}

void TCustomComPort::ClearReceiveQueue() {
  std::lock_guard lock(rxMutex_);
  rxQueue_.clear();
  rxHead_ = 0;
  // The unannounced mark goes too, so discarded bytes never reach an OnRxChar.
  rxUnannounced_ = false;
}

void TCustomComPort::AfterQueueChangeLocked(bool wasFull, size_t added) {
  bool wake = false;
  // New bytes sit at the tail, so if anything is left and something was added, some of it is new.
  if (added > 0 && QueuedLocked() > 0) {
    rxUnannounced_ = true;
    wake = true;
  }
  // Only a transition from full to not full wakes the thread for room; a queue that was never full
  // does not.
  if (wasFull && QueuedLocked() < rxCapacity_) wake = true;
  if (wake) threadWake_.Signal();
}

bool TCustomComPort::TakeUnannounced() {
  std::lock_guard lock(rxMutex_);
  // The mark counts only while bytes remain, so bytes already read before their announcement are
  // not announced.
  const bool unannounced = rxUnannounced_ && QueuedLocked() > 0;
  rxUnannounced_ = false;
  return unannounced;
}

TCustomComPort::FillResult TCustomComPort::FillFromDevice() {
  std::lock_guard lock(rxMutex_);
  // Once the device is lost it is not read again; the result is empty.
  if (deviceLost_) return {};
  return FillQueueLocked(0);
}

void TCustomComPort::DeviceLost(int error) {
  {
    std::lock_guard lock(rxMutex_);
    // Only the first loss posts anything; later calls return here.
    if (deviceLost_) return;
    deviceLost_ = true;
  }
  // The dispatcher reference is captured on its own so the posted call can still report after the
  // port is gone, relying on the dispatcher outliving the port.
  MainThreadDispatcher& dispatcher = dispatcher_;
  dispatcher_.Post([this, &dispatcher, alive = std::weak_ptr<char>(alive_),
                    lost = EComPort::CreateWithWinError(CError_ReadFailed, error)] {
    // alive expires when the port is destroyed, so members are read only after the check shows the
    // port still exists.
    if (!alive.expired() && connected_ && !closing_ && OnDeviceLost) {
      OnDeviceLost(this, lost);
    } else {
      dispatcher.ReportError(lost.what());
    }
  });
}

// ---------------------------------------------------------------------------------------------
// Reading, writing, status

int TCustomComPort::WriteBuffer(const void* Buffer, int Count) {
  // Bad counts and a closed port are rejected before OnBeforeTx, so the handler never fires for a
  // write that cannot start.
  if (Count < 0) throw EComPort::CreateWithWinError(CError_WriteFailed, EINVAL);
  if (!connected_) throw EComPort::CreateWithWinError(CError_WriteFailed, EBADF);
  if (OnBeforeTx) OnBeforeTx(this, Count);
  FLastWriteCount = Count;
  return WriteBytes(Buffer, Count);
}

int TCustomComPort::WriteText(const std::string& Str) {
  // Longer texts are refused because the byte count travels as an int.
  if (Str.size() > INT_MAX) throw EComPort::CreateWithWinError(CError_WriteFailed, EINVAL);
  if (!connected_) throw EComPort::CreateWithWinError(CError_WriteFailed, EBADF);
  FLastWriteCount = static_cast<int>(Str.size());
  return WriteBytes(Str.data(), static_cast<int>(Str.size()));
}

int TCustomComPort::WriteBytes(const void* buffer, int count) {
  std::lock_guard lock(writeMutex_);
  // connected_ is checked again under writeMutex_ because a writer may have waited for the lock
  // while the port closed.
  if (!connected_) throw EComPort::CreateWithWinError(CError_WriteFailed, EBADF);
  if (count == 0) return 0;
  const uint32_t mult = static_cast<uint32_t>(timeouts_.WriteTotalMultiplier());
  const uint32_t constant = static_cast<uint32_t>(timeouts_.WriteTotalConstant());
  int timeoutMs = -1;  // both zero: no limit
  if (mult != 0 || constant != 0) {
    // Computed in 64 bits. Example: multiplier 2, 100 bytes, constant 50 give 250 ms; a total
    // above INT_MAX becomes -1, no limit.
    uint64_t total = uint64_t(mult) * uint64_t(count) + constant;
    timeoutMs = total > INT_MAX ? -1 : static_cast<int>(total);
  }
  size_t written = 0;
  int e = device_->Write(buffer, static_cast<size_t>(count), timeoutMs, written);
  if (e) throw EComPort::CreateWithWinError(CError_WriteFailed, e);
  // The mark and the wake let the event thread watch the transmit queue and fire OnTxEmpty when it
  // empties.
  txPending_ = true;
  threadWake_.Signal();  // watch the transmit queue until it is empty
  return static_cast<int>(written);
}

int TCustomComPort::ReadBuffer(void* Buffer, int Count) {
  if (Count < 0) throw EComPort::CreateWithWinError(CError_ReadFailed, EINVAL);
  if (!connected_) throw EComPort::CreateWithWinError(CError_ReadFailed, EBADF);
  if (Count == 0) return 0;
  using Clock = std::chrono::steady_clock;
  const uint32_t interval = static_cast<uint32_t>(timeouts_.ReadInterval());
  const uint32_t mult = static_cast<uint32_t>(timeouts_.ReadTotalMultiplier());
  const uint32_t constant = static_cast<uint32_t>(timeouts_.ReadTotalConstant());
  // The meanings of the read timeouts: return what is there; wait for the first byte up to the
  // constant; or wait for all bytes within the total, giving up early after a pause of the interval.
  const bool atOnce = interval == kMaxDword && mult == 0 && constant == 0;
  // Example: interval and multiplier all ones, constant 500: the read returns with the first bytes
  // or after 500 ms.
  const bool firstByte = interval == kMaxDword && mult == kMaxDword && constant > 0 && constant < kMaxDword;
  // With all three zero, no mode ends the loop early, so the read waits for Count bytes or a
  // hang-up.
  const bool hasTotal = !firstByte && (mult != 0 || constant != 0);
  const auto start = Clock::now();
  const auto deadline =
      firstByte ? start + std::chrono::milliseconds(constant)
                : start + std::chrono::milliseconds(uint64_t(mult) * uint64_t(Count) + constant);
  const bool hasInterval = interval != 0 && interval != kMaxDword;
  auto lastByte = start;

  auto out = static_cast<uint8_t*>(Buffer);
  size_t got = 0;
  for (;;) {
    {
      std::lock_guard lock(rxMutex_);
      // Fullness is measured before taking, so a read that makes room wakes a thread that may be
      // stalled on a full queue.
      const bool wasFull = QueuedLocked() >= rxCapacity_;
      size_t n = TakeLocked(out + got, Count - got);
      size_t added = 0;
      if (got + n < static_cast<size_t>(Count) && !deviceLost_) {
        // The remaining need is passed as the limit, so the fill may go past the queue's capacity
        // for this read.
        FillResult r = FillQueueLocked(Count - got - n);
        added = r.added;
        n += TakeLocked(out + got + n, Count - got - n);
        // A device error raises only when this call has got nothing at all; with earlier bytes the
        // loop goes on and may return them.
        if (r.error && got + n == 0) {
          // The thread is still woken before throwing, so queue changes made by this pass are not
          // left unseen.
          AfterQueueChangeLocked(wasFull, added);
          throw EComPort::CreateWithWinError(CError_ReadFailed, r.error);
        }
      }
      AfterQueueChangeLocked(wasFull, added);
      if (n) lastByte = Clock::now();
      got += n;
    }
    if (got == static_cast<size_t>(Count) || atOnce || (firstByte && got > 0)) break;
    auto now = Clock::now();
    if ((firstByte || hasTotal) && now >= deadline) break;
    if (hasInterval && got > 0 && now - lastByte >= std::chrono::milliseconds(interval)) break;
    // The short slice makes the loop notice bytes the event thread queued; an EINTR only repeats
    // the loop.
    SerialWait w = device_->Wait(kReadSliceMs, -1, true);
    if (w.error && w.error != EINTR) throw EComPort::CreateWithWinError(CError_ReadFailed, w.error);
    // A hang-up with nothing readable returns any bytes got so far, else raises EIO.
    if (w.hungUp && !w.readable) {
      if (got > 0) break;
      throw EComPort::CreateWithWinError(CError_ReadFailed, EIO);
    }
  }
  return static_cast<int>(got);
}

int TCustomComPort::PendingInputCount() { return CountWaiting(false); }

int TCustomComPort::CountWaiting(bool forAnnouncement) {
  if (!connected_) throw EComPort::CreateWithWinError(CError_ClearComFailed, EBADF);
  std::lock_guard lock(rxMutex_);
  // Bytes the event thread has not picked up yet count as waiting too.
  FillResult r;
  // Bytes still in the device are moved into the queue first, so the count includes them.
  if (!deviceLost_) r = FillQueueLocked(0);
  // The OnRxChar about to fire counts every byte queued now; any other caller leaves the new bytes
  // for the event thread to announce.
  if (forAnnouncement)
    rxUnannounced_ = false;
  else
    AfterQueueChangeLocked(false, r.added);
  // EIO is not raised here; the count of what is already queued is returned.
  if (r.error && r.error != EIO) throw EComPort::CreateWithWinError(CError_ClearComFailed, r.error);
  return static_cast<int>(std::min<size_t>(QueuedLocked(), INT_MAX));
}

TModemSignals TCustomComPort::ReadModemSignals() {
  if (!connected_) throw EComPort::CreateWithWinError(CError_ModemStatFailed, EBADF);
  uint32_t lines = 0;
  bool present = false;
  int e = device_->ModemLines(lines, present);
  if (e) throw EComPort::CreateWithWinError(CError_ModemStatFailed, e);
  TModemSignals s;
  // Signals absent from the lines word are left out; the presence result is ignored.
  if (lines & kModemCTS) s.Include(msCTS);
  if (lines & kModemDSR) s.Include(msDSR);
  if (lines & kModemRing) s.Include(msRing);
  if (lines & kModemCD) s.Include(msRLSD);
  return s;
}

TComErrors TCustomComPort::ReadLineErrors() {
  if (!connected_) throw EComPort::CreateWithWinError(CError_ClearComFailed, EBADF);
  SerialCounters c;
  bool present = false;
  int e = device_->Counters(c, present);
  if (e) throw EComPort::CreateWithWinError(CError_ClearComFailed, e);
  TComErrors errors;
  std::lock_guard lock(rxMutex_);
  // The baseline is replaced after each comparison, so each counted error is reported once.
  // Without counters no line error is reported and the baseline stays.
  if (present) {
    const SerialCounters& o = errorBase_;
    if (c.frame != o.frame) errors.Include(leFrame);
    if (c.parity != o.parity && parity_.Check()) errors.Include(leRxParity);
    if (c.overrun != o.overrun) errors.Include(leOverrun);
    if (c.brk != o.brk) errors.Include(leBreak);
    if (c.bufferOverrun != o.bufferOverrun) errors.Include(leRxOver);
    errorBase_ = c;
  }
  // leIO is reported on every call once the device is lost.
  if (deviceLost_) errors.Include(leIO);
  return errors;
}

void TCustomComPort::PurgeQueues() {
  if (!connected_) throw EComPort::CreateWithWinError(CError_PurgeFailed, EBADF);
  // Only waits on the device are aborted; the receive queue is left as it is.
  device_->AbortWaits();
}

// ---------------------------------------------------------------------------------------------
// Event handlers (run by the event thread's delivery)

void TCustomComPort::RunEventHandlers(TComEvents events) {
  // Handlers run in this fixed order whatever order the events arrived in; an exception from one
  // skips the rest.
  if (events.Contains(evRxChar)) HandleRxChar();
  if (events.Contains(evTxEmpty)) HandleTxEmpty();
  if (events.Contains(evBreak)) HandleBreak();
  if (events.Contains(evRing)) HandleRing();
  if (events.Contains(evCTS)) HandleCTSChange();
  if (events.Contains(evDSR)) HandleDSRChange();
  if (events.Contains(evRxFlag)) HandleRxFlag();
  if (events.Contains(evRLSD)) HandleRLSDChange();
  if (events.Contains(evError)) HandleError();
  if (events.Contains(evRx80Full)) HandleRx80Full();
}

intptr_t TCustomComPort::HandleNotifyMessage(uint32_t Msg, uintptr_t WParam, intptr_t) {
  if (Msg != WM_PORTEVENT) return 0;
  // One event per message; unknown bits do nothing and every message returns 0.
  switch (WParam) {
    case EV_RXCHAR: HandleRxChar(); break;
    case EV_TXEMPTY: HandleTxEmpty(); break;
    case EV_BREAK: HandleBreak(); break;
    case EV_RING: HandleRing(); break;
    case EV_CTS: HandleCTSChange(); break;
    case EV_DSR: HandleDSRChange(); break;
    case EV_RXFLAG: HandleRxFlag(); break;
    case EV_RLSD: HandleRLSDChange(); break;
    case EV_ERR: HandleError(); break;
    case EV_RX80FULL: HandleRx80Full(); break;
    default: break;
  }
  return 0;
}

void TCustomComPort::HandleRxChar() {
  // Passing true clears the unannounced mark, since this count covers every byte queued now.
  int count = CountWaiting(true);
  if (count > 0 && !triggersOnRxChar_) {
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    // Under the read timeouts ReadBuffer may return fewer than count bytes; count is zeroed so
    // OnRxChar does not also fire.
    int got = ReadBuffer(bytes.data(), count);
    // Only the bytes really read are handed on.
    if (got > 0) DoRxBuf(bytes.data(), got);
    count = 0;
  }
  if (count > 0) DoRxChar(count);
}

void TCustomComPort::HandleTxEmpty() { DoTxEmpty(); }
void TCustomComPort::HandleBreak() { DoBreak(); }
void TCustomComPort::HandleRing() { DoRing(); }
// Each signal handler reads the lines anew, so it reports the current state rather than the state
// when the event was raised.
void TCustomComPort::HandleCTSChange() { DoCTSChange(ReadModemSignals().Contains(msCTS)); }
void TCustomComPort::HandleDSRChange() { DoDSRChange(ReadModemSignals().Contains(msDSR)); }
void TCustomComPort::HandleRxFlag() { DoRxFlag(); }
void TCustomComPort::HandleRLSDChange() { DoRLSDChange(ReadModemSignals().Contains(msRLSD)); }
// Reading the errors also moves the baseline, so the same errors are not reported again.
void TCustomComPort::HandleError() { DoError(ReadLineErrors()); }
void TCustomComPort::HandleRx80Full() { DoRx80Full(); }
