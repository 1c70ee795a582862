#include "controls/PaintAtOnce.h"

#include <QBackingStore>
#include <QPaintDevice>
#include <QWidget>
#include <QWindow>

namespace {

// The part of the widget that its parents let show, in its window's coordinates.
QRect ShownRect(const QWidget& widget, const QWidget* window) {
  QRect shown(widget.mapTo(window, QPoint(0, 0)), widget.size());
  for (const QWidget* parent = widget.parentWidget(); parent && !shown.isEmpty(); parent = parent->parentWidget()) {
    shown &= parent == window ? parent->rect() : QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
    if (parent == window) break;
  }
  return shown;
}

}  // namespace

bool PaintAtOnce(QWidget& widget) {
  QWidget* window = widget.window();
  QBackingStore* store = window->backingStore();
  QWindow* handle = window->windowHandle();
  const QRect rect = ShownRect(widget, window);
  const bool paintable = widget.isVisible() && widget.updatesEnabled() && !rect.isEmpty() && store && handle &&
                         handle->isExposed() && QRect(QPoint(0, 0), store->size()).contains(rect) &&
                         store->paintDevice() && !store->paintDevice()->paintingActive();
  if (!paintable) {
    widget.update();
    return false;
  }
  const QRegion region(rect);
  store->beginPaint(region);
  window->render(store->paintDevice(), rect.topLeft(), region, QWidget::DrawWindowBackground | QWidget::DrawChildren);
  store->endPaint();
  store->flush(region, handle);
  return true;
}
