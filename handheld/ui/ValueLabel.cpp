#include "handheld/ui/ValueLabel.h"

#include <QPainter>

ValueLabel::ValueLabel(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {}

void ValueLabel::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  update();
}

void ValueLabel::paintEvent(QPaintEvent*) {
  if (text_.isEmpty()) return;
  QPainter p(this);
  p.setPen(palette().color(foregroundRole()));
  p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text_);
}
