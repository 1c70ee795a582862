/*
 * Pixel helpers: a count of differing pixels, a copy of a widget's rectangle taken from its
 * window's raster backing store, and a screenshot path under the build folder.
 */
#include "common/qt/Pictures.h"

#include <QBackingStore>
#include <QDir>
#include <QWidget>

#include "common/Fixtures.h"

namespace testutil {

int DifferentPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  int count = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
  return count;
}

QImage ShownPixels(const QWidget& widget) {
  QWidget* window = widget.window();
  if (!window->backingStore()) return {};
  auto* store = dynamic_cast<QImage*>(window->backingStore()->paintDevice());
  if (!store) return {};
  // The widget's origin, mapped into window coordinates, picks its rectangle out of the whole
  // window's store.
  return store->copy(QRect(widget.mapTo(window, QPoint(0, 0)), widget.size()));
}

QString ScreenshotPath(const QString& name) {
  const QString folder = QString::fromStdString(BuildDir()) + "/screenshots";
  QDir().mkpath(folder);
  return folder + "/" + name;
}

}  // namespace testutil
