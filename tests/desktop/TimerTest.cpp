#include "desktop/Timer.h"

#include <gtest/gtest.h>

#include <QTest>

#include "controls/HandlerGuard.h"

namespace {

TEST(Timer, EnablingARunningTimerKeepsItsPhase) {
  TTimer timer;
  timer.OnTimer = [](QObject*) {};
  timer.SetInterval(1000);
  timer.SetEnabled(true);
  // Some of the period has gone: the next tick is due in less than a whole interval.
  ASSERT_TRUE(QTest::qWaitFor([&] { return timer.RemainingTime() < 990; }, 5000));
  const int remaining = timer.RemainingTime();
  timer.SetEnabled(true);  // must not restart the period
  EXPECT_LE(timer.RemainingTime(), remaining);
  // A new interval does restart it.
  timer.SetInterval(2000);
  EXPECT_GT(timer.RemainingTime(), 1000);
}

TEST(Timer, ZeroIntervalOrNoHandlerNeverRuns) {
  TTimer timer;
  int ticks = 0;
  timer.SetInterval(0);
  timer.OnTimer = [&](QObject*) { ++ticks; };
  timer.SetEnabled(true);
  EXPECT_FALSE(timer.Running());
  EXPECT_EQ(timer.RemainingTime(), -1);
  timer.SetInterval(10);  // a new interval starts the enabled timer
  EXPECT_TRUE(timer.Running());
  QTRY_VERIFY_WITH_TIMEOUT(ticks > 0, 10000);
  timer.SetEnabled(false);
  EXPECT_FALSE(timer.Running());

  TTimer idle;
  idle.SetInterval(10);
  idle.SetEnabled(true);
  EXPECT_FALSE(idle.Running());
  // Bound later, as the receive session binds the window's timers: it runs from then on.
  int bound = 0;
  idle.SetOnTimer([&] { ++bound; });
  EXPECT_TRUE(idle.Running());
  QTRY_VERIFY_WITH_TIMEOUT(bound > 0, 10000);
  idle.SetOnTimer(nullptr);
  EXPECT_FALSE(idle.Running());
}

TEST(Timer, AThrowingHandlerDoesNotStopTheTimer) {
  // The timer's owner, a window, shows the errors.
  QObject window;
  std::vector<QString> reported;
  SetHandlerErrorReporter(&window, [&](const QString& text) { reported.push_back(text); });
  TTimer timer(&window);
  int ticks = 0;
  timer.OnTimer = [&](QObject*) {
    ++ticks;
    throw std::runtime_error("boom");
  };
  timer.SetInterval(10);
  timer.SetEnabled(true);
  QTRY_VERIFY_WITH_TIMEOUT(ticks >= 2, 10000);
  timer.SetEnabled(false);
  ASSERT_FALSE(reported.empty());
  EXPECT_TRUE(reported[0].contains("boom"));
}

}  // namespace
