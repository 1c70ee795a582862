#include "handheld/ui/LedWidget.h"

#include <QPainter>

#include "handheld/ui/HandheldArt.h"

LedWidget::LedWidget(QWidget* parent)
    : QWidget(parent), litPicture_(LedPicture(true)), darkPicture_(LedPicture(false)) {
  setFixedSize(24, 16);
}

void LedWidget::SetLit(bool lit) {
  if (lit_ == lit) return;
  lit_ = lit;
  // Painted with the window's next pass, right after the posted call that lit it and well within
  // the reader's 25 ms pause, sharing the pass with whatever else changed instead of forcing one of
  // its own. While chunks come a few at a time every flash is painted; under a flood the window's
  // passes are paced to ten a second, and each shows the LED as it is at that moment.
  update();
}

void LedWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, lit_ ? litPicture_ : darkPicture_);
}
