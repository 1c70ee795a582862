#include "platform/ClaimHold.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int64_t kNever = ClaimHold::kNever;

// A confirmation at `at`; with `postpone` set, `at` is instead a span of paused time.
struct Step {
  int64_t at;
  bool postpone = false;
};

std::vector<Step> Every(int64_t from, int64_t step, int64_t to) {
  std::vector<Step> steps;
  for (int64_t t = from; t <= to; t += step) steps.push_back({t});
  return steps;
}

std::vector<Step> Then(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

// When a claim runs out after the confirmations so far; the deadlines are worked out by hand from
// the rule: the last confirmation plus twice the last gap of 2.5 s or more, 5 s at least, 510 s at
// most, the gap forgotten after 5 s of confirmations less than 2.5 s apart.
TEST(ClaimHold, HoldsForTwiceTheReceiversPaceAndNoLonger) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int64_t deadline;
  };
  const Case cases[] = {
      {"nothing confirmed", {}, kNever},
      {"a first confirmation", {{700}}, 5700},
      {"once a second", Every(0, 1000, 30000), 35000},
      {"every 10 s", Every(0, 10000, 60000), 80000},
      // The gaps inside a burst say nothing of the pace: 9.6 s from the end of one burst to the
      // start of the next, held twice from the burst's last message.
      {"a burst every 10 s", {{0}, {150}, {400}, {10000}, {150 + 10000}, {400 + 10000}}, 10400 + 19200},
      {"every 3 s", Every(0, 3000, 30000), 30000 + 6000},
      {"every 2 s needs no pace", Every(0, 2000, 30000), 35000},
      // From every 10 s to every second: the 10 s pace stands for the first 5 s of the new one.
      {"faster, for 4 s", Then(Every(0, 10000, 20000), Every(21000, 1000, 24000)), 24000 + 20000},
      {"faster, for 5 s", Then(Every(0, 10000, 20000), Every(21000, 1000, 25000)), 25000 + 5000},
      // From once a second to every 10 s: the first long gap is the new pace.
      {"slower", Then(Every(0, 1000, 5000), {{15000}}), 15000 + 20000},
      {"every 255 s", Every(0, 255000, 765000), 765000 + 510000},
      {"never longer than 510 s", {{0}, {400000}}, 400000 + 510000},
      // Paused for a minute: the time since the last confirmation stands still, and the gap that
      // spans the pause teaches nothing; the pace known before it stands.
      {"paused", {{0}, {10000}, {60000, true}}, 10000 + 60000 + 20000},
      {"after a pause", {{0}, {10000}, {60000, true}, {73000}}, 73000 + 20000},
      {"after a pause, the next gap", {{0}, {10000}, {60000, true}, {73000}, {83000}}, 83000 + 20000},
      {"paused before anything", {{5000, true}, {9000}}, 9000 + 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClaimHold hold;
    for (const Step& s : c.steps) {
      if (s.postpone) {
        hold.Postpone(s.at);
      } else {
        hold.Confirm(s.at);
      }
    }
    EXPECT_EQ(hold.Deadline(), c.deadline);
    if (c.deadline != kNever) {
      EXPECT_TRUE(hold.Holds(c.deadline - 1));
      EXPECT_FALSE(hold.Holds(c.deadline));
    }
  }
}

TEST(ClaimHold, ForgettingStartsAfresh) {
  ClaimHold hold;
  for (const Step& s : Every(0, 10000, 30000)) hold.Confirm(s.at);
  ASSERT_EQ(hold.Deadline(), 50000);
  hold.Forget();
  EXPECT_EQ(hold.Deadline(), kNever);
  EXPECT_FALSE(hold.Holds(0));
  hold.Confirm(31000);
  EXPECT_EQ(hold.Deadline(), 36000) << "the pace of the line before is no more";
}
