// The receive LED: every change of state reaches the screen with the next paint pass, so a flash
// (lit for the reader's 25 ms) is never merged away.
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include "handheld/ui/LedWidget.h"

namespace {

// What the LED shows on the screen: its pixels in the window's backing store.
QImage Shown(const LedWidget& led) {
  QWidget* window = led.window();
  auto* store = dynamic_cast<QImage*>(window->backingStore()->paintDevice());
  return store ? store->copy(QRect(led.mapTo(window, QPoint(0, 0)), led.size())) : QImage();
}

TEST(LedWidget, EachFlashIsPaintedBeforeTheNextChange) {
  QWidget window;
  window.resize(60, 30);
  auto* led = new LedWidget(&window);
  led->move(10, 5);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QCoreApplication::processEvents();
  const QImage darkShown = Shown(*led);
  ASSERT_FALSE(darkShown.isNull()) << "no raster backing store";
  for (int flash = 0; flash < 3; ++flash) {
    led->SetLit(true);
    QCoreApplication::processEvents();  // the posted call that lit it returns to the event loop
    const QImage litShown = Shown(*led);
    EXPECT_NE(litShown, darkShown) << flash;
    EXPECT_EQ(litShown, led->grab().toImage().convertToFormat(litShown.format())) << flash;
    led->SetLit(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(Shown(*led), darkShown) << flash;
  }
}

}  // namespace
