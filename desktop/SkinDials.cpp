// The two dial faces behind the needles.
#include "desktop/SkinArt.h"

#include <QRadialGradient>

#include <cmath>

namespace skin_art {

namespace {

// The face both dials share: bezel, dark face, and the light readout window behind the dial's
// value label (58, 115, 51 x 17 on the dial).
QImage DialFace(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  // The corners outside the bezel match the panel the dial sits in.
  image.fill(QColor(28, 31, 37));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c(size.width() / 2, size.height() / 2);  // the needle's centre
  QRadialGradient seat(c, 82);
  seat.setColorAt(0.9, QColor(0, 0, 0, 220));
  seat.setColorAt(1, QColor(0, 0, 0, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(seat);
  p.drawEllipse(c, 82, 82);
  // Bezel: a brushed ring, light at the top-left.
  QLinearGradient ring(0, 0, size.width(), size.height());
  ring.setColorAt(0, QColor(210, 214, 222));
  ring.setColorAt(0.5, QColor(110, 114, 124));
  ring.setColorAt(1, QColor(40, 42, 48));
  p.setPen(Qt::NoPen);
  p.setBrush(ring);
  p.drawEllipse(c, 81.5, 81.5);
  p.setBrush(QColor(8, 9, 11));
  p.drawEllipse(c, 77, 77);
  QRadialGradient face(c - QPointF(10, 16), 90);
  face.setColorAt(0, QColor(44, 50, 60));
  face.setColorAt(1, QColor(12, 14, 18));
  p.setBrush(face);
  p.drawEllipse(c, 75.5, 75.5);
  // Readout window.
  const QRectF window(56.5, 113.5, 54, 21);
  p.setPen(QPen(QColor(0, 0, 0), 1));
  QLinearGradient lcd(window.topLeft(), window.bottomLeft());
  lcd.setColorAt(0, QColor(176, 196, 160));
  lcd.setColorAt(1, QColor(214, 228, 196));
  p.setBrush(lcd);
  p.drawRoundedRect(window, 2, 2);
  return image;
}

void Tick(QPainter& p, QPointF c, double degrees, double from, double to, const QPen& pen) {
  p.setPen(pen);
  p.drawLine(Polar(c, degrees, from), Polar(c, degrees, to));
}

void Label(QPainter& p, QPointF at, const QString& text, const QColor& color) {
  const QRectF box(at.x() - 16, at.y() - 8, 32, 16);
  p.setPen(color);
  p.drawText(box, Qt::AlignCenter, text);
}

}  // namespace

QImage DrawSpeedDial() {
  QImage image = DialFace(QSize(164, 164));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c(82, 82);
  // One degree per km/h: 0 km/h at -105 degrees, 105 km/h straight up, 210 km/h at +105. The needle
  // covers the whole scale.
  auto angle = [](int kmh) { return kmh - 105.0; };
  const QPen minor(QColor(200, 206, 214), 1.2);
  const QPen major(QColor(245, 247, 250), 2.2);
  for (int kmh = 0; kmh <= 210; kmh += 5) {
    if (kmh % 10 == 0)
      Tick(p, c, angle(kmh), 62, 73, major);
    else
      Tick(p, c, angle(kmh), 67, 73, minor);
  }
  p.setFont(SkinFont(11, true));
  for (int kmh = 0; kmh <= 210; kmh += 30)
    Label(p, Polar(c, angle(kmh), 51), QString::number(kmh), QColor(240, 242, 246));
  p.setFont(SkinFont(10));
  Label(p, QPointF(82, 56), QStringLiteral("km/h"), kAccent);
  return image;
}

QImage DrawCompassDial() {
  QImage image = DialFace(QSize(164, 165));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c(82, 82);
  const QPen minor(QColor(200, 206, 214), 1.2);
  const QPen major(QColor(245, 247, 250), 2.2);
  for (int d = 0; d < 360; d += 5) {
    if (d % 45 == 0)
      Tick(p, c, d, 66, 74, major);
    else if (d % 15 == 0)
      Tick(p, c, d, 68, 74, major);
    else
      Tick(p, c, d, 70, 74, minor);
  }
  // The points stand on the outer ring, clear of the readout window below the centre.
  const char* names[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
  for (int i = 0; i < 8; ++i) {
    p.setFont(SkinFont(i % 2 == 0 ? 14 : 10, true));
    Label(p, Polar(c, i * 45, i % 2 == 0 ? 57 : 58), QString::fromLatin1(names[i]),
          i == 0 ? QColor(255, 70, 50) : QColor(240, 242, 246));
  }
  // A north marker on the bezel.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 70, 50));
  const QPointF tri[3] = {Polar(c, 0, 74), Polar(c, -4, 80), Polar(c, 4, 80)};
  p.drawPolygon(tri, 3);
  return image;
}

}  // namespace skin_art
