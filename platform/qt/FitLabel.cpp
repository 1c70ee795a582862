#include "platform/qt/FitLabel.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>

TFitLabel::TFitLabel(QWidget* parent, int leastPixelSize)
    : QLabel(parent), base_(font()), leastPixelSize_(leastPixelSize) {
  // QLabel indents a framed text by half an 'x'; the room is measured without it.
  setIndent(0);
}

void TFitLabel::SetText(const QString& text, const QString& whole) {
  text_ = text;
  whole_ = whole.isEmpty() ? text : whole;
  Fit();
}

int TFitLabel::RoomForText() const { return contentsRect().width() - 2 * margin(); }

void TFitLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Fit();
}

void TFitLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange && !fitting_) {
    // A font from outside (the parent's, or set on the label) is the size to start from.
    base_ = font();
    Fit();
  }
}

void TFitLabel::Fit() {
  const int room = RoomForText();
  QFont chosen = base_;
  const int basePixels = QFontInfo(base_).pixelSize();
  QString shown = text_;
  bool fits = false;
  for (int px = basePixels; px >= std::min(leastPixelSize_, basePixels) && !fits; --px) {
    chosen.setPixelSize(px);
    fits = QFontMetrics(chosen).horizontalAdvance(text_) <= room;
  }
  if (!fits) shown = QFontMetrics(chosen).elidedText(text_, Qt::ElideMiddle, std::max(room, 0));
  fitting_ = true;
  setFont(chosen);
  fitting_ = false;
  QLabel::setText(shown);
  setToolTip(shown == whole_ ? QString() : whole_);
}
