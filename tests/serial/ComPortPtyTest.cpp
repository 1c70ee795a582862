// The port on real pseudo-terminals: what a program sees with a serial device behind it.
#include "common/PtyPair.h"
#include "common/QueuedCallSign.h"
#include "platform/MainThreadDispatcher.h"
#include "serial/ComPort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using testutil::PtyPair;

namespace {

class ComPortPty : public ::testing::Test {
 protected:
  MainThreadDispatcher dispatcher;  // this test's thread is the main thread
  PtyPair pty;
  std::vector<std::string> reported;

  void SetUp() override {
    dispatcher.SetErrorReporter([this](const std::string& m) { reported.push_back(m); });
  }

  std::unique_ptr<TComPort> MakePort(uint32_t baud = 4800) {
    auto port = std::make_unique<TComPort>(dispatcher);
    port->SetComName(pty.Path());
    port->SetBaudRate(baud);
    port->SetEvents({evRxChar, evTxEmpty});
    return port;
  }

  // A port whose OnRxChar reads every byte it announces and adds them up in `received`.
  std::unique_ptr<TComPort> MakeReadingPort(size_t& received) {
    auto port = MakePort();
    TComPort* p = port.get();
    port->OnRxChar = [p, &received](TObject*, int count) {
      std::vector<uint8_t> b(count);
      received += static_cast<size_t>(p->ReadBuffer(b.data(), count));
    };
    return port;
  }

  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds t = 5s) {
    return dispatcher.RunUntil(done, t);
  }
};

// A port opens a receiver's line: 8 data bits, no parity, 1 stop bit, raw, no flow control, its
// events watched. A fresh port, as the desktop window streams it, at 9600 baud; another at the
// rate it was given.
TEST_F(ComPortPty, OpensByPathAtTheRateAndWritesByteExact) {
  for (uint32_t baud : {0u, 4800u, 115200u}) {
    SCOPED_TRACE(baud);
    std::unique_ptr<TComPort> port;
    if (baud == 0) {
      port = std::make_unique<TComPort>(dispatcher);
      port->SetComName(pty.Path());
    } else {
      port = MakePort(baud);
    }
    port->SetConnected(true);
    ASSERT_TRUE(port->Connected());
    EXPECT_TRUE(port->ThreadRunning());

    TtyLineState line = pty.SlaveLine();
    EXPECT_EQ(line.baudRate, baud == 0 ? 9600u : baud);
    EXPECT_EQ(line.dataBits, 8);
    EXPECT_EQ(line.parity, SerialParity::None);
    EXPECT_FALSE(line.twoStopBits);
    EXPECT_FALSE(line.checkParity);
    EXPECT_FALSE(line.rtsCtsFlow);
    EXPECT_FALSE(line.xonXoffOut);
    EXPECT_FALSE(line.xonXoffIn);
    EXPECT_TRUE(line.raw);

    // Every byte value, CR and LF included, must cross unchanged.
    const uint8_t frame[] = {0xA0, 0xA2, 0x00, 0x09, 0x86, 0x00, 0x00, 0x96, 0x00,
                             0x08, 0x01, 0x00, 0x00, 0x01, 0x25, 0xB0, 0xB3};
    int beforeTx = -1;
    port->OnBeforeTx = [&](TObject*, int count) { beforeTx = count; };
    EXPECT_EQ(port->WriteBuffer(frame, sizeof frame), 17);
    EXPECT_EQ(beforeTx, 17);
    EXPECT_EQ(port->FLastWriteCount, 17);
    EXPECT_EQ(pty.Read(17), std::vector<uint8_t>(frame, frame + 17));

    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    all += "$PSRF103,02,00,05,01*23\r\n";
    EXPECT_EQ(port->WriteText(all), static_cast<int>(all.size()));
    EXPECT_EQ(port->FLastWriteCount, static_cast<int>(all.size()));
    auto got = pty.Read(all.size());
    EXPECT_EQ(std::string(got.begin(), got.end()), all);

    port->SetConnected(false);
    EXPECT_FALSE(port->Connected());
  }
}

TEST_F(ComPortPty, RateChangeOnAnOpenPortKeepsItOpen) {
  auto port = MakePort(4800);
  int opens = 0, closes = 0, rateChanges = 0;
  port->OnAfterOpen = [&](TObject*) { ++opens; };
  port->OnAfterClose = [&](TObject*) { ++closes; };
  port->OnBaudRateChange = [&](TObject*) { ++rateChanges; };
  port->SetConnected(true);
  for (uint32_t baud : {38400u, 12345u, 19200u}) {
    port->SetBaudRate(baud);
    EXPECT_EQ(pty.SlaveLine().baudRate, baud);
  }
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(rateChanges, 3);
  EXPECT_TRUE(port->ThreadRunning());

  // Rate 0 would hang the line up: refused, and the property keeps the rate the line really has.
  try {
    port->SetBaudRate(0);
    FAIL() << "rate 0 accepted";
  } catch (const EComPort& e) {
    EXPECT_EQ(e.ErrorCode, 7);
  }
  EXPECT_EQ(port->BaudRate(), 19200u);
  EXPECT_EQ(pty.SlaveLine().baudRate, 19200u);
  EXPECT_EQ(rateChanges, 3);
  EXPECT_TRUE(port->Connected());
}

TEST_F(ComPortPty, HundredKilobytesReachOnRxCharInOrderOnTheMainThread) {
  auto port = MakePort(115200);
  port->Buffer().SetInputSize(2048);
  std::vector<uint8_t> received;
  std::atomic<size_t> receivedCount{0};  // for the writer's thread
  bool offMainThread = false;
  int events = 0;
  const auto mainId = std::this_thread::get_id();
  port->OnRxChar = [&](TObject* sender, int count) {
    ++events;
    if (std::this_thread::get_id() != mainId) offMainThread = true;
    EXPECT_EQ(sender, port.get());
    EXPECT_GT(count, 0);
    std::vector<uint8_t> chunk(count);
    EXPECT_EQ(port->ReadBuffer(chunk.data(), count), count);  // Count bytes are all there
    received.insert(received.end(), chunk.begin(), chunk.end());
    receivedCount = received.size();
  };
  port->SetConnected(true);

  std::vector<uint8_t> sent(100 * 1024);
  std::mt19937 rng(12345);
  for (auto& b : sent) b = static_cast<uint8_t>(rng());
  std::thread writer([&] {
    std::mt19937 sizes(777);
    size_t at = 0;
    while (at < sent.size()) {
      size_t n = std::min<size_t>(sent.size() - at, 1 + sizes() % 3000);
      pty.Write(sent.data() + at, n);
      at += n;
      // Now and then the reader catches up before the next block: blocks then arrive both alone
      // and piled up.
      const auto end = std::chrono::steady_clock::now() + 10s;
      if (sizes() % 4 == 0)
        while (receivedCount < at && std::chrono::steady_clock::now() < end) std::this_thread::yield();
    }
  });
  bool complete = RunUntil([&] { return received.size() >= sent.size(); }, 30s);
  writer.join();
  EXPECT_TRUE(complete) << received.size() << " of " << sent.size();
  EXPECT_TRUE(received == sent) << "bytes lost, repeated or out of order";
  EXPECT_FALSE(offMainThread);
  // Reported per wait, not per byte.
  EXPECT_LT(events, 100 * 1024 / 4);
  port->SetConnected(false);
}

// A handler that does not read lets the receive queue fill; the event thread then stops watching the
// device. Whatever makes room again outside a handler must set it watching, or OnRxChar never comes
// back.
TEST_F(ComPortPty, RoomMadeOutsideAHandlerBringsOnRxCharBack) {
  struct Case {
    const char* name;
    std::function<void(TComPort&, std::vector<uint8_t>&)> makeRoom;  // appends what it read
  };
  const Case cases[] = {
      {"a read of the queued bytes",
       [](TComPort& p, std::vector<uint8_t>& read) {
         std::vector<uint8_t> b(16);
         b.resize(static_cast<size_t>(p.ReadBuffer(b.data(), 16)));
         read.insert(read.end(), b.begin(), b.end());
       }},
      {"a read of more than is queued",
       [](TComPort& p, std::vector<uint8_t>& read) {
         std::vector<uint8_t> b(64);
         b.resize(static_cast<size_t>(p.ReadBuffer(b.data(), 64)));
         read.insert(read.end(), b.begin(), b.end());
       }},
      {"a larger input size", [](TComPort& p, std::vector<uint8_t>&) { p.Buffer().SetInputSize(64); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyPair line;
    auto port = std::make_unique<TComPort>(dispatcher);
    port->SetComName(line.Path());
    port->SetBaudRate(4800);
    port->SetEvents({evRxChar});
    port->Buffer().SetInputSize(16);
    std::vector<int> counts;
    port->OnRxChar = [&](TObject*, int count) { counts.push_back(count); };  // reads nothing
    port->SetConnected(true);

    std::string sent;
    for (int i = 0; i < 20; ++i) sent.push_back(static_cast<char>('a' + i));
    line.Write(sent);
    ASSERT_TRUE(RunUntil([&] { return !counts.empty(); }));
    EXPECT_EQ(counts.front(), 16);

    std::vector<uint8_t> read;
    c.makeRoom(*port, read);
    counts.clear();
    line.Write("VWXYZ");
    sent += "VWXYZ";
    ASSERT_TRUE(RunUntil([&] { return !counts.empty() && read.size() + counts.back() == sent.size(); }))
        << "OnRxChar fired " << counts.size() << " times after room was made";

    // Nothing was lost or repeated on the way.
    std::vector<uint8_t> rest(sent.size() - read.size());
    ASSERT_EQ(port->ReadBuffer(rest.data(), static_cast<int>(rest.size())), static_cast<int>(rest.size()));
    read.insert(read.end(), rest.begin(), rest.end());
    EXPECT_EQ(std::string(read.begin(), read.end()), sent);
    port->SetConnected(false);
  }
}

// Bytes that a count or a read outside a handler takes from the device into the receive queue
// arrived all the same: they are announced, not left waiting for the next byte.
TEST_F(ComPortPty, BytesCountedOutsideAHandlerAreStillAnnounced) {
  size_t announced = 0;
  auto port = MakeReadingPort(announced);
  port->SetConnected(true);
  for (int round = 1; round <= 20; ++round) {
    SCOPED_TRACE(round);
    pty.Write("xyz");
    // Counted here, before the main thread serves any hand-over.
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (port->PendingInputCount() < 3 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    ASSERT_TRUE(RunUntil([&] { return announced == 3u * round; })) << announced;
  }
  port->SetConnected(false);
}

TEST_F(ComPortPty, TransmitEmptyFollowsAWrite) {
  auto port = MakePort();
  int txEmpty = 0;
  port->OnTxEmpty = [&](TObject*) { ++txEmpty; };
  // Received bytes show how far the event thread has got: what it found before them has been
  // handed over once they are.
  int rx = 0;
  port->OnRxChar = [&](TObject*, int count) {
    std::vector<uint8_t> b(count);
    port->ReadBuffer(b.data(), count);
    ++rx;
  };
  port->SetConnected(true);
  pty.Write("$GPGGA\r\n");
  ASSERT_TRUE(RunUntil([&] { return rx == 1; }));
  EXPECT_EQ(txEmpty, 0) << "no write, no transmit-empty";
  port->WriteText("$PSRF100,1,4800,8,1,0*0E\r\n");
  EXPECT_TRUE(RunUntil([&] { return txEmpty == 1; }));
  EXPECT_EQ(port->WriteText(""), 0);  // nothing written, nothing to report
  pty.Write("$GPGGA\r\n");
  ASSERT_TRUE(RunUntil([&] { return rx == 2; }));
  EXPECT_EQ(txEmpty, 1);
  port->SetConnected(false);
}

TEST_F(ComPortPty, AWriteThatTimesOutRaisesError2) {
  auto port = MakePort();
  port->FlowControl().SetXonXoffOut(true);
  port->Timeouts().SetWriteTotalMultiplier(0);
  port->Timeouts().SetWriteTotalConstant(300);
  int beforeTx = 0;
  port->OnBeforeTx = [&](TObject*, int) { ++beforeTx; };
  port->SetConnected(true);
  // XOFF: the receiver holds our output, and it reads nothing either, so a block four times what a
  // pty buffers cannot go out, whenever the XOFF takes effect.
  pty.Write("\x13");
  const std::string block(64 * 1024, 'x');
  auto t0 = std::chrono::steady_clock::now();
  try {
    port->WriteBuffer(block.data(), static_cast<int>(block.size()));
    FAIL() << "a block that did not go out was reported as written";
  } catch (const EComPort& e) {
    EXPECT_EQ(e.ErrorCode, 2);
    EXPECT_EQ(e.WinErrorCode, ETIMEDOUT);
  }
  EXPECT_GE(std::chrono::steady_clock::now() - t0, 280ms);
  EXPECT_EQ(beforeTx, 1);
  EXPECT_EQ(port->FLastWriteCount, 64 * 1024) << "recorded before the write, kept after its failure";
  port->SetConnected(false);
}

TEST_F(ComPortPty, SecondOpenOfTheSamePortFailsWithError1) {
  auto first = MakePort();
  first->SetConnected(true);
  auto second = MakePort();
  int beforeOpen = 0, afterOpen = 0;
  second->OnBeforeOpen = [&](TObject*) { ++beforeOpen; };
  second->OnAfterOpen = [&](TObject*) { ++afterOpen; };
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      second->SetConnected(true);
      FAIL() << "second open succeeded";
    } catch (const EComPort& e) {
      // In use, whichever refusal came first: TIOCEXCL for a user other than root, the lock for root.
      EXPECT_EQ(e.ErrorCode, 1);
      EXPECT_EQ(e.WinErrorCode, EBUSY);
    }
    EXPECT_FALSE(second->Connected());
  }
  EXPECT_EQ(beforeOpen, 2);
  EXPECT_EQ(afterOpen, 0);
  // Once the first lets go, the port is free again.
  first->SetConnected(false);
  second->SetConnected(true);
  EXPECT_TRUE(second->Connected());
}

TEST_F(ComPortPty, OtherSideClosedMidStreamIsReportedOnce) {
  size_t received = 0;
  auto port = MakeReadingPort(received);
  port->SetConnected(true);
  pty.Write(std::string(500, 'x'));
  ASSERT_TRUE(RunUntil([&] { return received == 500; }));
  pty.Write(std::string(100, 'y'));
  pty.CloseMaster();

  ASSERT_TRUE(RunUntil([&] { return !reported.empty(); }));
  EXPECT_EQ(reported[0], "ReadFile function failed (Input/output error)");
  EXPECT_TRUE(port->Connected());

  // Writing to a device that is gone is an error, never a silent success.
  try {
    port->WriteText("$PSRF101\r\n");
    FAIL();
  } catch (const EComPort& e) {
    EXPECT_EQ(e.ErrorCode, 2);
  }
  port->SetConnected(false);
  EXPECT_FALSE(port->Connected());
  // Over the port's whole life, its event thread now ended: one report. That the thread stops
  // watching the device that is gone shows on the scripted device (ComPortDeviceTest).
  ASSERT_TRUE(RunUntil([&] { return dispatcher.Pending() == 0; }));
  EXPECT_EQ(reported.size(), 1u);
}

TEST_F(ComPortPty, CloseWhileTheEventThreadWaitsInAHandOver) {
  auto port = MakePort();
  std::vector<std::string> order;
  port->OnRxChar = [&](TObject*, int count) {
    order.push_back(port->Connected() ? "RxChar connected" : "RxChar closed");
    std::vector<uint8_t> b(count);
    port->ReadBuffer(b.data(), count);
  };
  port->OnBeforeClose = [&](TObject*) { order.push_back("BeforeClose"); };
  port->OnAfterClose = [&](TObject*) { order.push_back("AfterClose"); };
  port->SetConnected(true);
  testutil::QueuedCallSign queued(dispatcher);
  pty.Write("$GPGGA,hello\r\n");
  // The event thread is now blocked in its hand-over, which nobody has run yet.
  ASSERT_TRUE(queued.WaitForPending(5s));
  ASSERT_EQ(dispatcher.Pending(), 1u);
  port->SetConnected(false);
  EXPECT_EQ(order, (std::vector<std::string>{"BeforeClose", "RxChar connected", "AfterClose"}));
  EXPECT_FALSE(port->ThreadRunning());
}

TEST_F(ComPortPty, CloseFromInsideADeliveredHandlerDoesNotHang) {
  auto port = MakePort();
  bool closedInside = false;
  port->OnRxChar = [&](TObject*, int) {
    port->SetConnected(false);  // against the rules, but must not deadlock
    closedInside = !port->Connected();
  };
  port->SetConnected(true);
  pty.Write("$GPGGA\r\n");
  EXPECT_TRUE(RunUntil([&] { return closedInside; }));
  EXPECT_FALSE(port->ThreadRunning());
  // The port can be opened again afterwards.
  port->OnRxChar = nullptr;
  port->SetConnected(true);
  EXPECT_TRUE(port->Connected());
}

}  // namespace
