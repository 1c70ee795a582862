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
  repaint();
}

void LedWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, lit_ ? litPicture_ : darkPicture_);
}
