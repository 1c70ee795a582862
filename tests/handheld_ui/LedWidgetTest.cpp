// The receive LED: every change of state reaches the screen with the window's next paint pass, so
// in a window whose passes are not held back a flash (lit for the reader's 25 ms) is never merged
// away.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include "common/qt/Pictures.h"
#include "handheld/ui/LedWidget.h"

namespace {

TEST(LedWidget, EachFlashIsPaintedBeforeTheNextChange) {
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
    QCoreApplication::processEvents();  // the posted call that lit it returns to the event loop
    const QImage litShown = testutil::ShownPixels(*led);
    EXPECT_NE(litShown, darkShown) << flash;
    EXPECT_EQ(litShown, led->grab().toImage().convertToFormat(litShown.format())) << flash;
    led->SetLit(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(testutil::ShownPixels(*led), darkShown) << flash;
  }
}

}  // namespace
