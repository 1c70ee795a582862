/*
 * Keeps the picture as given and a drawn copy of it. SetPicture and SetTransparent rebuild the
 * drawn copy before asking for a repaint, and painting uses only that copy, over the exposed
 * region. Mouse presses, moves and releases go to the handlers that are set, through CallGuarded,
 * at the pointer's position in the control's own coordinates.
 */
#include "desktop/Image.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "controls/ExposedDraw.h"
#include "controls/HandlerGuard.h"

TImage::TImage(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
}

void TImage::SetPicture(const QImage& picture) {
  picture_ = picture;
  Rebuild();
  // A null picture leaves the control's size as it was.
  if (autoSize_ && !picture_.isNull()) resize(picture_.size());
  update();
}

void TImage::SetAutoSize(bool value) {
  autoSize_ = value;
  if (autoSize_ && !picture_.isNull()) resize(picture_.size());
}

void TImage::SetTransparent(bool value, QRgb color) {
  transparent_ = value;
  transparentColor_ = color;
  Rebuild();
  update();
}

void TImage::Rebuild() {
  if (!transparent_ || picture_.isNull()) {
    drawn_ = picture_;
    return;
  }
  // ARGB32 makes each scan line an array of QRgb, and gives the image an alpha channel to clear.
  drawn_ = picture_.convertToFormat(QImage::Format_ARGB32);
  // Alpha is ignored on both sides: with colour 0x00FF0000 the key is 0xFFFF0000, and a pixel
  // 0x80FF0000 matches too and becomes fully transparent.
  const QRgb key = transparentColor_ | 0xFF000000u;
  for (int y = 0; y < drawn_.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(drawn_.scanLine(y));
    for (int x = 0; x < drawn_.width(); ++x) {
      if ((line[x] | 0xFF000000u) == key) line[x] = 0;
    }
  }
}

void TImage::paintEvent(QPaintEvent* event) {
  if (drawn_.isNull()) return;
  QPainter painter(this);
  DrawExposed(painter, drawn_, event->region());
}

void TImage::mousePressEvent(QMouseEvent* event) {
  if (OnMouseDown) {
    const QPoint p = event->position().toPoint();
    CallGuarded(this, [&] { OnMouseDown(this, event->button(), event->modifiers(), p.x(), p.y()); });
  }
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
  if (OnMouseMove) {
    const QPoint p = event->position().toPoint();
    CallGuarded(this, [&] { OnMouseMove(this, event->modifiers(), p.x(), p.y()); });
  }
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
  if (OnMouseUp) {
    const QPoint p = event->position().toPoint();
    CallGuarded(this, [&] { OnMouseUp(this, event->button(), event->modifiers(), p.x(), p.y()); });
  }
}
