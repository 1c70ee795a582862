/*
 * Runs the port's event thread. The constructor records the modem lines and counters as they stand
 * and then starts Execute. Execute loops: it waits on the device and the port's wake signal, fills
 * the receive queue, and derives events from the transmit drain, line changes and counter changes.
 * It masks them with the events chosen at opening and hands them to DispatchEvents, which delivers
 * them by the port's sync method. Stop sets the flag and wakes both the thread and the main-thread
 * dispatcher; the destructor calls it, drains pending hand-overs on the main thread until Execute
 * reports finished, and joins. EventsToMask and MaskToEvents translate between event sets and
 * device bits through one table.
 */
#include "serial/ComThread.h"

#include "serial/ComPort.h"

#include <algorithm>
#include <exception>

namespace {

// The longest wait in ms while the transmit queue, modem lines or counters are watched, and also
// the ceiling of TransmitPollInterval.
constexpr int kWatchIntervalMs = 20;

// Events that need the modem-line poll; the counter poll reports these too, plus the two events in
// kCounterEvents.
constexpr TComEvents kModemEvents{evCTS, evDSR, evRLSD, evRing};
constexpr TComEvents kCounterEvents{evError, evBreak};

}  // namespace

uint32_t EventsToMask(TComEvents events) {
  struct Row {
    TComEvent event;
    uint32_t bit;
  };
  // An event contributes a bit only through its row here; the ten rows match the ten TComEvent
  // values.
  static constexpr Row kTable[] = {{evRxChar, EV_RXCHAR}, {evTxEmpty, EV_TXEMPTY}, {evRxFlag, EV_RXFLAG},
                                   {evRing, EV_RING},     {evBreak, EV_BREAK},     {evCTS, EV_CTS},
                                   {evDSR, EV_DSR},       {evError, EV_ERR},       {evRLSD, EV_RLSD},
                                   {evRx80Full, EV_RX80FULL}};
  uint32_t mask = 0;
  for (const Row& r : kTable)
    if (events.Contains(r.event)) mask |= r.bit;
  return mask;
}

// Each event is tested by converting it alone through EventsToMask, so only table bits map back:
// mask 0x0009 gives {evRxChar, evCTS}, and a bit such as 0x0200 is ignored.
TComEvents MaskToEvents(uint32_t mask) {
  TComEvents events;
  for (int e = evRxChar; e <= evRx80Full; ++e)
    if (mask & EventsToMask(TComEvents{static_cast<TComEvent>(e)})) events.Include(static_cast<TComEvent>(e));
  return events;
}

TComThread::TComThread(TCustomComPort& port)
    : FPort(port), device_(*port.device_), mask_(port.events_), FStopSignal(port.threadWake_) {
  FStopSignal.Clear();  // a wake meant for an earlier thread of this port
  // The watch starts from the state at opening, so that only later changes count as events.
  device_.ModemLines(lastLines_, modemPresent_);
  // A false countersPresent_ turns the counter watch off for the whole life of the thread, just as
  // modemPresent_ does for the line poll.
  device_.Counters(lastCounters_, countersPresent_);
  // Started last, after the baselines are set, because Execute reads them without a lock.
  thread_ = std::thread([this] { Execute(); });
}

TComThread::~TComThread() {
  Stop();
  MainThreadDispatcher& d = FPort.dispatcher_;
  // On the main thread, pending hand-overs run until Execute sets finished_, so a DispatchEvents
  // blocked in InvokeAndWait can return before the join below.
  if (d.IsMainThread()) d.DrainUntil([this] { return finished_.load(); });
  thread_.join();
}

void TComThread::Stop() {
  stop_ = true;
  FStopSignal.Signal();
  FPort.dispatcher_.Notify();  // a hand-over abandoned from a nested close must see the flag
  std::this_thread::yield();
}

int TComThread::TransmitPollInterval() {
  size_t queued = 0;
  device_.OutputPending(queued);
  uint32_t baud;
  {
    std::lock_guard lock(FPort.rxMutex_);
    // A zero baud rate is treated as 1, so the division below never divides by zero.
    baud = std::max<uint32_t>(FPort.rxBaudRate_, 1);
  }
  // About the time the queued bytes need on the line, 10 bits each.
  uint64_t ms = queued * 10000ull / baud;
  // Example: 96 bytes at 9600 baud give 100 ms, clamped to 20; 10 bytes at 115200 give 0, raised
  // to 1, so the wait is never a zero timeout.
  return static_cast<int>(std::clamp<uint64_t>(ms, 1, kWatchIntervalMs));
}

TComEvents TComThread::ModemAndErrorEvents() {
  TComEvents got;
  if (modemPresent_ && !(mask_ & kModemEvents).Empty()) {
    uint32_t lines = 0;
    bool present = false;
    if (device_.ModemLines(lines, present) == 0 && present) {
      // XOR leaves the lines that changed since the last successful poll; CTS, DSR and CD report
      // either edge.
      uint32_t changed = lines ^ lastLines_;
      if (changed & kModemCTS) got.Include(evCTS);
      if (changed & kModemDSR) got.Include(evDSR);
      if (changed & kModemCD) got.Include(evRLSD);
      // Ring is reported only on a rising edge: the bit changed and is now set.
      if ((changed & kModemRing) && (lines & kModemRing)) got.Include(evRing);
      lastLines_ = lines;
    }
  }
  // Counters are read when any modem, break or error event is wanted, not only break and error.
  if (countersPresent_ && !(mask_ & (kModemEvents | kCounterEvents)).Empty()) {
    SerialCounters c;
    bool present = false;
    if (device_.Counters(c, present) == 0 && present) {
      const SerialCounters& o = lastCounters_;
      // Counters also catch pulses too short for the line poll above.
      if (c.cts != o.cts) got.Include(evCTS);
      if (c.dsr != o.dsr) got.Include(evDSR);
      if (c.cd != o.cd) got.Include(evRLSD);
      if (c.ring != o.ring) got.Include(evRing);
      if (c.brk != o.brk) got.Include(evBreak);
      bool checkParity;
      {
        std::lock_guard lock(FPort.rxMutex_);
        checkParity = FPort.rxCheckParity_;
      }
      // A change in the parity count raises evError only while parity checking is on.
      if (c.frame != o.frame || c.overrun != o.overrun || c.bufferOverrun != o.bufferOverrun ||
          (checkParity && c.parity != o.parity))
        got.Include(evError);
      lastCounters_ = c;
    }
  }
  return got;
}

void TComThread::Execute() {
  // Computed once, because mask_ and the presence flags stay fixed after construction.
  const bool watchStatus = (modemPresent_ && !(mask_ & kModemEvents).Empty()) ||
                           (countersPresent_ && !(mask_ & (kModemEvents | kCounterEvents)).Empty());
  bool lost = false;
  while (!stop_) {
    if (lost) {
      // Nothing more can come from a device that is gone; wait for Close without spinning.
      FStopSignal.WaitFor(-1);
      FStopSignal.Clear();
      continue;
    }
    int timeout = -1;
    // TxEmpty is watched only while a write is pending; otherwise the wait can be unlimited.
    const bool txWatch = FPort.TxPending() && mask_.Contains(evTxEmpty);
    if (txWatch) timeout = TransmitPollInterval();
    // Status watching caps the timeout at 20 ms, keeping any shorter transmit interval: 5 stays 5,
    // and -1 becomes 20.
    if (watchStatus) timeout = timeout < 0 ? kWatchIntervalMs : std::min(timeout, kWatchIntervalMs);

    // Input is watched only while the receive queue has room; the stop signal's descriptor lets
    // Stop or the port end the wait.
    SerialWait w = device_.Wait(timeout, FStopSignal.Fd(), !FPort.QueueFull());
    // Cleared right after the wait, so a wake set while this round is handled stays set and ends
    // the next wait.
    if (w.woken) FStopSignal.Clear();
    if (stop_) break;

    TComEvents got;
    // Bytes that a read or count on another thread moved into the queue have not been announced.
    if (FPort.TakeUnannounced()) got.Include(evRxChar);
    int lostError = w.error;
    if (w.readable || w.hungUp) {
      TCustomComPort::FillResult r = FPort.FillFromDevice();
      if (r.added > 0) got.Include(evRxChar);
      if (r.sawEventChar) got.Include(evRxFlag);
      if (r.reached80) got.Include(evRx80Full);
      // A read error takes precedence; a hang-up with a clean read is reported as EIO.
      if (r.error) lostError = r.error;
      else if (w.hungUp) lostError = EIO;
    }
    // The port is told of the loss here; later rounds only wait for the stop signal, and this
    // round skips the TxEmpty and status checks.
    if (lostError) {
      lost = true;
      FPort.DeviceLost(lostError);
      got.Include(evError);
    } else {
      if (txWatch) {
        // Starts at 1, so a failed OutputPending call never counts as an empty queue.
        size_t queued = 1;
        if (device_.OutputPending(queued) == 0 && queued == 0 && FPort.TakeTxPending()) got.Include(evTxEmpty);
      }
      if (watchStatus) got = got | ModemAndErrorEvents();
    }
    // Events not chosen at opening are dropped here, evRxChar from TakeUnannounced included.
    got = got & mask_;
    if (!got.Empty()) {
      FReceived = got;
      DispatchEvents();
    }
  }
  // The end of watching: discard what the device still holds, as closing expects.
  device_.Flush(true, true);
  FPort.ClearReceiveQueue();
  // Set after the flush and queue clear, so the destructor's drain ends only after closing work;
  // Notify wakes that drain.
  finished_ = true;
  FPort.dispatcher_.Notify();
}

void TComThread::DispatchEvents() {
  TCustomComPort* port = &FPort;
  // Copied so that the lambdas capture values rather than this thread's members.
  const TComEvents received = FReceived;
  MainThreadDispatcher& d = FPort.dispatcher_;
  switch (FPort.syncMethod_) {
    case smThreadSync:
      // stop_ is passed so that the hand-over can be abandoned once stopping begins.
      d.InvokeAndWait([port, received] { port->RunEventHandlers(received); }, &stop_);
      break;
    case smWindowSync: {
      // One hand-over per event in this order, each carrying its device bit; for example, evCTS is
      // sent as 0x0008.
      static constexpr TComEvent kOrder[] = {evRxChar, evTxEmpty, evBreak,  evRing,  evCTS,
                                             evDSR,    evRxFlag,  evRLSD,   evError, evRx80Full};
      for (TComEvent e : kOrder) {
        if (!received.Contains(e)) continue;
        // Once stopping begins, the remaining events of this wait are not delivered.
        if (stop_) break;
        uint32_t bit = EventsToMask(TComEvents{e});
        d.InvokeAndWait([port, bit] { port->HandleNotifyMessage(TCustomComPort::WM_PORTEVENT, bit, 0); }, &stop_);
      }
      break;
    }
    case smNone:
      // Handlers run on this thread; every exception is caught and reported so that none leaves
      // the thread function.
      try {
        port->RunEventHandlers(received);
      } catch (const std::exception& e) {
        d.ReportError(e.what());
      } catch (...) {
        d.ReportError("Unknown error");
      }
      break;
  }
}
