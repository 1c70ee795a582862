#include "controls/PaintAtOnce.h"

#include <QBackingStore>
#include <QEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <cstring>

namespace {

// The part of the widget that its parents let show, in its window's coordinates.
QRect ShownRect(const QWidget& widget, const QWidget* window) {
  QRect shown(widget.mapTo(window, QPoint(0, 0)), widget.size());
  for (const QWidget* parent = widget.parentWidget(); parent && !shown.isEmpty(); parent = parent->parentWidget()) {
    if (parent == window) {
      shown &= parent->rect();
      break;
    }
    shown &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
  }
  return shown;
}

// Puts `look` into `store` at `at` (device-independent pixels). Of the same format and at one device
// pixel per pixel, a row is a plain copy.
void Put(QImage& store, const QImage& look, QPoint at) {
  if (store.format() == look.format() && store.devicePixelRatio() == 1.0 && look.devicePixelRatio() == 1.0) {
    const size_t pixelBytes = static_cast<size_t>(store.depth() / 8);
    const size_t rowBytes = static_cast<size_t>(look.width()) * pixelBytes;
    for (int y = 0; y < look.height(); ++y)
      std::memcpy(store.scanLine(at.y() + y) + static_cast<size_t>(at.x()) * pixelBytes, look.constScanLine(y), rowBytes);
    return;
  }
  QPainter painter(&store);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(at, look);
}

}  // namespace

TPaintAtOnce::TPaintAtOnce(QWidget* control) : QObject(control), control_(control) {
  control_->installEventFilter(this);
}

void TPaintAtOnce::Forget() {
  backdrop_ = QImage();
  looks_.clear();
}

bool TPaintAtOnce::eventFilter(QObject* watched, QEvent* event) {
  if (watched != control_) return false;
  switch (event->type()) {
    case QEvent::Paint:
      // Left out of its own backdrop.
      if (doing_ == Doing::TakingBackdrop) return true;
      // An ordinary pass painted the control's place: what lies beneath may have changed.
      if (doing_ == Doing::Nothing) Forget();
      return false;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ParentChange:
      Forget();
      return false;
    default:
      return false;
  }
}

QImage TPaintAtOnce::DrawLook(const QImage& store) {
  if (backdrop_.isNull()) {
    QImage backdrop(place_.size() * store.devicePixelRatio(), store.format());
    backdrop.setDevicePixelRatio(store.devicePixelRatio());
    doing_ = Doing::TakingBackdrop;
    control_->window()->render(&backdrop, QPoint(0, 0), QRegion(place_),
                               QWidget::DrawWindowBackground | QWidget::DrawChildren);
    doing_ = Doing::Nothing;
    backdrop_ = std::move(backdrop);
  }
  QImage look = backdrop_.copy();
  const QRect inControl = place_.translated(-control_->mapTo(control_->window(), QPoint(0, 0)));
  doing_ = Doing::DrawingLook;
  control_->render(&look, QPoint(0, 0), QRegion(inControl), QWidget::RenderFlags());
  doing_ = Doing::Nothing;
  return look;
}

bool TPaintAtOnce::Paint(int look) {
  QWidget* window = control_->window();
  QBackingStore* store = window->backingStore();
  QWindow* handle = window->windowHandle();
  const QRect place = ShownRect(*control_, window);
  auto* image = store ? dynamic_cast<QImage*>(store->paintDevice()) : nullptr;
  const bool paintable = control_->isVisible() && control_->updatesEnabled() && !place.isEmpty() && image &&
                         handle && handle->isExposed() && QRect(QPoint(0, 0), store->size()).contains(place) &&
                         !image->paintingActive() && doing_ == Doing::Nothing;
  if (!paintable) {
    control_->update();
    return false;
  }
  if (place != place_ || backdrop_.format() != image->format() ||
      backdrop_.devicePixelRatio() != image->devicePixelRatio()) {
    Forget();
    place_ = place;
  }
  auto it = looks_.find(look);
  if (it == looks_.end()) it = looks_.emplace(look, DrawLook(*image)).first;
  const QRegion region(place);
  store->beginPaint(region);
  Put(*image, it->second, place.topLeft());
  store->endPaint();
  // The backing store is not the screen: unflushed, the new look would wait for the window's next
  // paint pass over this place, which may never come.
  store->flush(region, handle);
  return true;
}
