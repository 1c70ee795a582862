/*
 * Shows one of three pictures for a bitmap button or LED, chosen by TNoShapeBtnLogic, which
 * receives each mouse step and setter. The logic's Repaint hook goes to TPaintAtOnce so the change
 * reaches the screen at once, while paintEvent draws the same choice in ordinary passes. Handlers
 * run through CallGuarded, and on release a QPointer checks after each one that the control still
 * exists.
 */
#include "controls/NoShapeBtn.h"

#include "controls/HandlerGuard.h"
#include "controls/PaintAtOnce.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

// The picture with every pixel of its bottom-left colour made transparent.
QImage KeyOut(const QImage& picture) {
  // A null picture keys to a null picture, which paintEvent then skips.
  if (picture.isNull()) return {};
  QImage keyed = picture.convertToFormat(QImage::Format_ARGB32);
  // Alpha is forced opaque on both sides of the comparison, so only the RGB value decides a match,
  // and a matching pixel becomes fully transparent.
  const QRgb key = keyed.pixel(0, keyed.height() - 1) | 0xFF000000u;
  for (int y = 0; y < keyed.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
    for (int x = 0; x < keyed.width(); ++x)
      if ((line[x] | 0xFF000000u) == key) line[x] = 0;
  }
  return keyed;
}

}  // namespace

TNoShapeBtn::TNoShapeBtn(QWidget* parent) : QWidget(parent), atOnce_(new TPaintAtOnce(this)) {
  setFocusPolicy(Qt::NoFocus);
  // Qt fills no background here, so transparent pixels leave what was painted beneath visible.
  setAttribute(Qt::WA_NoSystemBackground);
  // A new picture is on the screen before the setter returns, as a lamp's must be: an LED's lit and
  // dark states reach the screen each, however fast they follow one another, and the window's paint
  // pacing never holds them. The look of each picture is the picture shown (DrawState).
  logic_.Repaint = [this] { atOnce_->Paint(logic_.DrawState()); };
  // Going through Fire, an exception from OnDownChange is reported by CallGuarded.
  logic_.DownChanged = [this] { Fire(OnDownChange); };
}

void TNoShapeBtn::Fire(const TNotifyEvent& handler) {
  if (handler) CallGuarded(this, [&] { handler(this); });
}

void TNoShapeBtn::SetNormalBitmap(const QImage& picture) {
  // Cached looks drawn from the old picture are dropped before the new one is stored.
  atOnce_->ForgetLooks();
  normal_ = picture;
  keyedNormal_ = transparent_ ? KeyOut(normal_) : QImage();
  resize(normal_.size());
  logic_.SetHasNormal(!normal_.isNull());
}

void TNoShapeBtn::SetMoveBitmap(const QImage& picture) {
  atOnce_->ForgetLooks();
  move_ = picture;
  logic_.SetHasMove(!move_.isNull());
  UpdateCursor();
}

void TNoShapeBtn::SetDownBitmap(const QImage& picture) {
  atOnce_->ForgetLooks();
  down_ = picture;
  logic_.SetHasDown(!down_.isNull());
}

void TNoShapeBtn::SetIsLed(bool value) {
  logic_.IsLed = value;
  UpdateCursor();
}

void TNoShapeBtn::SetTransparent(bool value) {
  atOnce_->ForgetLooks();
  transparent_ = value;
  // Recomputed here too, since SetNormalBitmap keys the picture only while transparency is on.
  keyedNormal_ = transparent_ ? KeyOut(normal_) : QImage();
  // The parent repaints the control's rectangle, since keyed-out pixels now show what lies
  // beneath.
  if (parentWidget())
    parentWidget()->update(geometry());
  else
    update();
}

void TNoShapeBtn::UpdateCursor() {
  if (logic_.WantsHandCursor(isEnabled()))
    setCursor(Qt::PointingHandCursor);
  else
    unsetCursor();
}

void TNoShapeBtn::paintEvent(QPaintEvent*) {
  const QImage* picture = nullptr;
  switch (logic_.DrawState()) {
    // Only the normal picture is keyed; the hover and down pictures are drawn as given.
    case 0: picture = transparent_ ? &keyedNormal_ : &normal_; break;
    case 1: picture = &move_; break;
    default: picture = &down_; break;
  }
  if (picture->isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, *picture);
}

void TNoShapeBtn::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (event->button() == Qt::LeftButton) leftPressed_ = true;
  // Handlers see the draw state from before this press, since the logic is told only afterwards.
  if (OnMouseDown)
    CallGuarded(this, [&] { OnMouseDown(this, event->button(), event->modifiers(), pos.x(), pos.y()); });
  logic_.MouseDown(event->button() == Qt::LeftButton);
}

void TNoShapeBtn::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  // Taken before any handler runs, so a handler that moves or resizes the control cannot change
  // it.
  const bool inside = rect().contains(pos);
  QPointer<TNoShapeBtn> self(this);
  if (event->button() == Qt::LeftButton) {
    const bool click = leftPressed_ && inside;
    leftPressed_ = false;
    if (click) Fire(OnClick);
    if (!self) return;  // the click closed what held the button
  }
  if (OnMouseUp)
    CallGuarded(this, [&] { OnMouseUp(this, event->button(), event->modifiers(), pos.x(), pos.y()); });
  if (!self) return;
  logic_.MouseUp(inside);
}

void TNoShapeBtn::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (OnMouseMove) CallGuarded(this, [&] { OnMouseMove(this, event->modifiers(), pos.x(), pos.y()); });
}

void TNoShapeBtn::enterEvent(QEnterEvent*) {
  Fire(OnMouseEnter);
  UpdateCursor();
  logic_.MouseEnter(isEnabled() && isVisible());
}

void TNoShapeBtn::leaveEvent(QEvent*) {
  Fire(OnMouseLeave);
  logic_.MouseLeave(isEnabled() && isVisible());
}

void TNoShapeBtn::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) UpdateCursor();
  QWidget::changeEvent(event);
}
