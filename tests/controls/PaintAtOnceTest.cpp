// Showing a lamp at once: its pixels are in the window's backing store before the call returns, as
// its own paint event draws them over what lies beneath it, even while the window's paint passes are
// held back; nothing else the window is waiting to paint is painted with it.
#include "controls/PaintAtOnce.h"
#include "controls/PaintPacer.h"

#include <gtest/gtest.h>

#include <QBackingStore>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <map>

#include "common/qt/Pictures.h"

namespace {

// A round lamp on a transparent square, counting its paints.
class Lamp : public QWidget {
 public:
  explicit Lamp(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    resize(20, 20);
  }
  void SetColour(QColor colour) {
    colour_ = colour;
    atOnce->Paint(static_cast<int>(colour.rgb()));
  }
  TPaintAtOnce* atOnce = new TPaintAtOnce(this);
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    ++paints;
    QPainter p(this);
    p.setPen(Qt::NoPen);
    p.setBrush(colour_);
    p.drawEllipse(rect().adjusted(2, 2, -2, -2));
  }

 private:
  QColor colour_ = Qt::darkGreen;
};

struct PacedPanel {
  explicit PacedPanel(bool paced = true) {
    window.resize(120, 60);
    window.setAutoFillBackground(true);
    window.setPalette(QPalette(QColor(90, 60, 30)));
    label = new QLabel("0", &window);
    label->setGeometry(0, 0, 60, 20);
    lamp = new Lamp(&window);
    lamp->move(70, 20);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    QCoreApplication::processEvents();
    // From here on every pass after the first is held back for a long while.
    if (paced) pacer = new TPaintPacer(&window, 1, 0.1);
  }
  QImage Shown(const QWidget& w) const { return testutil::ShownPixels(w); }
  // What a full paint of the widget's place in the window gives.
  QImage Expected(const QWidget& w) {
    const QRect place(w.mapTo(&window, QPoint(0, 0)), w.size());
    return window.grab(place).toImage().convertToFormat(Shown(w).format());
  }

  QWidget window;
  QLabel* label = nullptr;
  Lamp* lamp = nullptr;
  TPaintPacer* pacer = nullptr;
};

TEST(PaintAtOnce, LampIsOnTheScreenBeforeTheCallReturnsWhilePassesAreHeld) {
  PacedPanel p;
  ASSERT_FALSE(p.Shown(*p.lamp).isNull()) << "no raster backing store";
  // Use up the pacer's one pass; the next is held.
  p.label->setText("1");
  QCoreApplication::processEvents();
  const QImage labelBefore = p.Shown(*p.label);
  const QColor colours[] = {Qt::green, Qt::darkGreen, Qt::yellow, Qt::darkGreen};
  for (const QColor& colour : colours) {
    p.label->setText(colour.name());  // a value change, waiting for the window's pass
    QCoreApplication::processEvents();
    const QImage before = p.Shown(*p.lamp);
    p.lamp->SetColour(colour);
    const QImage after = p.Shown(*p.lamp);
    EXPECT_NE(after, before) << colour.name().toStdString();
    EXPECT_EQ(testutil::DifferentPixels(after, p.Expected(*p.lamp)), 0) << colour.name().toStdString();
    // The corners show the panel, not the lamp before.
    EXPECT_EQ(QColor(after.pixel(0, 0)), QColor(90, 60, 30));
  }
  EXPECT_TRUE(p.pacer->Holding());
  EXPECT_EQ(p.Shown(*p.label), labelBefore) << "the held value was painted with the lamp";
}

TEST(PaintAtOnce, EachLookIsDrawnOnceByThePaintEventThenCopied) {
  PacedPanel p;
  const int before = p.lamp->paints;
  std::map<QRgb, QImage> shown;
  for (int round = 0; round < 3; ++round) {
    for (const QColor& colour : {QColor(Qt::green), QColor(Qt::darkGreen)}) {
      p.lamp->SetColour(colour);
      const auto [first, added] = shown.emplace(colour.rgb(), p.Shown(*p.lamp));
      if (!added) {
        EXPECT_EQ(p.Shown(*p.lamp), first->second) << round;
      }
    }
  }
  EXPECT_EQ(p.lamp->paints, before + 2);
  EXPECT_EQ(testutil::DifferentPixels(p.Shown(*p.lamp), p.Expected(*p.lamp)), 0);
  // New pictures: drawn again.
  p.lamp->atOnce->ForgetLooks();
  const int drawn = p.lamp->paints;
  p.lamp->SetColour(Qt::green);
  EXPECT_EQ(p.lamp->paints, drawn + 1);
}

TEST(PaintAtOnce, PartOfALampOutsideItsParentIsLeftOut) {
  PacedPanel p;
  p.lamp->move(110, 45);  // 10 x 15 of it show
  QCoreApplication::processEvents();
  const QRect shown(110, 45, 10, 15);
  EXPECT_TRUE(p.lamp->atOnce->Paint(0));
  const QImage store = *dynamic_cast<QImage*>(p.window.backingStore()->paintDevice());
  const QImage expected = p.window.grab(shown).toImage().convertToFormat(store.format());
  EXPECT_EQ(testutil::DifferentPixels(store.copy(shown), expected), 0);
}

TEST(PaintAtOnce, HiddenLampWaitsForTheWindowsNextPass) {
  PacedPanel p;
  p.lamp->hide();
  EXPECT_FALSE(p.lamp->atOnce->Paint(0));
  p.window.hide();
  p.lamp->show();
  const int paints = p.lamp->paints;
  EXPECT_FALSE(p.lamp->atOnce->Paint(0));
  EXPECT_EQ(p.lamp->paints, paints);
}

TEST(PaintAtOnce, WhatLiesBeneathIsTakenAnewOnceAPassHasPaintedIt) {
  PacedPanel p(false);
  p.lamp->SetColour(Qt::green);
  EXPECT_EQ(QColor(p.Shown(*p.lamp).pixel(0, 0)), QColor(90, 60, 30));
  // The panel beneath changes colour, and the window repaints it.
  p.window.setPalette(QPalette(QColor(20, 40, 160)));
  ASSERT_TRUE(QTest::qWaitFor([&p] { return QColor(p.Shown(*p.lamp).pixel(0, 0)) == QColor(20, 40, 160); }, 5000));
  p.lamp->SetColour(Qt::yellow);
  EXPECT_EQ(QColor(p.Shown(*p.lamp).pixel(0, 0)), QColor(20, 40, 160));
  EXPECT_EQ(testutil::DifferentPixels(p.Shown(*p.lamp), p.Expected(*p.lamp)), 0);
}

}  // namespace
