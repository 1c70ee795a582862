#include "controls/CheckBoxGlyphs.h"

#include <QPainter>

namespace {

// Drawn once; glyphs are copied by value, so sharing them is safe on the GUI thread.
QImage Draw(TCheckBoxState state) {
  // Olive never appears in the box itself, so it can serve as the transparent colour.
  const QColor key(128, 128, 0);
  QImage glyph(19, 14, QImage::Format_RGB32);
  glyph.fill(key);
  QPainter p(&glyph);
  // A 13 x 13 box: gray and dark edges top-left, white and light edges bottom-right.
  const QRect box(0, 0, 13, 13);
  p.fillRect(box, state == cbGrayed ? QColor(192, 192, 192) : Qt::white);
  p.setPen(QColor(128, 128, 128));
  p.drawLine(0, 0, 11, 0);
  p.drawLine(0, 0, 0, 11);
  p.setPen(Qt::black);
  p.drawLine(1, 1, 10, 1);
  p.drawLine(1, 1, 1, 10);
  p.setPen(Qt::white);
  p.drawLine(0, 12, 12, 12);
  p.drawLine(12, 0, 12, 12);
  p.setPen(QColor(192, 192, 192));
  p.drawLine(1, 11, 11, 11);
  p.drawLine(11, 1, 11, 11);
  if (state != cbUnchecked) {
    // The classic seven-pixel check, three pixels thick.
    p.setPen(state == cbGrayed ? QColor(128, 128, 128) : Qt::black);
    for (int i = 0; i < 3; ++i) {
      p.drawLine(3, 5 + i, 5, 7 + i);
      p.drawLine(5, 7 + i, 9, 3 + i);
    }
  }
  return glyph;
}

}  // namespace

QImage BuiltInCheckGlyph(TCheckBoxState state) {
  static const QImage glyphs[3] = {Draw(cbUnchecked), Draw(cbChecked), Draw(cbGrayed)};
  return glyphs[state];
}
