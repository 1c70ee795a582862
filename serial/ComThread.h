#pragma once
// The event thread of an open port. It waits on the device and on its stop signal, moves received
// bytes into the port's receive queue (so a byte is announced once, when it arrives), watches the
// transmit queue after a write, the modem lines and the driver's error counters, and delivers each
// wait's events by the port's SyncMethod, in the fixed order RxChar, TxEmpty, Break, Ring, CTS, DSR,
// RxFlag, RLSD, Error, Rx80Full. It waits without a time limit unless a transmit queue, modem lines or
// error counters are being watched (then every 20 ms at most); after the device is lost it waits only
// for its stop signal. While the receive queue is full it does not watch for input; the port wakes it
// when room is made (a read, a larger InputSize) and when a read or a count outside a handler moved
// bytes from the device into the queue, which this thread then announces. Its last steps discard the
// device's queues.
//
// Made by the port's Open, destroyed by its Close: the destructor stops the thread and waits for its
// end; on the main thread it runs the hand-overs that are pending meanwhile, so that a thread blocked
// in one can see the stop signal.
#include "platform/SerialDevice.h"
#include "platform/WakeEvent.h"
#include "serial/ComTypes.h"

#include <atomic>
#include <thread>

class TCustomComPort;

class TComThread {
 public:
  explicit TComThread(TCustomComPort& port);  // starts waiting at once
  ~TComThread();
  TComThread(const TComThread&) = delete;
  TComThread& operator=(const TComThread&) = delete;

  // Sets the stop signal; the thread ends at its next look at it.
  void Stop();
  bool IsEventThread() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  void Execute();
  void DispatchEvents();
  TComEvents ModemAndErrorEvents();
  int TransmitPollInterval();

  TCustomComPort& FPort;
  SerialDevice& device_;
  const TComEvents mask_;           // the port's Events when it opened
  TComEvents FReceived;             // the events of the last wait; written and read by this thread only
  WakeEvent& FStopSignal;           // the port's wake-up (TCustomComPort::threadWake_)
  std::atomic<bool> stop_{false};
  std::atomic<bool> finished_{false};
  // Watch state, this thread only.
  bool modemPresent_ = false;
  uint32_t lastLines_ = 0;
  bool countersPresent_ = false;
  SerialCounters lastCounters_;
  std::thread thread_;  // last: starts after everything above is ready
};
