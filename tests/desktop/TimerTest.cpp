#include "desktop/Timer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "controls/HandlerGuard.h"

namespace {

TEST(Timer, EnablingARunningTimerKeepsItsPhase) {
  TTimer timer;
  int ticks = 0;
  QElapsedTimer clock;
  qint64 firstTick = -1;
  timer.OnTimer = [&](QObject*) {
    if (ticks++ == 0) firstTick = clock.elapsed();
  };
  timer.SetInterval(1000);
  clock.start();
  timer.SetEnabled(true);
  QTest::qWait(600);
  const qint64 reEnabledAt = clock.elapsed();
  timer.SetEnabled(true);  // must not restart the second
  QTRY_VERIFY_WITH_TIMEOUT(ticks > 0, 10000);
  // A restarted timer could not fire before a whole interval (less the 5 % a coarse timer may be
  // early) after the second SetEnabled; one that kept its phase fires about 400 ms earlier, which
  // leaves room for a busy machine's delays.
  EXPECT_LT(firstTick, reEnabledAt + 950);
}

TEST(Timer, ZeroIntervalOrNoHandlerNeverRuns) {
  TTimer timer;
  int ticks = 0;
  timer.SetInterval(0);
  timer.OnTimer = [&](QObject*) { ++ticks; };
  timer.SetEnabled(true);
  EXPECT_FALSE(timer.Running());
  QTest::qWait(30);
  EXPECT_EQ(ticks, 0);
  timer.SetInterval(10);  // a new interval starts the enabled timer
  EXPECT_TRUE(timer.Running());
  QTRY_VERIFY_WITH_TIMEOUT(ticks > 0, 10000);
  timer.SetEnabled(false);
  EXPECT_FALSE(timer.Running());

  TTimer idle;
  idle.SetInterval(10);
  idle.SetEnabled(true);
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
