// The port over a scripted device: opening and closing, refused settings, modem lines, line errors,
// delivery modes and failures that a pty cannot produce.
#include "common/FakeSerialDevice.h"
#include "common/QueuedCallSign.h"
#include "platform/MainThreadDispatcher.h"
#include "serial/ComPort.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using testutil::FakeSerialDevice;

namespace {

// Fixture holding one TComPort over a shared FakeSerialDevice and a MainThreadDispatcher. Whatever
// the port hands over to the main thread runs only when the test thread drives the dispatcher
// through RunUntil.
class ComPortDevice : public ::testing::Test {
 protected:
  // Declared before the port: closing it in its destructor still fires into them.
  std::vector<std::string> log;
  // Texts the dispatcher's error reporter receives, such as exceptions thrown by handlers and a
  // failed open at the end of loading.
  std::vector<std::string> reported;
  // Declared before port, because port is built with it and members are initialised in declaration
  // order.
  MainThreadDispatcher dispatcher;
  // Shared with the port, so the test keeps scripting and inspecting the very device the port
  // reads and writes.
  std::shared_ptr<FakeSerialDevice> device = std::make_shared<FakeSerialDevice>();
  TComPort port{dispatcher, device};

  void SetUp() override {
    // Set before any test opens the port, so no report can be missed.
    dispatcher.SetErrorReporter([this](const std::string& m) { reported.push_back(m); });
    port.SetComName("/dev/ttyFAKE0");
  }

  // Records every open, close and signal event by name.
  void LogOpenClose() {
    port.OnBeforeOpen = [&](TObject*) { log.push_back("BeforeOpen"); };
    port.OnAfterOpen = [&](TObject*) { log.push_back("AfterOpen"); };
    port.OnBeforeClose = [&](TObject*) { log.push_back("BeforeClose"); };
    port.OnAfterClose = [&](TObject*) { log.push_back("AfterClose"); };
    port.OnCTSChange = [&](TObject*, bool on) { log.push_back(on ? "CTS on" : "CTS off"); };
    port.OnDSRChange = [&](TObject*, bool on) { log.push_back(on ? "DSR on" : "DSR off"); };
    port.OnRLSDChange = [&](TObject*, bool on) { log.push_back(on ? "RLSD on" : "RLSD off"); };
  }

  // Runs queued hand-overs on this thread until done holds or t runs out, and returns which
  // happened. Tests assert the result, so a hang fails instead of blocking.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds t = 5s) {
    return dispatcher.RunUntil(done, t);
  }
  // Until the event thread has handed over everything the pushed bytes led to.
  bool RunUntilSettled() { return RunUntil([&] { return device->Settled(); }); }

  // Returns the ErrorCode of an EComPort thrown by f, or 0 when f returns normally; any other
  // exception passes through.
  template <typename F>
  int ErrorCodeOf(F&& f) {
    try {
      f();
    } catch (const EComPort& e) {
      return e.ErrorCode;
    }
    return 0;
  }
};

using Log = std::vector<std::string>;

TEST_F(ComPortDevice, OpenAndCloseFireTheirEventsInOrder) {
  LogOpenClose();
  device->SetModemLines(kModemCTS | kModemCD);
  port.SetEvents({evRxChar, evTxEmpty});
  port.SetConnected(true);
  // After AfterOpen, each modem line is reported once in the fixed order CTS, DSR, RLSD with its
  // current state: CTS and CD are up, DSR is not.
  EXPECT_EQ(log, (Log{"BeforeOpen", "AfterOpen", "CTS on", "DSR off", "RLSD on"}));
  EXPECT_EQ(device->OpenedPath(), "/dev/ttyFAKE0");
  EXPECT_TRUE(port.ThreadRunning());
  log.clear();
  port.SetConnected(true);  // already open: nothing
  EXPECT_TRUE(log.empty());

  // Closing reports the lines off whatever they really are.
  port.SetConnected(false);
  // Lines are reported off before BeforeClose, whatever the device says.
  EXPECT_EQ(log, (Log{"CTS off", "DSR off", "RLSD off", "BeforeClose", "AfterClose"}));
  EXPECT_FALSE(port.ThreadRunning());
  EXPECT_EQ(device->Closes(), 1);
  log.clear();
  // A second close on a closed port fires nothing.
  port.SetConnected(false);
  EXPECT_TRUE(log.empty());
}

// With no events selected no thread is started, so incoming bytes wait in the device and show in
// PendingInputCount, but no handler runs.
TEST_F(ComPortDevice, WithoutEventsThereIsNoThreadButOpenStillReports) {
  LogOpenClose();
  port.SetEvents({});
  int rx = 0;
  port.OnRxChar = [&](TObject*, int) { ++rx; };
  port.SetConnected(true);
  EXPECT_FALSE(port.ThreadRunning());
  EXPECT_EQ(log, (Log{"BeforeOpen", "AfterOpen", "CTS off", "DSR off", "RLSD off"}));
  device->PushInput("$GPGGA\r\n");
  EXPECT_EQ(dispatcher.Pending(), 0u) << "no thread, no hand-over";
  EXPECT_EQ(rx, 0);
  // 8 is the length of "$GPGGA\r\n".
  EXPECT_EQ(port.PendingInputCount(), 8);
}

// BeforeOpen fires before the device is tried, so each failed attempt logs it and never AfterOpen.
// The device's errno is kept as WinErrorCode, and the second attempt shows that a failed open
// leaves the port able to try again.
TEST_F(ComPortDevice, DeviceThatDoesNotOpenRaisesError1AfterBeforeOpen) {
  LogOpenClose();
  device->SetOpenError(EACCES);
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      port.SetConnected(true);
      FAIL();
    } catch (const EComPort& e) {
      EXPECT_EQ(e.ErrorCode, 1);
      EXPECT_EQ(e.WinErrorCode, EACCES);
    }
  }
  EXPECT_EQ(log, (Log{"BeforeOpen", "BeforeOpen"}));
  EXPECT_FALSE(port.Connected());
}

// The filter refuses 9600, the rate applied at open, which gives error 7. The device ends closed,
// with no thread, and only BeforeOpen is logged.
TEST_F(ComPortDevice, RefusedSettingAtOpenLeavesThePortClosed) {
  LogOpenClose();
  device->SetLineFilter([](const SerialLineSettings& s) { return s.baudRate == 9600 ? EINVAL : 0; });
  EXPECT_EQ(ErrorCodeOf([&] { port.SetConnected(true); }), 7);
  EXPECT_FALSE(port.Connected());
  EXPECT_FALSE(port.ThreadRunning());
  EXPECT_FALSE(device->IsOpen());
  EXPECT_EQ(log, (Log{"BeforeOpen"}));
}

// Both failures come after the event thread has started. The port must stop the thread, close the
// device exactly once and fire OnAfterClose exactly once.
TEST_F(ComPortDevice, FailureAfterTheThreadStartedClosesEverythingAgain) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    int code;
  } cases[] = {
      {"modem status fails", [&] { device->SetModemError(EIO); }, 11},
      {"OnAfterOpen throws", [&] { port.OnAfterOpen = [](TObject*) { throw EComPort::CreateError(4); }; }, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Counted per case, since both cases share one device.
    int closes = device->Closes();
    int afterClose = 0;
    port.OnAfterClose = [&](TObject*) { ++afterClose; };
    c.arrange();
    EXPECT_EQ(ErrorCodeOf([&] { port.SetConnected(true); }), c.code);
    EXPECT_FALSE(port.Connected());
    EXPECT_FALSE(port.ThreadRunning());
    EXPECT_EQ(device->Closes(), closes + 1);
    EXPECT_EQ(afterClose, 1);
    // Clears both arrangements so the next case starts clean.
    device->SetModemError(0);
    port.OnAfterOpen = nullptr;
  }
}

TEST_F(ComPortDevice, RefusedSettingsOnAnOpenPortAreRolledBack) {
  port.SetConnected(true);
  size_t applied = device->Applied().size();
  device->SetLineFilter([](const SerialLineSettings& s) {
    return s.baudRate == 12345 || s.parity == SerialParity::Mark || s.dtr == SerialLineControl::Handshake ||
                   s.xonXoffOut || s.dataBits == 5
               ? EINVAL
               : 0;
  });
  int rateChanges = 0;
  port.OnBaudRateChange = [&](TObject*) { ++rateChanges; };

  // 12345 is refused: the rate stays 9600 and OnBaudRateChange does not fire.
  EXPECT_EQ(ErrorCodeOf([&] { port.SetBaudRate(12345); }), 7);
  EXPECT_EQ(port.BaudRate(), 9600u);
  EXPECT_EQ(rateChanges, 0);

  // A change through the Parity() accessor is also sent to the device and rolled back when
  // refused.
  EXPECT_EQ(ErrorCodeOf([&] { port.Parity().SetBits(prMark); }), 7);
  EXPECT_EQ(port.Parity().Bits(), prNone);

  // A whole parity object with Mark and checking on: neither part is kept when the device refuses.
  TComParity markParity;
  markParity.SetBits(prMark);
  markParity.SetCheck(true);
  EXPECT_EQ(ErrorCodeOf([&] { port.SetParity(markParity); }), 7);
  EXPECT_EQ(port.Parity().Bits(), prNone);
  EXPECT_FALSE(port.Parity().Check());

  EXPECT_EQ(ErrorCodeOf([&] { port.FlowControl().SetControlDTR(dtrHandshake); }), 7);
  EXPECT_EQ(port.FlowControl().ControlDTR(), dtrDisable);
  EXPECT_EQ(ErrorCodeOf([&] { port.FlowControl().SetFlowControl(fcSoftware); }), 7);
  EXPECT_EQ(port.FlowControl().FlowControl(), fcNone);
  EXPECT_EQ(ErrorCodeOf([&] { port.SetDataBits(dbFive); }), 7);
  EXPECT_EQ(port.DataBits(), dbEight);

  // The device never took any of them, and the port is still open with its old setting.
  EXPECT_EQ(device->Applied().size(), applied);
  EXPECT_TRUE(port.Connected());
  // A setting the device takes goes through as one complete line setting.
  port.SetBaudRate(38400);
  // Exactly one more entry, so the new rate reached the device in a single apply.
  ASSERT_EQ(device->Applied().size(), applied + 1);
  EXPECT_EQ(device->Applied().back().baudRate, 38400u);
  EXPECT_EQ(rateChanges, 1);
}

// Each line's handler gets the state after the change. When several lines change in one step, the
// handlers run in the order CTS, DSR, RLSD.
TEST_F(ComPortDevice, ModemLineChangesBecomeEventsWithTheLineState) {
  port.SetEvents({evCTS, evDSR, evRLSD, evRing});
  std::vector<std::string> events;
  port.OnCTSChange = [&](TObject*, bool on) { events.push_back(on ? "CTS on" : "CTS off"); };
  port.OnDSRChange = [&](TObject*, bool on) { events.push_back(on ? "DSR on" : "DSR off"); };
  port.OnRLSDChange = [&](TObject*, bool on) { events.push_back(on ? "RLSD on" : "RLSD off"); };
  port.OnRing = [&](TObject*) { events.push_back("Ring"); };
  port.SetConnected(true);
  events.clear();

  device->SetModemLines(kModemCTS);
  ASSERT_TRUE(RunUntil([&] { return events.size() >= 1; }));
  EXPECT_EQ(events, (Log{"CTS on"}));
  events.clear();
  device->SetModemLines(kModemDSR | kModemCD);
  ASSERT_TRUE(RunUntil([&] { return events.size() >= 3; }));
  EXPECT_EQ(events, (Log{"CTS off", "DSR on", "RLSD on"}));  // the fixed handler order
  events.clear();
  // Only Ring is new, because DSR and CD stay as they were and raise nothing.
  device->SetModemLines(kModemDSR | kModemCD | kModemRing);
  ASSERT_TRUE(RunUntil([&] { return !events.empty(); }));
  EXPECT_EQ(events, (Log{"Ring"}));
  // Reads the device's current lines: DSR, Ring and CD as RLSD.
  TModemSignals s = port.ReadModemSignals();
  EXPECT_EQ(s, (TModemSignals{msDSR, msRing, msRLSD}));
  port.SetConnected(false);  // while the handlers' log still exists
}

TEST_F(ComPortDevice, LineErrorsAndBreaks) {
  port.SetEvents({evError, evBreak, evRxChar});
  std::vector<TComErrors> errors;
  int breaks = 0;
  port.OnError = [&](TObject*, TComErrors e) { errors.push_back(e); };
  port.OnBreak = [&](TObject*) { ++breaks; };
  port.SetConnected(true);

  // A parity error counts only while parity is checked.
  SerialCounters frameAndParity;
  frameAndParity.frame = 1;
  frameAndParity.parity = 1;
  device->AddCounters(frameAndParity);
  ASSERT_TRUE(RunUntil([&] { return !errors.empty(); }));
  // Frame only: parity checking is off by default, so the parity count is ignored.
  EXPECT_EQ(errors[0], (TComErrors{leFrame}));
  EXPECT_TRUE(port.ReadLineErrors().Empty()) << "errors are cleared by reading them";

  // With checking on, the same counters report both errors.
  port.Parity().SetCheck(true);
  errors.clear();
  device->AddCounters(frameAndParity);
  ASSERT_TRUE(RunUntil([&] { return !errors.empty(); }));
  EXPECT_EQ(errors[0], (TComErrors{leFrame, leRxParity}));

  // Asking how many bytes wait does not swallow errors that arrived with them.
  port.SetEvents({});
  // Reopened with no events, so no thread reads the errors before the test does.
  port.SetConnected(false);
  port.SetConnected(true);
  SerialCounters overrun;
  overrun.overrun = 2;
  overrun.bufferOverrun = 1;
  device->AddCounters(overrun);
  device->PushInput("abc");
  // 3 for "abc". The overrun and buffer-overrun counters come back as leOverrun and leRxOver.
  EXPECT_EQ(port.PendingInputCount(), 3);
  EXPECT_EQ(port.ReadLineErrors(), (TComErrors{leOverrun, leRxOver}));
  port.SetConnected(false);

  // A break counter raises OnBreak, and since evError is not selected, the break still waits as
  // leBreak for ReadLineErrors.
  port.SetEvents({evBreak});
  port.SetConnected(true);
  SerialCounters brk;
  brk.brk = 1;
  device->AddCounters(brk);
  ASSERT_TRUE(RunUntil([&] { return breaks == 1; }));
  EXPECT_EQ(port.ReadLineErrors(), (TComErrors{leBreak}));
}

// Held output keeps the written text queued, so the first received bytes are announced alone.
// PushInputAndDrainOutput then makes both happen in one wait, and RxChar is handed over before
// TxEmpty.
TEST_F(ComPortDevice, ReceivedBytesAndEmptyTransmitQueueComeInOneHandOverRxFirst) {
  port.SetEvents({evRxChar, evTxEmpty});
  device->SetHoldOutput(true);
  std::vector<std::string> events;
  // The handler reads what it was told of, so the next wait sees only new bytes.
  port.OnRxChar = [&](TObject*, int count) {
    events.push_back("RxChar " + std::to_string(count));
    std::vector<char> b(count);
    port.ReadBuffer(b.data(), count);
  };
  port.OnTxEmpty = [&](TObject*) { events.push_back("TxEmpty"); };
  port.SetConnected(true);
  port.WriteText("$PSRF101\r\n");
  // Received bytes come alone while the transmit queue still holds the written ones.
  device->PushInput("$GPGGA\r\n");
  ASSERT_TRUE(RunUntil([&] { return !events.empty(); }));
  device->PushInputAndDrainOutput("$GPRMC\r\n");
  ASSERT_TRUE(RunUntil([&] { return events.size() >= 3; }));
  EXPECT_EQ(events, (Log{"RxChar 8", "RxChar 8", "TxEmpty"}));
}

// The handler reads nothing, so the bytes stay queued and the first RxChar counts all 8 along with
// the RxFlag for the '\n'.
TEST_F(ComPortDevice, NoRxCharWhenAnEarlierHandlerAlreadyReadTheBytes) {
  port.SetEvents({evRxChar, evRxFlag});
  port.SetEventChar('\n');
  std::vector<int> rxChar;  // the count of each
  int rxFlag = 0;
  port.OnRxChar = [&](TObject*, int count) { rxChar.push_back(count); };
  port.OnRxFlag = [&](TObject*) { ++rxFlag; };
  port.SetConnected(true);
  device->PushInput("$GPGGA\r\n");
  ASSERT_TRUE(RunUntil([&] { return rxFlag == 1; }));
  EXPECT_EQ(rxChar, std::vector<int>{8});
  // Read them all before the next wait reports them again: nothing new, no event; the next byte
  // is announced alone.
  std::vector<char> b(8);
  // The queue is now empty, so only the new "x" is counted next.
  EXPECT_EQ(port.ReadBuffer(b.data(), 8), 8);
  device->PushInput("x");
  ASSERT_TRUE(RunUntil([&] { return rxChar.size() >= 2; }));
  EXPECT_EQ(rxChar, (std::vector<int>{8, 1}));
}

// With TriggersOnRxChar off, the port reads the bytes itself and passes them to OnRxBuf, so
// OnRxChar never runs. Binary bytes, including a leading zero, come through intact.
TEST_F(ComPortDevice, RxBufGetsTheBytesReadAndWithoutAHandlerTheyAreDropped) {
  port.SetEvents({evRxChar});
  port.SetTriggersOnRxChar(false);
  std::string got;
  int rxChar = 0;
  port.OnRxChar = [&](TObject*, int) { ++rxChar; };
  port.OnRxBuf = [&](TObject*, const void* buffer, int count) {
    got.append(static_cast<const char*>(buffer), count);
  };
  port.SetConnected(true);
  // The length 10 is given so the leading NUL byte is kept.
  device->PushInput(std::string("\x00\xA0\xA2 binary", 10));
  ASSERT_TRUE(RunUntil([&] { return got.size() == 10; }));
  EXPECT_EQ(got, std::string("\x00\xA0\xA2 binary", 10));

  // Without an OnRxBuf handler the bytes are still read out and dropped, so nothing stays pending.
  port.OnRxBuf = nullptr;
  device->PushInput("dropped");
  ASSERT_TRUE(RunUntilSettled());
  EXPECT_EQ(port.PendingInputCount(), 0);
  EXPECT_EQ(rxChar, 0);
}

// The input buffer holds 10 bytes. With NULs discarded, 9 of the 11 bytes are kept, which passes
// 80 percent (8 bytes), so Rx80Full fires once.
TEST_F(ComPortDevice, DiscardNullAndEightyPercentFull) {
  port.SetEvents({evRxChar, evRx80Full});
  port.SetDiscardNull(true);
  port.Buffer().SetInputSize(10);
  int full = 0;
  port.OnRx80Full = [&](TObject*) { ++full; };
  port.SetConnected(true);
  device->PushInput(std::string("ab\0cdefgh\0i", 11));  // 9 bytes without the NULs
  ASSERT_TRUE(RunUntil([&] { return full == 1; }));
  std::vector<char> b(20);
  EXPECT_EQ(port.ReadBuffer(b.data(), 20), 9);
  EXPECT_EQ(std::string(b.data(), 9), "abcdefghi");
}

// Thread and window sync run handlers on the thread driving the dispatcher, which is this test
// thread; smNone runs them on the event thread. The counters are atomic because smNone writes them
// from that thread.
TEST_F(ComPortDevice, DeliveryModes) {
  const auto mainId = std::this_thread::get_id();
  struct Case {
    TSyncMethod method;
    bool onMainThread;
  } cases[] = {{smThreadSync, true}, {smWindowSync, true}, {smNone, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.method));
    port.SetSyncMethod(c.method);
    port.SetEvents({evRxChar, evRLSD});
    std::atomic<int> rx{0}, rlsd{0};
    std::atomic<bool> wrongThread{false};
    port.OnRxChar = [&](TObject*, int count) {
      // A wrong thread is only noted here and checked after the wait.
      if ((std::this_thread::get_id() == mainId) != c.onMainThread) wrongThread = true;
      std::vector<char> b(count);
      port.ReadBuffer(b.data(), count);
      ++rx;
    };
    port.OnRLSDChange = [&](TObject*, bool on) {
      if (on) ++rlsd;
    };
    port.SetConnected(true);
    device->PushInput("x");
    device->SetModemLines(kModemCD);
    EXPECT_TRUE(RunUntil([&] { return rx == 1 && rlsd == 1; }));
    EXPECT_FALSE(wrongThread);
    // The mode cannot change under an open port.
    TSyncMethod other = c.method == smNone ? smThreadSync : smNone;
    // 14 is "Cannot set SyncMethod while connected".
    EXPECT_EQ(ErrorCodeOf([&] { port.SetSyncMethod(other); }), 14);
    EXPECT_EQ(port.SyncMethod(), c.method);
    port.SetSyncMethod(c.method);  // the same value: nothing
    port.SetConnected(false);
    // Lowered so the next case opens with CD off; otherwise its open would already report RLSD on.
    device->SetModemLines(0);
  }
}

// HandleNotifyMessage dispatches a WM_PORTEVENT by its event bit and returns 0. An unknown bit or
// another message number calls no handler.
TEST_F(ComPortDevice, WindowMessagesCarryTheEventBit) {
  int rlsd = 0, ring = 0;
  port.OnRLSDChange = [&](TObject*, bool) { ++rlsd; };
  port.OnRing = [&](TObject*) { ++ring; };
  port.SetEvents({evRLSD});
  port.SetConnected(true);
  // Reset because opening already reported RLSD off through the same handler.
  rlsd = 0;
  EXPECT_EQ(port.HandleNotifyMessage(TCustomComPort::WM_PORTEVENT, EV_RLSD, 0), 0);
  EXPECT_EQ(port.HandleNotifyMessage(TCustomComPort::WM_PORTEVENT, EV_RING, 0), 0);
  port.HandleNotifyMessage(TCustomComPort::WM_PORTEVENT, 0x0200, 0);  // no such event
  port.HandleNotifyMessage(0x0400, EV_RING, 0);                       // another message
  EXPECT_EQ(rlsd, 1);
  EXPECT_EQ(ring, 1);
  // Closed while the counters its handlers write still exist (closing reports the lines off).
  port.SetConnected(false);
}

// Only the first call throws. Its text goes to the reporter once, and the next input is still
// delivered.
TEST_F(ComPortDevice, HandlerExceptionIsReportedAndDeliveryGoesOn) {
  port.SetEvents({evRxChar});
  int calls = 0;
  port.OnRxChar = [&](TObject*, int count) {
    std::vector<char> b(count);
    port.ReadBuffer(b.data(), count);
    // Error 2 with system error 5, which together give the reported text.
    if (++calls == 1) throw EComPort::CreateWithWinError(2, 5);
  };
  port.SetConnected(true);
  device->PushInput("first");
  ASSERT_TRUE(RunUntil([&] { return reported.size() == 1; }));
  EXPECT_EQ(reported[0], "WriteFile function failed (Input/output error)");
  device->PushInput("second");
  EXPECT_TRUE(RunUntil([&] { return calls == 2; }));
  EXPECT_EQ(reported.size(), 1u);
}

// In window delivery, a handler that throws does not stop later events: RLSD still arrives and the
// failure is reported.
TEST_F(ComPortDevice, WindowDeliveryGoesOnAfterAFailingEvent) {
  port.SetSyncMethod(smWindowSync);
  port.SetEvents({evRxChar, evRLSD});
  int rlsd = 0;
  port.OnRxChar = [&](TObject*, int) { throw EComPort::CreateWithWinError(3, 5); };
  port.OnRLSDChange = [&](TObject*, bool on) { rlsd += on ? 1 : 0; };
  port.SetConnected(true);
  device->SetModemLines(kModemCD);
  device->PushInput("x");
  EXPECT_TRUE(RunUntil([&] { return rlsd == 1 && !reported.empty(); }));
  EXPECT_EQ(reported[0], "ReadFile function failed (Input/output error)");
  port.SetConnected(false);
}

// Closing waits for the event thread, so a close from a handler running on that thread is refused
// with a report, and the port stays open.
TEST_F(ComPortDevice, ClosingFromTheEventThreadItselfIsRefused) {
  port.SetSyncMethod(smNone);
  port.SetEvents({evRxChar});
  std::atomic<bool> tried{false};
  port.OnRxChar = [&](TObject*, int count) {
    std::vector<char> b(count);
    port.ReadBuffer(b.data(), count);
    tried = true;
    port.SetConnected(false);  // would wait for this very thread
  };
  port.SetConnected(true);
  device->PushInput("x");
  ASSERT_TRUE(RunUntil([&] { return tried && !reported.empty(); }));
  EXPECT_EQ(reported[0], "a serial port cannot be closed from its own event thread");
  EXPECT_TRUE(port.Connected());
  // Removed so the handler cannot try again during the real close.
  port.OnRxChar = nullptr;
  port.SetConnected(false);
  EXPECT_FALSE(port.Connected());
}

// After HangUp the port reports leIO through OnError and the reporter. Writes then fail with error
// 2, but the port still closes.
TEST_F(ComPortDevice, LostDeviceIsReportedOnceAndThePortStillCloses) {
  port.SetEvents({evRxChar, evError});
  std::vector<TComErrors> errors;
  port.OnError = [&](TObject*, TComErrors e) { errors.push_back(e); };
  port.SetConnected(true);
  device->HangUp();
  ASSERT_TRUE(RunUntil([&] { return !errors.empty() && !reported.empty(); }));
  EXPECT_EQ(ErrorCodeOf([&] { port.WriteText("x"); }), 2);
  port.SetConnected(false);
  EXPECT_FALSE(port.Connected());
  // Over the port's whole life, the event thread now ended: one report, and no more watching a
  // device that is gone (at most the wait that saw it go).
  ASSERT_TRUE(RunUntil([&] { return dispatcher.Pending() == 0; }));
  EXPECT_EQ(errors, (std::vector<TComErrors>{TComErrors{leIO}}));
  EXPECT_EQ(reported, (Log{"ReadFile function failed (Input/output error)"}));
  EXPECT_LE(device->WaitsAfterHangUp(), 1);
}

// With OnDeviceLost set, the lost device goes to it instead of the reporter. Closing from it works
// because it runs as a hand-over on the dispatcher's thread.
TEST_F(ComPortDevice, LostDeviceGoesToItsHandlerWhichMayCloseThePort) {
  port.SetEvents({evRxChar});
  Log lost;
  port.OnDeviceLost = [&](TObject*, const EComPort& error) {
    lost.push_back(error.what());
    port.SetConnected(false);
  };
  port.SetConnected(true);
  device->HangUp();
  ASSERT_TRUE(RunUntil([&] { return !lost.empty(); }));
  EXPECT_EQ(lost, (Log{"ReadFile function failed (Input/output error)"}));
  EXPECT_FALSE(port.Connected());
  EXPECT_TRUE(reported.empty());

  // Closed before the notice runs: no handler for a port that is going; the error is reported.
  lost.clear();
  port.SetConnected(true);
  // Signals when a call is queued on the dispatcher, so the test can close the port after the
  // notice is queued but before it runs.
  testutil::QueuedCallSign queued(dispatcher);
  device->HangUp();
  ASSERT_TRUE(queued.WaitForPending(5s));
  // Exactly the lost-device notice is queued, and it has not run yet.
  ASSERT_EQ(dispatcher.Pending(), 1u);
  // Closing with the notice still queued: its handler is skipped, and the error goes to the
  // reporter.
  port.SetConnected(false);
  ASSERT_TRUE(RunUntil([&] { return !reported.empty(); }));
  EXPECT_EQ(reported, (Log{"ReadFile function failed (Input/output error)"}));
  EXPECT_TRUE(lost.empty());
}

// Every I/O call on a port that was never opened, or was opened and closed, throws its own code
// with EBADF as the system error, and nothing reaches the device.
TEST_F(ComPortDevice, OperationsOnAClosedPortAreRefused) {
  struct Case {
    const char* name;
    std::function<void()> op;
    int code;
  } cases[] = {
      {"WriteBuffer", [&] { port.WriteBuffer("x", 1); }, 2},
      {"WriteText", [&] { port.WriteText("x"); }, 2},
      {"ReadBuffer", [&] { char b; port.ReadBuffer(&b, 1); }, 3},
      {"PendingInputCount", [&] { port.PendingInputCount(); }, 10},
      {"ReadLineErrors", [&] { port.ReadLineErrors(); }, 10},
      {"ReadModemSignals", [&] { port.ReadModemSignals(); }, 11},
      {"PurgeQueues", [&] { port.PurgeQueues(); }, 5},
  };
  for (bool wasOpen : {false, true}) {
    if (wasOpen) {
      port.SetConnected(true);
      port.SetConnected(false);
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      try {
        c.op();
        ADD_FAILURE() << "accepted";
      } catch (const EComPort& e) {
        EXPECT_EQ(e.ErrorCode, c.code);
        EXPECT_EQ(e.WinErrorCode, EBADF);
      }
    }
  }
  EXPECT_EQ(device->Written(), "");
}

// FLastWriteCount holds the count of the latest write, and reads leave it alone. OnBeforeTx fires
// for WriteBuffer, even a zero-length one, but not for WriteText.
TEST_F(ComPortDevice, WritesRecordTheirCountAndBeforeTx) {
  port.SetConnected(true);
  std::vector<int> beforeTx;
  port.OnBeforeTx = [&](TObject*, int count) { beforeTx.push_back(count); };
  EXPECT_EQ(port.WriteBuffer("", 0), 0);
  EXPECT_EQ(port.FLastWriteCount, 0);
  EXPECT_EQ(port.WriteText("$PSRF103,02,00,05,01*23\r\n"), 25);
  EXPECT_EQ(port.FLastWriteCount, 25);
  EXPECT_EQ(port.WriteBuffer("\xA0\xA2\x00\x02\x84\x00\x00\x84\xB0\xB3", 10), 10);
  EXPECT_EQ(port.FLastWriteCount, 10);
  char b[4];
  port.ReadBuffer(b, 4);
  EXPECT_EQ(port.FLastWriteCount, 10) << "reads leave it";
  EXPECT_EQ(beforeTx, (std::vector<int>{0, 10})) << "WriteText has no OnBeforeTx";
  // 25 text bytes followed by 10 binary bytes; the explicit length 35 keeps the embedded zeros.
  EXPECT_EQ(device->Written(), std::string("$PSRF103,02,00,05,01*23\r\n\xA0\xA2\x00\x02\x84\x00\x00\x84\xB0\xB3", 35));
  // A negative count is refused with error 2.
  EXPECT_EQ(ErrorCodeOf([&] { port.WriteBuffer("x", -1); }), 2);
}

// With no events no thread consumes input, so only the timeouts decide how long ReadBuffer waits.
TEST_F(ComPortDevice, ReadTimeouts) {
  port.SetEvents({});
  port.SetConnected(true);
  char b[16];
  auto timed = [&](int count) {
    auto t0 = std::chrono::steady_clock::now();
    int n = port.ReadBuffer(b, count);
    return std::make_pair(n, std::chrono::steady_clock::now() - t0);
  };
  // Defaults: at once with what is there.
  auto [n0, t0] = timed(16);
  EXPECT_EQ(n0, 0);
  EXPECT_LT(t0, 1s);  // far below any wait, even on a busy machine

  // Wait for the first byte up to the constant.
  port.Timeouts().SetReadTotalMultiplier(-1);
  port.Timeouts().SetReadTotalConstant(150);
  // Nothing arrives, so the read returns 0 after about the 150 ms constant; the 140 ms bound
  // allows for timer granularity.
  auto [n1, t1] = timed(16);
  EXPECT_EQ(n1, 0);
  EXPECT_GE(t1, 140ms);
  // A byte that comes while the read waits ends the wait at once. A long constant keeps that apart
  // from the constant running out, however late the pushing thread gets to run.
  port.Timeouts().SetReadTotalConstant(20000);
  const int waitsBefore = device->WaitsBegun();
  // Pushes only once the read has begun its wait, so the bytes arrive during it.
  std::thread later([&] {
    device->WaitForWaitsBegun(waitsBefore + 1, 10s);
    device->PushInput("ab");
  });
  auto [n2, t2] = timed(16);
  later.join();
  EXPECT_EQ(n2, 2);
  // The 20 s constant is far above this 10 s bound, so passing shows the arriving bytes ended the
  // wait.
  EXPECT_LT(t2, 10s);

  // A total for the whole count.
  port.Timeouts().SetReadInterval(0);
  port.Timeouts().SetReadTotalMultiplier(10);
  port.Timeouts().SetReadTotalConstant(20);
  device->PushInput("xyz");
  auto [n3, t3] = timed(5);  // 5 x 10 + 20 = 70 ms
  // Only 3 of the 5 bytes exist, so the read runs out the whole total before returning them.
  EXPECT_EQ(n3, 3);
  EXPECT_GE(t3, 65ms);
}

// Renaming an open port fires the change event, then closes and reopens it. "com3" becomes COM3
// and opens /dev/ttyS2, and setting COM3 again is no change.
TEST_F(ComPortDevice, ComNameChangeReopensAnOpenPort) {
  LogOpenClose();
  port.OnComPortChange = [&](TObject*) { log.push_back("ComPortChange " + port.ComName()); };
  port.SetConnected(true);
  log.clear();
  port.SetComName("/dev/ttyFAKE0");  // unchanged: nothing
  EXPECT_TRUE(log.empty());
  port.SetComName("com3");
  EXPECT_EQ(log, (Log{"ComPortChange COM3", "CTS off", "DSR off", "RLSD off", "BeforeClose", "AfterClose",
                      "BeforeOpen", "AfterOpen", "CTS off", "DSR off", "RLSD off"}));
  EXPECT_EQ(device->OpenedPath(), "/dev/ttyS2");
  port.SetComName("COM3");
  EXPECT_EQ(log.size(), 11u);
}

// Events set while open take effect only at the next open. The running thread keeps watching for
// TxEmpty alone, so the first byte goes unreported.
TEST_F(ComPortDevice, EventsChangedWhileOpenWaitForTheNextOpen) {
  port.SetEvents({evTxEmpty});
  int rx = 0;
  port.OnRxChar = [&](TObject*, int count) {
    std::vector<char> b(count);
    port.ReadBuffer(b.data(), count);
    ++rx;
  };
  port.SetConnected(true);
  port.SetEvents({evRxChar});
  device->PushInput("x");
  ASSERT_TRUE(RunUntilSettled());
  EXPECT_EQ(rx, 0);
  port.SetConnected(false);
  port.SetConnected(true);
  device->PushInput("y");
  EXPECT_TRUE(RunUntil([&] { return rx == 1; }));
}

// Between BeginLoading and Loaded, the connected state and settings are only stored; Loaded then
// opens the port with the stored rate.
TEST_F(ComPortDevice, LoadingStoresAndLoadedOpens) {
  LogOpenClose();
  port.BeginLoading();
  port.SetConnected(true);
  port.SetBaudRate(4800);
  EXPECT_FALSE(port.Connected());
  EXPECT_EQ(device->Opens(), 0);
  port.Loaded();
  EXPECT_TRUE(port.Connected());
  EXPECT_EQ(device->Applied().back().baudRate, 4800u);

  // A failing open at the end of loading goes to the error report, not to the caller.
  TComPort other(dispatcher, std::make_shared<FakeSerialDevice>());
  other.SetComName("/dev/ttyFAKE1");
  auto failing = std::make_shared<FakeSerialDevice>();
  failing->SetOpenError(ENOENT);
  // This port's device refuses every open with ENOENT.
  TComPort broken(dispatcher, failing);
  broken.BeginLoading();
  broken.SetConnected(true);
  // Loaded does not throw; the open failure goes to the reporter instead.
  EXPECT_NO_THROW(broken.Loaded());
  ASSERT_TRUE(RunUntil([&] { return !reported.empty(); }));
  EXPECT_EQ(reported[0], "Unable to open com port (No such file or directory)");
}

}  // namespace
