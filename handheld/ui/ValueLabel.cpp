/*
 * Draws a cached one-line text; setText repaints only when the text really changes.
 */
#include "handheld/ui/ValueLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

ValueLabel::ValueLabel(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
  // Plain text, so a value containing markup characters is shown as written.
  layout_.setTextFormat(Qt::PlainText);
  layout_.setPerformanceHint(QStaticText::AggressiveCaching);
  layout_.setText(text_);
}

void ValueLabel::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  layout_.setText(text_);
  update();
}

void ValueLabel::paintEvent(QPaintEvent*) {
  if (text_.isEmpty()) return;
  QPainter p(this);
  p.setPen(palette().color(foregroundRole()));
  const QFontMetricsF fm(font());
  // Left edge, vertically centred: height 30 and a font 18 high put the text at y 6.
  p.drawStaticText(QPointF(0, (height() - fm.height()) / 2), layout_);
}
