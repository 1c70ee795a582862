#include "controls/ExposedDraw.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

// A picture whose every pixel differs from its neighbours, so that a part drawn from the wrong
// place shows.
QImage Pattern(QSize size, QImage::Format format) {
  QImage picture(size, format);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) picture.setPixel(x, y, qRgb(x * 7 % 256, y * 11 % 256, (x + y) % 256));
  return picture;
}

// The device after drawing `picture` where `exposed` says, over a grey ground.
QImage Drawn(const QImage& picture, const QRegion& exposed, bool whole) {
  QImage device(picture.size() + QSize(10, 10), QImage::Format_ARGB32_Premultiplied);
  device.fill(Qt::gray);
  QPainter painter(&device);
  if (whole) {
    painter.setClipRegion(exposed);
    painter.drawImage(0, 0, picture);
  } else {
    DrawExposed(painter, picture, exposed);
  }
  return device;
}

// Drawing only the exposed parts gives the pixels of drawing the whole picture under the same clip,
// for one rectangle, a few, many (drawn as their bounding box) and parts past the picture's edge.
TEST(ExposedDraw, GivesThePixelsOfTheWholePictureInTheExposedParts) {
  const QImage picture = Pattern({120, 80}, QImage::Format_RGB32);
  QRegion many;
  for (int k = 0; k < 12; ++k) many += QRect(5 + 9 * k, 3 + 5 * k, 4, 3);
  const QRegion cases[] = {
      QRect(10, 20, 20, 20),
      QRegion(0, 0, 5, 5) + QRect(100, 60, 30, 30) + QRect(40, 10, 1, 70),
      many,
      QRect(110, 70, 20, 20),
  };
  for (const QRegion& exposed : cases) {
    SCOPED_TRACE(exposed.rectCount());
    const QImage parts = Drawn(picture, exposed, false);
    const QImage whole = Drawn(picture, exposed, true);
    if (exposed.rectCount() > 8) {
      // Many parts are drawn as one box: inside the parts every pixel is the picture's.
      for (const QRect& r : exposed)
        for (int y = r.top(); y <= r.bottom(); ++y)
          for (int x = r.left(); x <= r.right(); ++x) ASSERT_EQ(parts.pixel(x, y), whole.pixel(x, y)) << x << "," << y;
    } else {
      EXPECT_EQ(parts, whole);
    }
  }
}

TEST(ExposedDraw, ANullPictureDrawsNothing) {
  QImage device(20, 20, QImage::Format_RGB32);
  device.fill(Qt::gray);
  const QImage before = device;
  QPainter painter(&device);
  DrawExposed(painter, QImage(), QRect(0, 0, 20, 20));
  painter.end();
  EXPECT_EQ(device, before);
}

}  // namespace
