#include "controls/ExposedDraw.h"

namespace {

// Past this many rectangles one call for their bounding box is cheaper than one call each.
constexpr int kMostRects = 8;

void DrawPart(QPainter& painter, const QImage& picture, const QRect& part) {
  const QRect inside = part & picture.rect();
  if (!inside.isEmpty()) painter.drawImage(inside.topLeft(), picture, inside);
}

}  // namespace

void DrawExposed(QPainter& painter, const QImage& picture, const QRegion& exposed) {
  if (picture.isNull()) return;
  if (exposed.rectCount() > kMostRects) {
    DrawPart(painter, picture, exposed.boundingRect());
    return;
  }
  for (const QRect& part : exposed) DrawPart(painter, picture, part);
}
