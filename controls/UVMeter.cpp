/*
 * The setters store a property and call Changed, which marks the work picture stale and schedules
 * a repaint. paintEvent gets the picture from Render and copies it onto the control at 0,0. Render
 * redraws only when the picture is stale or the control's size has changed. It first stretches the
 * off picture over the whole picture, or fills it black, then draws the part of the on picture
 * that MeterSlice picks.
 */
#include "controls/UVMeter.h"

#include <QPainter>

TUVMeter::TUVMeter(QWidget* parent) : QWidget(parent) {
  // Every pixel is painted from the work picture: nothing needs erasing first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TUVMeter::SetPosition(int value) {
  if (value == position_) return;
  // A value above Max or below Min is stored as the nearest bound: 75 with Max 60 stores 60.
  position_ = value > max_ ? max_ : value < min_ ? min_ : value;
  Changed();
}

void TUVMeter::SetMin(int value) {
  // The difference is taken in 64 bits so a value near the int limits cannot overflow it. Position
  // is not brought back into range here; MeterSlice limits it when drawing.
  if (value == min_ || static_cast<long long>(max_) - value <= 0) return;
  min_ = value;
  Changed();
}

void TUVMeter::SetMax(int value) {
  if (value == max_ || static_cast<long long>(value) - min_ <= 0) return;
  max_ = value;
  Changed();
}

void TUVMeter::SetOrientation(TUVMeterOrientation value) {
  if (value == orientation_) return;
  orientation_ = value;
  Changed();
}

void TUVMeter::SetDrawType(TDrawType value) {
  if (value == drawType_) return;
  drawType_ = value;
  Changed();
}

void TUVMeter::SetOnImage(const QImage& picture) {
  onImage_ = picture;
  Changed();
}

void TUVMeter::SetOffImage(const QImage& picture) {
  offImage_ = picture;
  Changed();
}

void TUVMeter::Changed() {
  stale_ = true;
  update();
}

void TUVMeter::resizeEvent(QResizeEvent*) {
  // A new picture's pixels are undefined until drawn, so it is marked stale.
  buffer_ = QImage(size(), QImage::Format_RGB32);
  stale_ = true;
}

const QImage& TUVMeter::Render() {
  // This keeps the picture matching the control even when Render is called before a resize event
  // has arrived.
  if (buffer_.size() != size()) {
    buffer_ = QImage(size(), QImage::Format_RGB32);
    stale_ = true;
  }
  // A paint pass may paint the bar more than once (a label moving over it), and most passes find
  // it as it was: the picture is drawn again only after a change.
  if (buffer_.isNull() || !stale_) return buffer_;
  stale_ = false;
  QPainter p(&buffer_);
  if (!offImage_.isNull())
    p.drawImage(buffer_.rect(), offImage_);
  else
    p.fillRect(buffer_.rect(), Qt::black);
  if (!onImage_.isNull()) {
    const TMeterSlice s = MeterSlice(position_, min_, max_, orientation_, onImage_.width(),
                                     onImage_.height(), width(), height());
    // TMeterRect excludes its right and bottom edges, while QRect's corners are included. So Dest
    // {0, 37, 24, 74} becomes (0, 37) to (23, 73), which is 24 by 37 pixels.
    const QRect dest(QPoint(s.Dest.Left, s.Dest.Top), QPoint(s.Dest.Right - 1, s.Dest.Bottom - 1));
    const QRect source(QPoint(s.Source.Left, s.Source.Top),
                       QPoint(s.Source.Right - 1, s.Source.Bottom - 1));
    if (!s.Dest.Empty()) {
      // Stretch squeezes the whole on picture into the lit part; cut copies the matching slice
      // only when that slice is not empty.
      if (drawType_ == dtStretch)
        p.drawImage(dest, onImage_);
      else if (!s.Source.Empty())
        p.drawImage(dest, onImage_, source);
    }
  }
  return buffer_;
}

void TUVMeter::paintEvent(QPaintEvent*) {
  const QImage& bar = Render();
  QPainter painter(this);
  painter.drawImage(0, 0, bar);
}
