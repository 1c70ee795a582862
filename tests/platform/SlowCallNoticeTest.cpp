// The notice that a call is still waiting: said once when the call outlasts its patience, never when
// it ends in time, and always before the call is taken as ended.
#include "platform/SlowCallNotice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace std::chrono_literals;

namespace {

TEST(SlowCallNotice, ACallThatOutlastsThePatienceIsNoticedOnce) {
  std::atomic<int> notices{0};
  std::promise<void> noticed;
  {
    const SlowCallNotice notice(0ms, [&] {
      ++notices;
      noticed.set_value();
    });
    // The call: it ends only once the notice has been said.
    noticed.get_future().wait();
  }
  EXPECT_EQ(notices, 1);
}

TEST(SlowCallNotice, ACallThatEndsInTimeIsNeverNoticedAndNeedNotWaitForThePatience) {
  std::atomic<int> notices{0};
  const auto start = std::chrono::steady_clock::now();
  { const SlowCallNotice notice(24h, [&] { ++notices; }); }
  EXPECT_EQ(notices, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1h) << "the end waited for the patience";
}

// The display check prints its verdict after the call: a notice that is being said then comes first.
TEST(SlowCallNotice, ANoticeThatIsBeingSaidWhenTheCallEndsIsSaidWholeFirst) {
  std::promise<void> begun;
  std::promise<void> mayFinish;
  std::atomic<bool> said{false};
  std::thread finisher;
  {
    const SlowCallNotice notice(0ms, [&] {
      begun.set_value();
      mayFinish.get_future().wait();
      said = true;
    });
    begun.get_future().wait();
    // Let the notice finish only while the call is ending.
    finisher = std::thread([&] { mayFinish.set_value(); });
  }
  EXPECT_TRUE(said);
  finisher.join();
}

}  // namespace
