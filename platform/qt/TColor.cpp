/*
 * Unpacks a TColor's low three bytes as red, green and blue.
 */
#include "platform/qt/TColor.h"

#include <QColor>

QColor TColorToQColor(TColor color) {
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}
