/*
 * Paints each picture in code into a new transparent pixmap with antialiasing, so no image files
 * are involved. Each call draws afresh. ProgramIcon puts the 32- and 16-pixel drawings of one
 * design into a single QIcon.
 */
#include "handheld/ui/HandheldArt.h"

#include <QPainter>
#include <QPainterPath>

QPixmap LedPicture(bool lit) {
  QPixmap pixmap(24, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // The gradient's centre (10, 6) lies up and to the left of the circle's centre (13, 8), which
  // puts the bright spot off-centre.
  QRadialGradient glow(QPointF(10, 6), 9);
  glow.setColorAt(0, lit ? QColor(200, 255, 200) : QColor(90, 110, 90));
  glow.setColorAt(1, lit ? QColor(0, 200, 0) : QColor(20, 50, 20));
  p.setPen(QPen(QColor(40, 40, 40), 1));
  p.setBrush(glow);
  // The half-pixel offsets put the 1-pixel pen on pixel centres.
  p.drawEllipse(QRectF(6.5, 1.5, 13, 13));
  return pixmap;
}

QPixmap ButtonPicture(ButtonImage image) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  switch (image) {
    case ButtonImage::ConnectOff:
    case ButtonImage::ConnectOn: {
      // Two plug halves, apart or joined.
      const bool on = image == ButtonImage::ConnectOn;
      const QColor colour = on ? QColor(0, 150, 0) : QColor(120, 120, 120);
      p.setPen(Qt::NoPen);
      p.setBrush(colour);
      // When off (gap 3), the pieces cover x 1..3, 2..5, 11..14 and 14..16, leaving a 6-pixel
      // break. When on, they cover 1..6, 5..8, 8..11 and 11..16, which join up.
      const int gap = on ? 0 : 3;
      p.drawRect(1, 6, 5 - gap, 4);
      p.drawRect(5 - gap, 4, 3, 8);
      p.drawRect(8 + gap, 4, 3, 8);
      p.drawRect(11 + gap, 6, 5 - gap, 4);
      break;
    }
    case ButtonImage::Scan: {
      QFont font;
      font.setPixelSize(9);
      font.setBold(true);
      p.setFont(font);
      p.setPen(QColor(0, 0, 160));
      p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, "BR");
      break;
    }
    case ButtonImage::Pause:
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(60, 60, 60));
      p.drawRect(4, 3, 3, 10);
      p.drawRect(9, 3, 3, 10);
      break;
    case ButtonImage::Clear:
      p.setPen(QPen(QColor(180, 0, 0), 2));
      p.drawLine(4, 4, 12, 12);
      p.drawLine(12, 4, 4, 12);
      break;
  }
  return pixmap;
}

QPixmap ProgramPicture(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Drawn on the 32-pixel grid; the small one is the same picture scaled.
  p.scale(size / 32.0, size / 32.0);
  p.setPen(QPen(QColor(0, 0, 160), 2));
  p.setBrush(QColor(200, 220, 255));
  p.drawEllipse(QRect(2, 2, 28, 28));
  p.setBrush(QColor(0, 200, 0));
  p.drawEllipse(QRect(12, 8, 8, 8));
  p.drawLine(16, 16, 16, 26);
  return pixmap;
}

QIcon ProgramIcon() {
  QIcon icon;
  icon.addPixmap(ProgramPicture(32));
  icon.addPixmap(ProgramPicture(16));
  return icon;
}
