#include "platform/ClaimHold.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int64_t kNever = ClaimHold::kNever;
// A report of an NMEA receiver, its GGA and RMC heard at once.
constexpr unsigned kReport = ClaimHold::kGGA | ClaimHold::kRMC;

// A confirmation at `at` by `messages`; with `postpone` set, `at` is instead a span of paused time.
struct Step {
  int64_t at;
  bool postpone = false;
  unsigned messages = 0;
};

// Confirmations from `from` to `to`, `step` apart, each by `messages`.
std::vector<Step> Every(int64_t from, int64_t step, int64_t to, unsigned messages = 0) {
  std::vector<Step> steps;
  for (int64_t t = from; t <= to; t += step) steps.push_back({t, false, messages});
  return steps;
}

// A receiver's reports once a second until 10 s, then only when its link comes back, for `reports`
// reports a second apart, at each of `returns`.
std::vector<Step> BackNowAndThen(const std::vector<int64_t>& returns, int reports) {
  std::vector<Step> steps = Every(0, 1000, 10000, kReport);
  for (int64_t back : returns) {
    for (int i = 0; i < reports; ++i) steps.push_back({back + 1000 * i, false, kReport});
  }
  return steps;
}

std::vector<Step> Then(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// What a user sees of a claim over reports at the times of `steps`, and silence after the last:
// each stretch in which it lapsed between two reports ("from-to"), then when it goes for good.
std::string Lapses(const std::vector<Step>& steps) {
  ClaimHold hold;
  std::string shown;
  for (size_t i = 0; i < steps.size(); ++i) {
    hold.Confirm(steps[i].at, steps[i].messages);
    const int64_t end = hold.Deadline();
    if (i + 1 == steps.size()) {
      shown += "gone " + std::to_string(end);
    } else if (end < steps[i + 1].at) {
      shown += std::to_string(end) + "-" + std::to_string(steps[i + 1].at) + " ";
    }
  }
  return shown;
}

}  // namespace

// What the helps tell a user: a receiver that reports every 10 s keeps its claims from its third
// report on; one that slows down loses them after its last report at the old pace and after its
// first two at the new one (its first, when it was slow already); one outage never lengthens the
// hold, so a receiver that comes back for a moment and dies loses them 5 s after its last report;
// a link that comes back for two reports or more now and then loses them each time it goes. One
// that comes back for a single report at a time looks like a slow receiver: from the third such
// return on, the claims hold for twice the time between returns. Every claim goes for good twice
// its pace, at least 5 s, after the last report.
TEST(ClaimHold, WhatAUserSeesOfTheReceiversPace) {
  struct Case {
    const char* name;
    std::vector<Step> reports;
    const char* lapses;
  };
  const Case cases[] = {
      {"once a second", Every(0, 1000, 30000), "gone 35000"},
      {"every 10 s", Every(0, 10000, 60000), "5000-10000 15000-20000 gone 80000"},
      {"slowed from once a second to every 10 s", Then(Every(0, 1000, 10000), Every(20000, 10000, 70000)),
       "15000-20000 25000-30000 35000-40000 gone 90000"},
      {"from every 10 s to every minute", Then(Every(0, 10000, 60000), Every(120000, 60000, 240000)),
       "5000-10000 15000-20000 80000-120000 140000-180000 gone 360000"},
      // Once a second until 123 s, silent for 100 s, back for 3 s, then dead for good.
      {"one long outage", Then(Every(0, 1000, 123000), Every(223000, 1000, 226000)), "128000-223000 gone 231000"},
      {"one long outage of a slow receiver", Then(Every(0, 10000, 60000), {{160000}}),
       "5000-10000 15000-20000 80000-160000 gone 180000"},
      {"back for 3 s every half minute",
       Then(Then(Every(0, 1000, 3000), Every(30000, 1000, 33000)), Every(60000, 1000, 63000)),
       "8000-30000 38000-60000 gone 68000"},
      // A 1 Hz receiver on a link that comes back every half minute, for a moment shorter than
      // 2.5 s. Two reports hold its GGA twice: a receiver that reports often, whose next gap is an
      // outage. A single report cannot be told from a slow receiver's.
      {"back for two reports every half minute", BackNowAndThen({40000, 70000, 100000, 130000}, 2),
       "15000-40000 46000-70000 76000-100000 106000-130000 gone 136000"},
      {"back for three reports every half minute", BackNowAndThen({40000, 70000, 100000, 130000}, 3),
       "15000-40000 47000-70000 77000-100000 107000-130000 gone 137000"},
      {"back for one report every half minute", BackNowAndThen({40000, 70000, 100000, 130000}, 1),
       "15000-40000 45000-70000 75000-100000 gone 190000"},
      {"three outages of 100 s, each ended by one report", BackNowAndThen({110000, 210000, 310000}, 1),
       "15000-110000 115000-210000 215000-310000 gone 510000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Lapses(c.reports), c.lapses);
  }
}

// When a claim runs out after the confirmations so far; the deadlines are worked out by hand from
// the rule: the last confirmation plus twice the shorter of the last two gaps of 2.5 s or more that
// each followed a burst shorter than 2.5 s; 5 s at least, 510 s at most; a burst of 2.5 s or more
// forgets the pace.
TEST(ClaimHold, HoldsForTwiceTheReceiversPaceAndNoLonger) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int64_t deadline;
  };
  const Case cases[] = {
      {"nothing confirmed", {}, kNever},
      {"a first confirmation", {{700}}, 5700},
      {"every 10 s, the second report", Every(0, 10000, 10000), 10000 + 5000},
      {"every 10 s, the third report", Every(0, 10000, 20000), 20000 + 20000},
      // The gaps inside a burst say nothing of the pace: 9.6 s from the end of one burst to the
      // start of the next, held twice from the burst's last message.
      {"a burst every 10 s", Then(Then({{0}, {150}, {400}}, {{10000}, {10150}, {10400}}), {{20000}, {20150}, {20400}}),
       20400 + 19200},
      {"every 3 s", Every(0, 3000, 30000), 30000 + 6000},
      {"every 2 s needs no pace", Every(0, 2000, 30000), 30000 + 5000},
      // The shorter of the two gaps: a slower report does not lengthen the hold at once, a faster
      // one shortens it.
      {"a gap of 20 s after 10 s", Then(Every(0, 10000, 20000), {{40000}}), 40000 + 20000},
      {"a gap of 5 s after 10 s", Then(Every(0, 10000, 20000), {{25000}}), 25000 + 10000},
      // From every 10 s to once a second: the 10 s pace stands for a burst under 2.5 s, when none of
      // its messages carries the fix state (those tell a second report, below).
      {"faster, for 2 s", Then(Every(0, 10000, 20000), Every(21000, 1000, 22000)), 22000 + 20000},
      {"faster, for 3 s", Then(Every(0, 10000, 20000), Every(21000, 1000, 23000)), 23000 + 5000},
      {"every 255 s", Every(0, 255000, 765000), 765000 + 510000},
      {"never longer than 510 s", {{0}, {400000}, {800000}}, 800000 + 510000},
      // The 2.5 s that parts two reports: a gap of 2.499 s lies inside a burst, which with the next
      // one lasts 2.5 s or more, so the gap after it is an outage; a gap of 2.5 s lies between two.
      {"a gap of 2.499 s", {{0}, {2499}, {4998}, {14998}, {24998}}, 24998 + 5000},
      {"a gap of 2.5 s", {{0}, {2500}, {5000}, {15000}, {25000}}, 25000 + 20000},
      // And the 2.5 s that a burst lasts at most, before a gap and while a pace is known.
      {"a burst of 2.499 s", {{0}, {1250}, {2499}, {12499}, {22499}}, 22499 + 20000},
      {"a burst of 2.5 s", {{0}, {1250}, {2500}, {12500}, {22500}}, 22500 + 5000},
      {"faster, for 2.499 s", Then(Every(0, 10000, 20000), {{21250}, {22499}}), 22499 + 20000},
      {"faster, for 2.5 s", Then(Every(0, 10000, 20000), {{21250}, {22500}}), 22500 + 5000},
      // A burst that holds one of a report's messages twice is two reports or more: the receiver
      // reports often, however short the burst; a burst of different ones is one report.
      {"faster, for 1 s, GGA twice", Then(Every(0, 10000, 20000, kReport), Every(21000, 1000, 22000, kReport)),
       22000 + 5000},
      {"GGA twice at once", Then(Every(0, 10000, 20000, kReport), {{20000, false, ClaimHold::kGGA}}), 20000 + 5000},
      {"navigation message twice", Then(Every(0, 10000, 20000), Every(20100, 1000, 21100, ClaimHold::kNavigation)),
       21100 + 5000},
      {"GGA, GLL and RMC apart in one report",
       Then(Then({{0, false, ClaimHold::kGGA}, {400, false, ClaimHold::kGLL}, {900, false, ClaimHold::kRMC}},
                 {{10000, false, ClaimHold::kGGA}, {10400, false, ClaimHold::kGLL}, {10900, false, ClaimHold::kRMC}}),
            {{20000, false, ClaimHold::kGGA}, {20400, false, ClaimHold::kGLL}, {20900, false, ClaimHold::kRMC}}),
       20900 + 2 * 9100},
      // After a run, a burst is lone again until it shows otherwise: a receiver slowed down to
      // every 10 s has its pace learnt anew.
      {"slowed down after a run", Then(Every(0, 1000, 1000, kReport), Every(11000, 10000, 31000, kReport)),
       31000 + 20000},
      // Paused for a minute: the time since the last confirmation stands still, and the gap that
      // spans the pause teaches nothing; the pace known before it stands.
      {"paused", Then(Every(0, 10000, 20000), {{60000, true}}), 20000 + 60000 + 20000},
      {"after a pause", Then(Every(0, 10000, 20000), {{60000, true}, {93000}}), 93000 + 20000},
      {"after a pause, the next gap", Then(Every(0, 10000, 20000), {{60000, true}, {93000}, {103000}}), 103000 + 20000},
      {"one gap, a pause, one gap", {{0}, {10000}, {60000, true}, {73000}, {83000}}, 83000 + 20000},
      {"paused before anything", {{5000, true}, {9000}}, 9000 + 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClaimHold hold;
    for (const Step& s : c.steps) {
      if (s.postpone) {
        hold.Postpone(s.at);
      } else {
        hold.Confirm(s.at, s.messages);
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

// Another rate or protocol: the last confirmation stands for 5 s, and the pace is learnt anew from
// two gaps after the change, not from the one that spans it.
TEST(ClaimHold, ForgettingThePaceKeepsTheLastConfirmation) {
  ClaimHold hold;
  for (const Step& s : Every(0, 10000, 30000)) hold.Confirm(s.at);
  ASSERT_EQ(hold.Deadline(), 50000);
  hold.ForgetPace();
  EXPECT_EQ(hold.Deadline(), 35000);
  hold.Confirm(41000);
  EXPECT_EQ(hold.Deadline(), 46000);
  hold.Confirm(51000);
  EXPECT_EQ(hold.Deadline(), 56000);
  hold.Confirm(61000);
  EXPECT_EQ(hold.Deadline(), 81000);
  ClaimHold none;
  none.ForgetPace();
  EXPECT_EQ(none.Deadline(), kNever);
}
