// The image lists: fix LED states, lit signal bars and sky icons.
#include "desktop/SkinArt.h"

#include <QLinearGradient>
#include <QPainterPath>

namespace skin_art {

namespace {

// The satellite states' colours, as the signal texts use them: weak, tracked, used.
const QColor kStateColor[3] = {QColor(255, 0, 0), QColor(128, 0, 255), QColor(0, 255, 0)};

// A lit signal bar: a ladder of twelve segments, lit from the bottom by the bar meter's cut.
QImage SignalBar(const QColor& hue) {
  QImage image(kBarWidth, kBarHeight, QImage::Format_RGB32);
  image.fill(hue.darker(700));
  QPainter p(&image);
  for (int k = 0; k < 12; ++k) {
    const int bottom = kBarHeight - 1 - 6 * k;
    const QRect segment(2, bottom - 4, kBarWidth - 4, 5);
    // Rounded across, as a lit tube; a little brighter towards the top of the scale.
    const QColor body = k < 6 ? hue.darker(115 - k * 2) : hue.lighter(100 + (k - 6) * 4);
    QLinearGradient g(segment.topLeft(), segment.topRight());
    g.setColorAt(0, body.darker(150));
    g.setColorAt(0.35, body.lighter(140));
    g.setColorAt(1, body.darker(130));
    p.fillRect(segment, g);
  }
  return image;
}

// A satellite: a body under the ID label (text centred 16 rows down) with solar wings, drawn on
// black, which is the icons' transparent colour. Nothing inside the icon is pure black.
QImage SkyIcon(const QColor& hue) {
  QImage image(40, 24, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor edge = hue.darker(170);
  // Wings on their booms.
  p.setPen(QPen(QColor(150, 154, 160), 1));
  p.drawLine(QPointF(8, 15.5), QPointF(32, 15.5));
  for (double x : {1.5, 29.5}) {
    const QRectF wing(x, 11.5, 9, 8);
    p.setPen(QPen(edge, 1));
    p.setBrush(hue.darker(130));
    p.drawRect(wing);
    p.setPen(QPen(QColor(20, 20, 30, 200), 0.8));
    p.drawLine(QPointF(wing.center().x(), wing.top()), QPointF(wing.center().x(), wing.bottom()));
    p.drawLine(QPointF(wing.left(), wing.center().y()), QPointF(wing.right(), wing.center().y()));
  }
  // Antenna dish on top.
  p.setPen(QPen(QColor(200, 204, 210), 1));
  p.drawLine(QPointF(20, 8.5), QPointF(20, 4));
  p.setBrush(QColor(220, 224, 230));
  p.drawChord(QRectF(16, 1, 8, 5), 180 * 16, 180 * 16);
  // Body: a pale tint of the state colour so that the black ID reads on it.
  QLinearGradient body(0, 8, 0, 23);
  body.setColorAt(0, QColor(255, 255, 255).toRgb());
  body.setColorAt(0.25, QColor((hue.red() + 255 * 2) / 3, (hue.green() + 255 * 2) / 3,
                               (hue.blue() + 255 * 2) / 3));
  body.setColorAt(1, QColor((hue.red() * 2 + 255) / 3, (hue.green() * 2 + 255) / 3,
                            (hue.blue() * 2 + 255) / 3));
  p.setPen(QPen(hue, 1.5));
  p.setBrush(body);
  p.drawRoundedRect(QRectF(11, 8.5, 18, 14), 3, 3);
  return image;
}

}  // namespace

void DrawImageLists(TSkin& skin) {
  const QColor fix[4] = {QColor(90, 96, 104), QColor(255, 40, 30), QColor(255, 210, 20),
                         QColor(40, 230, 60)};
  for (int i = 0; i < 4; ++i) {
    QImage image(13, 26, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    PillLed(p, QRectF(0, 0, 13, 26), fix[i], /*lit=*/i != 0);
    skin.ImageList2[i] = image;
  }
  for (int s = 0; s < 3; ++s) {
    skin.ImageList3[s] = SignalBar(kStateColor[s]);
    skin.STImageList[s] = SkyIcon(kStateColor[s]);
  }
}

}  // namespace skin_art
