#pragma once
// TComPort: the desktop program's serial port component, through which every byte to and from the
// receiver passes.
//
// Use:
//   TComPort Comm;                        // events are handed to MainThreadDispatcher::Default()
//   Comm.SetComName("/dev/ttyUSB0");      // or "COM3" (= /dev/ttyS2); see platform/PortNames.h
//   Comm.SetBaudRate(4800);
//   Comm.SetEvents({evRxChar, evTxEmpty});
//   Comm.OnRxChar = [&](TObject*, int Count) { std::vector<uint8_t> b(Count); Comm.ReadBuffer(b.data(), Count); ... };
//   Comm.SetConnected(true);              // opens: OnBeforeOpen, OnAfterOpen, CTS/DSR/RLSD reports
//   Comm.WriteBuffer(frame, size);        // OnBeforeTx, then the whole block or EComPort 2
//   Comm.SetBaudRate(19200);              // re-applied to the open port, no close
//   Comm.SetConnected(false);             // CTS/DSR/RLSD off, OnBeforeClose, ..., OnAfterClose
//
// Properties are read by the name of the property and written by Set + the name. Every failure is an
// EComPort (serial/ComError.h). A setting the device refuses on an open port raises error 7 and the
// property keeps its previous value. An open that fails has closed again whatever it opened.
//
// Events: std::function members, called only when set, with the port as Sender. Opening, closing and
// the property events run on the thread that writes the properties (the main thread). The device
// events (OnRxChar, OnRxBuf, OnTxEmpty, OnBreak, OnRing, OnCTSChange, OnDSRChange, OnRLSDChange,
// OnRxFlag, OnError, OnRx80Full) come from the port's event thread, which runs while the port is open
// and Events is not empty. SyncMethod says how they reach their handlers:
//   smThreadSync (default): the whole batch of one wait runs on the main thread through the
//     dispatcher, while the event thread waits for it; bytes arriving meanwhile are reported together
//     by the next OnRxChar. The main thread must drain the dispatcher (the Qt programs do so in their
//     event loop, also inside modal dialogs; tests call RunUntil).
//   smWindowSync: one hand-over per event, in the same order, through HandleNotifyMessage.
//   smNone: handlers run on the event thread itself; nothing guards them.
// An exception thrown by a handler is caught where it was handed over, its text goes to the
// dispatcher's error reporter, and delivery goes on with the next batch (the rest of that batch is
// skipped). When the device goes away (the other side of a pty closes, a USB adapter is pulled) the
// event thread reports it once through the same reporter (EComPort 3 with the system's code), fires
// OnError with leIO if evError is in Events, and stops watching the device; writes then fail with
// error 2 and Close works as usual. With OnDeviceLost set, that error goes to it instead of the
// reporter: it is posted to the main thread, not handed over, so nothing waits for its handler and
// the handler may close the port. A port that is closing or closed by then, or gone, does not fire
// it; the error is reported as without it.
//
// Rules for handlers: a handler delivered by the event thread must not open or close the port (nor
// write ComName while open, nor destroy it): the event thread waits for the handler while closing
// waits for the event thread. Such a close does not hang, but the handler then finds the port closed
// when it continues. Changing BaudRate or another line setting from a handler is fine.
// Destroying an open port closes it with all of Close's events: close the port before the objects
// its handlers use are gone.
//
// Threads and locks:
//   main thread: every property, Open/Close, writes and reads in the program.
//   event thread (TComThread, one per open port with a non-empty Events): waits on the device and
//     the stop signal, reads received bytes into the port's receive queue, watches the transmit queue,
//     modem lines and error counters, and delivers the events.
//   rxMutex_ guards the receive queue and the copies of the settings that the event thread uses
//     (DiscardNull, EventChar, Parity.Check, queue size, rate), the line-error baseline, the
//     lost-device flag and the not-yet-announced mark; it serialises every read of the device. It is
//     never held while a handler runs.
//   threadWake_ (no lock) wakes the event thread from any thread: to stop, after a write, and when a
//     read or a count changed the receive queue in a way the thread cannot see on the device.
//   writeMutex_ keeps whole blocks together when two threads write (smNone handlers).
#include "platform/MainThreadDispatcher.h"
#include "platform/Object.h"
#include "platform/SerialDevice.h"
#include "platform/WakeEvent.h"
#include "serial/ComError.h"
#include "serial/ComLink.h"
#include "serial/ComOptions.h"
#include "serial/ComTypes.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TComThread;

class TCustomComPort : public TObject, public TComLink {
 public:
  // dispatcher: where smThreadSync and smWindowSync deliver; device: the serial device to use
  // (nullptr: the Linux tty device). The dispatcher must outlive the port.
  explicit TCustomComPort(MainThreadDispatcher& dispatcher = MainThreadDispatcher::Default(),
                          std::shared_ptr<SerialDevice> device = nullptr);
  ~TCustomComPort() override;
  TCustomComPort(const TCustomComPort&) = delete;
  TCustomComPort& operator=(const TCustomComPort&) = delete;

  // --- Properties ---
  // True while the port is open. Writing True opens, False closes (if different).
  bool Connected() const override { return connected_.load(); }
  void SetConnected(bool value);

  // Line speed in bits per second, any value; the device refuses 0 and what it cannot do (error 7).
  // Writing a new value re-applies the line settings to an open port, then fires OnBaudRateChange.
  uint32_t BaudRate() const { return baudRate_; }
  void SetBaudRate(uint32_t value);

  // "COM1" to "COM256" or a device path (NormalizeComName). A new name fires OnComPortChange and
  // reopens an open port under it (a failing reopen leaves the port closed and raises).
  const std::string& ComName() const { return comName_; }
  void SetComName(const std::string& value);

  TStopBits StopBits() const { return stopBits_; }
  void SetStopBits(TStopBits value);
  TDataBits DataBits() const { return dataBits_; }
  void SetDataBits(TDataBits value);
  // Received NUL bytes are dropped.
  bool DiscardNull() const { return discardNull_; }
  void SetDiscardNull(bool value);
  // Receiving this byte raises evRxFlag.
  char EventChar() const { return eventChar_; }
  void SetEventChar(char value);

  // The events the event thread waits for; read when the port opens.
  TComEvents Events() const { return events_; }
  void SetEvents(TComEvents value) { events_ = value; }

  // The owned option objects; their setters re-apply to an open port. Set... copies the values of
  // the given object and applies once.
  TComBuffer& Buffer() { return buffer_; }
  const TComBuffer& Buffer() const { return buffer_; }
  void SetBuffer(const TComBuffer& value);
  TComParity& Parity() { return parity_; }
  const TComParity& Parity() const { return parity_; }
  void SetParity(const TComParity& value);
  TComTimeouts& Timeouts() { return timeouts_; }
  const TComTimeouts& Timeouts() const { return timeouts_; }
  void SetTimeouts(const TComTimeouts& value);
  TComFlowControl& FlowControl() { return flowControl_; }
  const TComFlowControl& FlowControl() const { return flowControl_; }
  void SetFlowControl(const TComFlowControl& value);

  // True: received bytes are announced by OnRxChar and read by the handler. False: the port reads
  // them and hands them to OnRxBuf (dropped when it is not set).
  bool TriggersOnRxChar() const { return triggersOnRxChar_.load(); }
  void SetTriggersOnRxChar(bool value) { triggersOnRxChar_ = value; }

  // How device events reach their handlers (see above). Cannot change while open (error 14).
  TSyncMethod SyncMethod() const { return syncMethod_; }
  void SetSyncMethod(TSyncMethod value);

  // --- Events ---
  TNotifyEvent OnAfterOpen;
  TNotifyEvent OnAfterClose;
  TNotifyEvent OnBeforeOpen;
  TNotifyEvent OnBeforeClose;
  TTxBufEvent OnBeforeTx;        // WriteBuffer is about to send Count bytes
  TRxCharEvent OnRxChar;         // Count bytes are waiting; ReadBuffer(.., Count) returns them all
  TRxBufEvent OnRxBuf;           // bytes were read for the handler (TriggersOnRxChar False)
  TNotifyEvent OnTxEmpty;        // the transmit queue became empty after a write
  TNotifyEvent OnBreak;
  TNotifyEvent OnRing;
  TComSignalEvent OnCTSChange;
  TComSignalEvent OnDSRChange;
  TComSignalEvent OnRLSDChange;
  TNotifyEvent OnRxFlag;         // EventChar was received
  TComErrorEvent OnError;        // line errors (read and cleared when the handler runs)
  TNotifyEvent OnRx80Full;       // the receive queue is 80 % full
  TNotifyEvent OnBaudRateChange;
  TNotifyEvent OnComPortChange;
  // The device went away while open; Error is the read failure (see above): error 3 with the
  // system's code, which tells a hang-up (EIO) from other failures.
  std::function<void(TObject* Sender, const EComPort& Error)> OnDeviceLost;

  // Byte count of the most recent WriteBuffer or WriteText, recorded before the write, whether or not
  // it then succeeds.
  std::atomic<int> FLastWriteCount{0};

  // --- Reading, writing, line status (the port must be open, else the error of the operation with
  // code EBADF) ---
  // Fires OnBeforeTx, records FLastWriteCount, writes all Count bytes within the write timeout
  // (WriteTotalMultiplier x Count + WriteTotalConstant ms; none when both are 0) and returns Count.
  // A write that cannot finish raises error 2 (ETIMEDOUT when it timed out).
  int WriteBuffer(const void* Buffer, int Count) override;
  // The same for a text's bytes, without OnBeforeTx.
  int WriteText(const std::string& Str) override;
  // Reads up to Count received bytes under the read timeouts; with the defaults it returns at once
  // with what has been received (possibly 0). Error 3 on failure.
  int ReadBuffer(void* Buffer, int Count);
  // Bytes received and not yet read. Error 10 on failure.
  int PendingInputCount();
  // The modem inputs; a device without modem lines (a pty) reports none. Error 11 on failure.
  TModemSignals ReadModemSignals();
  // Line errors since the last call (leRxParity only while Parity.Check; leIO once the device is
  // lost). Error 10 on failure.
  TComErrors ReadLineErrors();
  // Makes a write that is waiting give up. Error 5 on a closed port.
  void PurgeQueues();

  // --- Loading a saved configuration ---
  // Between BeginLoading and Loaded, setters only store (nothing is applied, ComName does not
  // reopen, Connected only remembers True). Loaded opens the port if Connected was set; an error
  // then goes to the dispatcher's error reporter instead of the caller.
  void BeginLoading() { loading_ = true; }
  void Loaded();
  bool Loading() const { return loading_; }

  // --- Inspection ---
  // The device-control flags word of the current settings (fBinary 0x0001, fParity 0x0002,
  // fOutxCtsFlow 0x0004, fOutxDsrFlow 0x0008, fDtrControl x 0x10, fDsrSensitivity 0x0040,
  // fTXContinueOnXoff 0x0080, fOutX 0x0100, fInX 0x0200, fErrorChar 0x0400, fNull 0x0800,
  // fRtsControl x 0x1000); 0x0001 for the defaults.
  uint32_t DcbFlags() const;
  // The line settings handed to the device.
  SerialLineSettings DeviceLineSettings() const;
  // The device path that ComName opens.
  std::string DevicePath() const;
  bool ThreadRunning() const { return threadRunning_; }
  MainThreadDispatcher& Dispatcher() { return dispatcher_; }
  SerialDevice& Device() { return *device_; }

  // Window delivery: the message that carries one event's device bit (EV_...) in wParam.
  static constexpr uint32_t WM_PORTEVENT = 0x0401;  // WM_USER + 1
  // Runs the handler of the event whose bit is wParam; other messages and bits do nothing.
  intptr_t HandleNotifyMessage(uint32_t Msg, uintptr_t WParam, intptr_t LParam);

 protected:
  void Open();
  void Close();
  virtual void OpenDeviceHandle();
  virtual void CloseDeviceHandle();
  virtual void ApplyAllSettings();  // queue sizes, line settings, timeouts
  virtual void DoAfterClose();
  virtual void DoAfterOpen();
  virtual void DoBeforeClose();
  virtual void DoBeforeOpen();
  virtual void DoRxChar(int Count);
  virtual void DoRxBuf(const void* Buffer, int Count);
  virtual void DoTxEmpty();
  virtual void DoBreak();
  virtual void DoRing();
  virtual void DoRxFlag();
  virtual void DoCTSChange(bool OnOff);
  virtual void DoDSRChange(bool OnOff);
  virtual void DoError(TComErrors Errors);
  virtual void DoRLSDChange(bool OnOff);
  virtual void DoRx80Full();
  // Each does nothing while the port is closed or loading.
  virtual void ApplyLineSettings();
  virtual void ApplyTimeoutSettings();
  virtual void ApplyQueueSizes();

 private:
  friend class TComThread;
  friend class TComTimeouts;
  friend class TComFlowControl;
  friend class TComParity;
  friend class TComBuffer;

  // What one fill of the receive queue brought.
  struct FillResult {
    size_t added = 0;
    bool sawEventChar = false;
    bool reached80 = false;
    int error = 0;
  };

  void CloseSteps(bool keepGoing);
  template <typename T>
  void ChangeLine(T& field, T value);
  template <typename Option>
  void AssignOption(Option& own, const Option& value, void (TCustomComPort::*apply)());
  int WriteBytes(const void* buffer, int count);

  // Receive queue (rxMutex_ held by the callers marked Locked).
  FillResult FillQueueLocked(size_t limit);
  size_t TakeLocked(uint8_t* out, size_t count);
  size_t QueuedLocked() const { return rxQueue_.size() - rxHead_; }
  bool QueueFull();
  void ClearReceiveQueue();
  // After a read, count or size change on the receive queue (rxMutex_ held): wakes the event thread
  // when it may be asleep on a full queue that now has room, or when bytes moved in from the device
  // are left unannounced.
  void AfterQueueChangeLocked(bool wasFull, size_t added);
  bool TakeUnannounced();
  int CountWaiting(bool forAnnouncement);
  FillResult FillFromDevice();
  void DeviceLost(int error);
  bool TakeTxPending() { return txPending_.exchange(false); }
  bool TxPending() const { return txPending_.load(); }

  void RunEventHandlers(TComEvents events);
  void HandleRxChar();
  void HandleTxEmpty();
  void HandleBreak();
  void HandleRing();
  void HandleCTSChange();
  void HandleDSRChange();
  void HandleRxFlag();
  void HandleRLSDChange();
  void HandleError();
  void HandleRx80Full();

  MainThreadDispatcher& dispatcher_;
  std::shared_ptr<SerialDevice> device_;
  std::unique_ptr<TComThread> eventThread_;
  bool threadRunning_ = false;

  std::atomic<bool> connected_{false};
  bool closing_ = false;  // Close is under way (main thread)
  // Expires with the port: a call posted for it must not touch a port that is gone.
  std::shared_ptr<char> alive_ = std::make_shared<char>();
  bool loading_ = false;
  bool connectAfterLoading_ = false;
  uint32_t baudRate_ = 9600;
  std::string comName_ = "COM1";
  TStopBits stopBits_ = sbOneStopBit;
  TDataBits dataBits_ = dbEight;
  bool discardNull_ = false;
  char eventChar_ = 0;
  TComEvents events_ = AllComEvents;
  TComParity parity_{this};
  TComFlowControl flowControl_{this};
  TComTimeouts timeouts_{this};
  TComBuffer buffer_{this};
  std::atomic<bool> triggersOnRxChar_{true};
  TSyncMethod syncMethod_ = smThreadSync;

  std::mutex rxMutex_;
  std::vector<uint8_t> rxQueue_;
  size_t rxHead_ = 0;
  size_t rxCapacity_ = 1024;
  bool rxDiscardNull_ = false;
  char rxEventChar_ = 0;
  bool rxCheckParity_ = false;
  uint32_t rxBaudRate_ = 9600;  // the rate the device has, for the event thread's timing
  SerialCounters errorBase_;
  bool deviceLost_ = false;
  bool rxUnannounced_ = false;  // bytes in the queue that no OnRxChar has counted yet

  WakeEvent threadWake_;

  std::mutex writeMutex_;
  std::atomic<bool> txPending_{false};
};

// The component as the program places it; all behaviour is in TCustomComPort.
class TComPort : public TCustomComPort {
 public:
  using TCustomComPort::TCustomComPort;
};
