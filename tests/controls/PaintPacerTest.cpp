#include "controls/PaintPacer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPaintEvent>
#include <QTest>

namespace {

// A label that remembers what it painted.
class TextProbe : public QLabel {
 public:
  using QLabel::QLabel;
  int paints = 0;
  QString painted;

 protected:
  void paintEvent(QPaintEvent* event) override {
    ++paints;
    painted = text();
    QLabel::paintEvent(event);
  }
};

struct PacedWindow {
  PacedWindow(int burst, double perSecond) {
    window.resize(200, 60);
    probe = new TextProbe("start", &window);
    probe->setGeometry(0, 0, 200, 20);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    QCoreApplication::processEvents();
    // Paced from here on, with the whole burst in hand.
    pacer = new TPaintPacer(&window, burst, perSecond);
  }
  // Runs the event loop until the window has painted everything asked of it.
  bool Settle() {
    return QTest::qWaitFor(
        [this] {
          QCoreApplication::sendPostedEvents();
          QCoreApplication::processEvents();
          QCoreApplication::sendPostedEvents();  // a pass the pacer has just let go
          return !pacer->Holding();
        },
        5000);
  }

  QWidget window;
  TextProbe* probe = nullptr;
  TPaintPacer* pacer = nullptr;
};

TEST(PaintPacer, AFewChangesArePaintedAtOnce) {
  PacedWindow w(3, 5.0);
  for (int k = 1; k <= 3; ++k) {
    const int before = w.probe->paints;
    w.probe->setText(QString::number(k));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.probe->paints, before + 1) << k;
    EXPECT_EQ(w.probe->painted, QString::number(k));
  }
}

TEST(PaintPacer, AFloodIsPaintedAtTheRateAndEndsShowingTheLastChange) {
  PacedWindow w(2, 20.0);
  const int before = w.probe->paints;
  QElapsedTimer elapsed;
  elapsed.start();
  // Changes as fast as the event loop takes them.
  for (int k = 1; k <= 200; ++k) {
    w.probe->setText(QString::number(k));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  ASSERT_TRUE(w.Settle());
  const double seconds = elapsed.elapsed() / 1000.0;
  const int paints = w.probe->paints - before;
  EXPECT_LE(paints, 2 + static_cast<int>(seconds * 20.0) + 1) << seconds << " s";
  EXPECT_GE(paints, 1);
  EXPECT_GT(w.pacer->Held(), 0);
  EXPECT_EQ(w.probe->painted, "200");
}

}  // namespace
