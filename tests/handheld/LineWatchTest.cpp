#include "handheld/core/LineWatch.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace handheld;

namespace {

constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

std::string Shown(const LineWatch::Due& d) {
  return std::string(d.dropSync ? "sync " : "") + (d.dropFix ? "fix " : "") + (d.rescan ? "rescan" : "");
}

// A good message that reports a valid fix, at `t`.
void Report(LineWatch& w, int64_t t) {
  w.MessageSeen(t);
  w.FixSeen(t, true);
}

}  // namespace

// A receiver that reports every 10 s: once its pace is known, the claims hold between reports and
// run out twice that pace after the last one, once each. Whatever has fallen due, the next deadline
// lies after the check: a reader waiting for it never finds a deadline already past (it would spin).
TEST(LineWatch, ClaimsHoldAtTheReceiversPaceAndRunOutOnce) {
  LineWatch w;
  w.Start();
  EXPECT_EQ(w.NextDeadline(), kNever);  // nothing claimed at connect
  Report(w, 1000);
  EXPECT_EQ(w.NextDeadline(), 6000);    // no pace known yet: five seconds
  EXPECT_EQ(Shown(w.Check(6000)), "sync fix ");
  Report(w, 11000);
  Report(w, 21000);
  w.MessageSeen(31000);                 // a report without a fix state: the fix keeps its own pace
  struct Step {
    int64_t now;
    const char* due;
    int64_t next;
  } steps[] = {
      {40999, "", 41000},
      {41000, "fix ", 51000},
      {50999, "", 51000},
      {51000, "sync ", kNever},
      {90000, "", kNever},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.now);
    EXPECT_EQ(Shown(w.Check(s.now)), s.due);
    EXPECT_EQ(w.NextDeadline(), s.next);
    EXPECT_GT(w.NextDeadline(), s.now);
  }
}

TEST(LineWatch, MessagesKeepTheClaimsAndAnInvalidFixClaimsNothing) {
  LineWatch w;
  w.Start();
  for (int64_t t = 1000; t <= 20000; t += 1000) {
    w.MessageSeen(t);
    w.FixSeen(t, t < 5000);  // the fix is lost at 5 s: nothing left to drop
    EXPECT_EQ(Shown(w.Check(t + 999)), "") << t;
  }
  EXPECT_EQ(w.NextDeadline(), 25000);
  EXPECT_EQ(Shown(w.Check(25000)), "sync ");
  EXPECT_EQ(w.NextDeadline(), kNever);
}

// Only a line that carries bytes and no message for ten seconds is scanned again, counted from the
// first bytes that held nothing; silence, however long, is no reason.
TEST(LineWatch, OnlyNoiseWithoutMessagesRescans) {
  LineWatch w;
  w.Start();
  w.SetRescanArmed(true);
  Report(w, 0);
  EXPECT_EQ(Shown(w.Check(60000)), "sync fix ");
  EXPECT_EQ(Shown(w.Check(600000)), "");
  w.NoiseSeen(600000);
  w.NoiseSeen(609999);
  EXPECT_EQ(Shown(w.Check(609999)), "");
  // A message in between starts the count again (its claim, after a single gap of 610 s, holds
  // for 5 s).
  w.MessageSeen(610000);
  w.NoiseSeen(611000);
  w.NoiseSeen(620999);
  EXPECT_EQ(Shown(w.Check(620999)), "sync ");
  w.NoiseSeen(621000);
  EXPECT_EQ(Shown(w.Check(621000)), "rescan");
  // Once.
  w.NoiseSeen(622000);
  EXPECT_EQ(Shown(w.Check(622000)), "");
  // Not armed (a protocol the user chose): noise is only noise.
  LineWatch chosen;
  chosen.Start();
  Report(chosen, 0);
  chosen.NoiseSeen(1000);
  chosen.NoiseSeen(30000);
  EXPECT_EQ(Shown(chosen.Check(30000)), "sync fix ");
}

// Paused for a minute while the claims had 3 s to go: nothing falls due meanwhile, and from the
// resume they have their 3 s again. Noise before a pause and noise after it are not one stretch.
TEST(LineWatch, APauseHoldsTheClaimsAndTheyCountOnFromTheResume) {
  LineWatch w;
  w.Start();
  w.SetRescanArmed(true);
  Report(w, 0);
  w.NoiseSeen(1000);
  w.PassPaused(0, true);  // paused at 2 s
  EXPECT_EQ(w.NextDeadline(), kNever);
  EXPECT_EQ(Shown(w.Check(30000)), "");
  w.PassPaused(28000, true);
  EXPECT_EQ(Shown(w.Check(60000)), "");
  w.PassPaused(32000, false);  // resumed at 62 s
  EXPECT_EQ(w.NextDeadline(), 65000);
  w.NoiseSeen(62000);
  w.NoiseSeen(71999);
  EXPECT_EQ(Shown(w.Check(64999)), "");
  EXPECT_EQ(Shown(w.Check(65000)), "sync fix ");
  EXPECT_EQ(Shown(w.Check(71999)), "");
  w.NoiseSeen(72000);
  EXPECT_EQ(Shown(w.Check(72000)), "rescan");
}

// Another rate or protocol (a page, the scan, a rescan): the synchronised line is dropped unless a
// message at once confirms it anew, and the fix, at its pace of 10 s so far, holds 5 s from its
// last confirmation; two gaps after the change show that pace again, the one across it none.
TEST(LineWatch, AnotherRateOrProtocolForgetsWhatWasLearntOfTheLine) {
  LineWatch w;
  w.Start();
  for (int64_t t = 0; t <= 20000; t += 10000) Report(w, t);
  ASSERT_EQ(w.NextDeadline(), 40000);
  w.LineChanged();
  EXPECT_EQ(Shown(w.Check(21000)), "sync ");
  EXPECT_EQ(w.NextDeadline(), 25000);
  EXPECT_EQ(Shown(w.Check(25000)), "fix ");
  Report(w, 26000);
  EXPECT_EQ(w.NextDeadline(), 31000);
  Report(w, 36000);
  EXPECT_EQ(w.NextDeadline(), 41000);
  Report(w, 46000);
  EXPECT_EQ(w.NextDeadline(), 66000);
  // A message that comes with the change keeps the line claimed.
  w.LineChanged();
  w.MessageSeen(47000);
  EXPECT_EQ(Shown(w.Check(47000)), "");
}

// A receiver that reports every 10 s, then a return that holds GGA twice: two reports, read one
// after another or at once, show a receiver that reports often, and the claims hold 5 s from the
// last; GGA and RMC read at once are one report, and the pace stands.
TEST(LineWatch, AFixMessageThatComesTwiceInAReturnShowsAReceiverThatReportsOften) {
  constexpr unsigned kReport = ClaimHold::kGGA | ClaimHold::kRMC;
  struct Take {
    int64_t at;
    unsigned messages;
    unsigned repeated;
  };
  struct Case {
    const char* name;
    std::vector<Take> takes;
    int64_t next;
  };
  const Case cases[] = {
      {"one report", {{30000, kReport, 0}}, 30000 + 20000},
      {"two reports, a second apart", {{30000, kReport, 0}, {31000, kReport, 0}}, 31000 + 5000},
      {"two reports read at once", {{30000, kReport, ClaimHold::kGGA}}, 30000 + 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineWatch w;
    w.Start();
    for (int64_t t = 0; t <= 20000; t += 10000) {
      w.MessageSeen(t, kReport);
      w.FixSeen(t, true, kReport);
    }
    ASSERT_EQ(w.NextDeadline(), 40000);
    for (const Take& take : c.takes) {
      w.MessageSeen(take.at, take.messages, take.repeated);
      w.FixSeen(take.at, true, take.messages, take.repeated);
    }
    EXPECT_EQ(w.NextDeadline(), c.next);
    EXPECT_EQ(Shown(w.Check(c.next - 1)), "");
    EXPECT_EQ(Shown(w.Check(c.next)), "sync fix ");
  }
}
