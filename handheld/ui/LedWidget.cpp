#include "handheld/ui/LedWidget.h"

#include <QPainter>

#include "controls/PaintAtOnce.h"
#include "handheld/ui/HandheldArt.h"

LedWidget::LedWidget(QWidget* parent)
    : QWidget(parent), litPicture_(LedPicture(true)), darkPicture_(LedPicture(false)), atOnce_(new TPaintAtOnce(this)) {
  setFixedSize(24, 16);
}

void LedWidget::SetLit(bool lit) {
  if (lit_ == lit) return;
  lit_ = lit;
  // On the screen before the call returns, whatever else the window is waiting to paint: every lit
  // and every dark state of every chunk is shown, at any rate, and each stays for the reader's
  // pause. The window's paced passes carry only the values.
  atOnce_->Paint(lit ? 1 : 0);
  emit LitChanged(lit);
}

void LedWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, lit_ ? litPicture_ : darkPicture_);
}
