// The receive LED: each state it is given is on the screen before the call returns, without the
// event loop running (the window's own tests count the flashes under the window's paint pacing).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include "common/qt/Pictures.h"
#include "handheld/ui/LedWidget.h"

namespace {

TEST(LedWidget, EachStateIsOnTheScreenBeforeTheCallReturns) {
  QWidget window;
  window.resize(60, 30);
  auto* led = new LedWidget(&window);
  led->move(10, 5);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QCoreApplication::processEvents();
  const QImage darkShown = testutil::ShownPixels(*led);
  ASSERT_FALSE(darkShown.isNull()) << "no raster backing store";
  for (int flash = 0; flash < 3; ++flash) {
    led->SetLit(true);
    const QImage litShown = testutil::ShownPixels(*led);
    EXPECT_NE(litShown, darkShown) << flash;
    EXPECT_EQ(litShown, led->grab().toImage().convertToFormat(litShown.format())) << flash;
    led->SetLit(false);
    EXPECT_EQ(testutil::ShownPixels(*led), darkShown) << flash;
  }
}

}  // namespace
