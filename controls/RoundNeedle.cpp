/*
 * Draws the dial into buffer_ on each paint: the background colour, the stretched face, then an
 * antialiased needle triangle and hub from NeedleGeometry. paintEvent then copies the finished
 * buffer to the screen. Setters ignore unchanged values and schedule a repaint.
 */
#include "controls/RoundNeedle.h"

#include "controls/NeedleGeometry.h"

#include <QPainter>

TRoundNeedle::TRoundNeedle(QWidget* parent) : QWidget(parent) {
  // Every pixel is painted from the work picture: nothing needs erasing first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TRoundNeedle::SetDegree(int value) {
  // A value equal to the current one or outside the range is dropped; changing the range later
  // does not move degree_.
  if (value == degree_ || value < startDegree_ || value > endDegree_) return;
  degree_ = value;
  update();
}

void TRoundNeedle::SetStartDegree(int value) {
  // Start stays strictly below end: with an end of 20, a start of 20 or more is dropped.
  if (value == startDegree_ || value >= endDegree_) return;
  startDegree_ = value;
  update();
}

void TRoundNeedle::SetEndDegree(int value) {
  if (value == endDegree_ || value <= startDegree_) return;
  endDegree_ = value;
  update();
}

void TRoundNeedle::SetRadius(int value) {
  if (value == radius_) return;
  radius_ = value;
  update();
}

void TRoundNeedle::SetColor(TColor value) {
  if (value == color_) return;
  color_ = value;
  update();
}

void TRoundNeedle::SetBorderColor(TColor value) {
  if (value == borderColor_) return;
  borderColor_ = value;
  update();
}

void TRoundNeedle::SetBkColor(TColor value) {
  if (value == bkColor_) return;
  bkColor_ = value;
  update();
}

void TRoundNeedle::SetBackground(const QImage& picture) {
  background_ = picture;
  if (!background_.isNull()) resize(background_.size());
  update();
}

const QImage& TRoundNeedle::Render() {
  // The buffer is reallocated only when the control's size changed; a zero size gives a null
  // image, which is returned undrawn.
  if (buffer_.size() != size()) buffer_ = QImage(size(), QImage::Format_RGB32);
  if (buffer_.isNull()) return buffer_;
  // The painter ends when Render returns, so the buffer is complete before paintEvent draws it.
  QPainter p(&buffer_);
  p.fillRect(buffer_.rect(), TColorToQColor(bkColor_));
  if (!background_.isNull()) {
    // Smoothing is used only when the face is actually scaled.
    p.setRenderHint(QPainter::SmoothPixmapTransform, background_.size() != size());
    p.drawImage(buffer_.rect(), background_);
  }
  const TNeedleGeometry g = NeedleGeometry(degree_, radius_, width(), height());
  p.setRenderHint(QPainter::Antialiasing);
  // Integer points name pixels; half a pixel on puts lines through their centres.
  p.translate(0.5, 0.5);
  p.setPen(QPen(TColorToQColor(borderColor_), 1));
  p.setBrush(TColorToQColor(color_));
  const QPoint needle[3] = {{g.Base1.X, g.Base1.Y}, {g.Base2.X, g.Base2.Y}, {g.Tip.X, g.Tip.Y}};
  p.drawPolygon(needle, 3);
  // The hub's box excludes its right and bottom edges: a 14-pixel circle.
  p.drawEllipse(QRectF(g.HubLeft, g.HubTop, g.HubRight - g.HubLeft - 1, g.HubBottom - g.HubTop - 1));
  return buffer_;
}

void TRoundNeedle::paintEvent(QPaintEvent*) {
  const QImage& dial = Render();
  QPainter painter(this);
  painter.drawImage(0, 0, dial);
}
