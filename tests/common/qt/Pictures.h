#pragma once
// Comparing what widgets show, pixel for pixel, and keeping pictures of them.
#include <QImage>
#include <QString>

class QWidget;

namespace testutil {

// Pixels that differ between two pictures of one size; -1 for pictures of different sizes.
int DifferentPixels(const QImage& a, const QImage& b);

// What a shown widget has on the screen now: its pixels in its window's backing store, as the
// paint passes so far left them (a null picture when the backing store is not a raster image).
QImage ShownPixels(const QWidget& widget);

// Where a test puts a picture of a window for people to look at: `name` in the build's
// screenshots folder (made when missing).
QString ScreenshotPath(const QString& name);

}  // namespace testutil
