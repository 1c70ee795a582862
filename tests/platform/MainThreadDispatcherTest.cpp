#include "platform/MainThreadDispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

struct Dispatcher : ::testing::Test {
  MainThreadDispatcher d;  // this thread is its main thread
  std::vector<std::string> reported;
  void SetUp() override {
    d.SetErrorReporter([this](const std::string& m) { reported.push_back(m); });
  }
};

TEST_F(Dispatcher, CallsRunOnTheMainThreadInOrderWhileTheWorkerWaits) {
  const auto mainId = std::this_thread::get_id();
  std::vector<int> ran;
  std::atomic<int> returned{0};
  std::atomic<bool> wrongThread{false};
  std::atomic<int> wakes{0};
  d.SetWake([&] { ++wakes; });
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) {
      bool done = d.InvokeAndWait([&, i] {
        if (std::this_thread::get_id() != mainId) wrongThread = true;
        ran.push_back(i);
      });
      // The call has run by the time the worker goes on.
      if (!done || static_cast<int>(ran.size()) != i + 1) wrongThread = true;
      ++returned;
    }
  });
  EXPECT_TRUE(d.RunUntil([&] { return returned == 3; }, 5s));
  worker.join();
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(wrongThread);
  EXPECT_GE(wakes, 3);
}

TEST_F(Dispatcher, AnExceptionIsReportedAndTheWorkerReleased) {
  std::atomic<bool> released{false};
  std::thread worker([&] {
    d.InvokeAndWait([] { throw std::runtime_error("handler failed"); });
    d.InvokeAndWait([] { throw 42; });
    released = true;
  });
  EXPECT_TRUE(d.RunUntil([&] { return released.load(); }, 5s));
  worker.join();
  EXPECT_EQ(reported, (std::vector<std::string>{"handler failed", "Unknown error"}));
  // On the main thread itself a call runs at once, errors go the same way.
  EXPECT_TRUE(d.InvokeAndWait([] { throw std::runtime_error("direct"); }));
  EXPECT_EQ(reported.back(), "direct");
}

TEST_F(Dispatcher, ReportsFromOtherThreadsArriveOnTheMainThread) {
  const auto mainId = std::this_thread::get_id();
  std::thread::id seenOn;
  d.SetErrorReporter([&](const std::string& m) {
    seenOn = std::this_thread::get_id();
    reported.push_back(m);
  });
  std::thread([&] { d.ReportError("device lost"); }).join();
  EXPECT_TRUE(reported.empty()) << "nothing runs before the main thread drains";
  EXPECT_TRUE(d.RunUntil([&] { return !reported.empty(); }, 1s));
  EXPECT_EQ(seenOn, mainId);
}

// The waiting helper's own deadline: a condition that never holds is looked at again and again (it
// may depend on a thread that never notifies), until the time is up.
TEST_F(Dispatcher, RunUntilLooksAgainUntilItsTimeout) {
  int looks = 0;
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(d.RunUntil([&] { return ++looks < 0; }, 30ms));
  EXPECT_GE(std::chrono::steady_clock::now() - t0, 30ms);
  EXPECT_GE(looks, 2);
}

// A main thread that waits for a worker from inside that worker's own call: the worker must let go
// once asked to, or the two would wait for each other for ever.
TEST_F(Dispatcher, AnAbandonedCallReleasesTheWorker) {
  std::atomic<bool> stop{false};
  std::atomic<bool> workerDone{false};
  bool innerFinished = false;
  std::thread worker;
  worker = std::thread([&] {
    bool ran = d.InvokeAndWait(
        [&] {
          stop = true;
          d.Notify();
          d.DrainUntil([&] { return workerDone.load(); });
          innerFinished = true;
        },
        &stop);
    EXPECT_FALSE(ran);
    workerDone = true;
    d.Notify();
  });
  EXPECT_TRUE(d.RunUntil([&] { return innerFinished; }, 5s));
  worker.join();
}

}  // namespace
