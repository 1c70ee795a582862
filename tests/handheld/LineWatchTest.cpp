#include "handheld/core/LineWatch.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace handheld;

namespace {

constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

std::string Shown(const LineWatch::Due& d) {
  return std::string(d.dropSync ? "sync " : "") + (d.dropFix ? "fix " : "") + (d.rescan ? "rescan" : "");
}

}  // namespace

// Each claim is dropped once, at its time; and whatever has fallen due, the next deadline lies
// after the check: a reader waiting for it never finds a deadline already past (it would spin).
TEST(LineWatch, ClaimsRunOutOnceAndTheNextDeadlineIsAlwaysAhead) {
  LineWatch w;
  w.Start(0);
  EXPECT_EQ(w.NextDeadline(), kNever);  // nothing claimed at connect
  w.MessageSeen(100);
  w.FixSeen(500, true);
  w.SetRescanArmed(true);
  struct Step {
    int64_t now;
    const char* due;
    int64_t next;
  } steps[] = {
      {5099, "", 5100},
      {5100, "sync ", 5500},
      {5400, "", 5500},
      {5500, "fix ", 10100},
      {10099, "", 10100},
      {10100, "rescan", kNever},
      {60000, "", kNever},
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
  w.Start(0);
  w.SetRescanArmed(true);
  for (int64_t t = 1000; t <= 20000; t += 1000) {
    w.MessageSeen(t);
    w.FixSeen(t, t < 5000);  // the fix is lost at 5 s: nothing left to drop
    EXPECT_EQ(Shown(w.Check(t + 999)), "") << t;
  }
  EXPECT_EQ(w.NextDeadline(), 25000);
  // Not armed (a protocol the user chose): the claim runs out, no rescan follows.
  w.SetRescanArmed(false);
  EXPECT_EQ(Shown(w.Check(25000)), "sync ");
  EXPECT_EQ(w.NextDeadline(), kNever);
}

// Paused, nothing is decoded, which says nothing of the receiver: the rescan's ten seconds start
// from the last paused moment.
TEST(LineWatch, APauseHoldsTheRescanBack) {
  LineWatch w;
  w.Start(0);
  w.MessageSeen(0);
  w.SetRescanArmed(true);
  w.HoldRescan(30000);
  EXPECT_EQ(Shown(w.Check(30000)), "sync ");
  EXPECT_EQ(w.NextDeadline(), 40000);
  EXPECT_EQ(Shown(w.Check(40000)), "rescan");
}
