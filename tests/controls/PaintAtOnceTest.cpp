// Painting a lamp at once: its pixels are in the window's backing store before the call returns,
// with what lies beneath it showing through, even while the window's paint passes are held back;
// nothing else the window is waiting to paint is painted with it.
#include "controls/PaintAtOnce.h"
#include "controls/PaintPacer.h"

#include <gtest/gtest.h>

#include <QBackingStore>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QTest>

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
    PaintAtOnce(*this);
  }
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
  PacedPanel() {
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
    pacer = new TPaintPacer(&window, 1, 0.1);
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

TEST(PaintAtOnce, PartOfALampOutsideItsParentIsLeftOut) {
  PacedPanel p;
  p.lamp->move(110, 45);  // 10 x 15 of it show
  QCoreApplication::processEvents();
  const QRect shown(110, 45, 10, 15);
  EXPECT_TRUE(PaintAtOnce(*p.lamp));
  const QImage store = *dynamic_cast<QImage*>(p.window.backingStore()->paintDevice());
  const QImage expected = p.window.grab(shown).toImage().convertToFormat(store.format());
  EXPECT_EQ(testutil::DifferentPixels(store.copy(shown), expected), 0);
}

TEST(PaintAtOnce, HiddenLampWaitsForTheWindowsNextPass) {
  PacedPanel p;
  p.lamp->hide();
  EXPECT_FALSE(PaintAtOnce(*p.lamp));
  p.window.hide();
  p.lamp->show();
  const int paints = p.lamp->paints;
  EXPECT_FALSE(PaintAtOnce(*p.lamp));
  EXPECT_EQ(p.lamp->paints, paints);
}

}  // namespace
