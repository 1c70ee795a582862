// The state pictures of the skin's buttons and LEDs.
#include "desktop/SkinArt.h"

#include <QPainterPath>
#include <QRadialGradient>

namespace skin_art {

namespace {

enum class Look { Normal, Hover, Down };

QImage Transparent(int w, int h) {
  // Premultiplied ARGB filled with transparency, so whatever a picture leaves unpainted shows the
  // skin underneath.
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// The rounded metal key the title-strip buttons share; returns the face's rectangle.
QRectF Key(QPainter& p, QSize size, Look look, double radius) {
  // The half-pixel origin and the size less one keep the antialiased rim inside the image: an 86 x
  // 24 key gives an outer rectangle of (0.5, 0.5, 85, 23).
  const QRectF outer(0.5, 0.5, size.width() - 1, size.height() - 1);
  p.setRenderHint(QPainter::Antialiasing);
  // Dark rim, then the face: raised when up, pressed in when down.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(12, 13, 16));
  p.drawRoundedRect(outer, radius, radius);
  // The face is inset one pixel so the dark rim stays visible around it, and its radius is one
  // smaller to follow the rim's curve.
  const QRectF face = outer.adjusted(1, 1, -1, -1);
  switch (look) {
    case Look::Normal: Metal(p, face, QColor(118, 124, 136), QColor(52, 56, 64), radius - 1); break;
    case Look::Hover: Metal(p, face, QColor(150, 158, 172), QColor(70, 75, 86), radius - 1); break;
    // The down face reverses the gradient, dark at the top and lighter below, so the key reads as
    // pressed in.
    case Look::Down: Metal(p, face, QColor(40, 43, 50), QColor(92, 98, 110), radius - 1); break;
  }
  if (look != Look::Down) {
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    // The highlight stops `radius` short of each end so it stays on the straight part of the top
    // edge.
    p.drawLine(QPointF(face.left() + radius, face.top() + 0.5),
               QPointF(face.right() - radius, face.top() + 0.5));
  }
  return face;
}

QColor CaptionColor(Look look) {
  return look == Look::Normal ? QColor(230, 234, 240) : kAccent;
}

QImage CaptionKey(QSize size, const QString& caption, Look look, bool lamp, bool lampLit) {
  QImage image = Transparent(size.width(), size.height());
  QPainter p(&image);
  QRectF face = Key(p, size, look, 4);
  // Down pictures shift their content one pixel right and down, so caption and lamp seem pushed in
  // with the key.
  const double shift = look == Look::Down ? 1 : 0;
  if (lamp) {
    // The connect key's lamp: lit while the key is down (connected).
    RoundLed(p, QRectF(7 + shift, size.height() / 2.0 - 5 + shift, 10, 10), QColor(40, 230, 60),
             lampLit);
    // Moving the face's left edge 14 pixels centres the caption in the space to the right of the
    // lamp.
    face.setLeft(face.left() + 14);
  }
  p.setFont(SkinFont(12, true));
  Engraved(p, face.translated(shift, shift), Qt::AlignCenter, caption, CaptionColor(look));
  return image;
}

TButtonPictures CaptionButton(QSize size, const QString& caption, bool lamp = false) {
  // Only the down picture passes lampLit true, so the lamp is lit only in the down state; buttons
  // without a lamp ignore the flag.
  return {CaptionKey(size, caption, Look::Normal, lamp, false),
          CaptionKey(size, caption, Look::Hover, lamp, false),
          CaptionKey(size, caption, Look::Down, lamp, true)};
}

// The minimise and close boxes: a mark on a small key; the close box turns red under the mouse.
QImage WindowBox(bool close, Look look) {
  QImage image = Transparent(22, 24);
  QPainter p(&image);
  QRectF face = Key(p, QSize(22, 24), look, 3);
  // Only the close box gets a red face, bright under the mouse and darker when down; the minimise
  // box keeps the plain metal key.
  if (close && look != Look::Normal) {
    p.setPen(Qt::NoPen);
    p.setBrush(look == Look::Hover ? QColor(200, 48, 40) : QColor(140, 30, 26));
    p.drawRoundedRect(face, 2, 2);
  }
  const double s = look == Look::Down ? 1 : 0;
  p.setPen(QPen(look == Look::Normal ? QColor(230, 234, 240) : QColor(255, 255, 255), 2.2,
                Qt::SolidLine, Qt::RoundCap));
  if (close) {
    // The close mark is a cross between (7,8) and (15,16); the minimise mark is one bar along y
    // 16.
    p.drawLine(QPointF(7 + s, 8 + s), QPointF(15 + s, 16 + s));
    p.drawLine(QPointF(15 + s, 8 + s), QPointF(7 + s, 16 + s));
  } else {
    p.drawLine(QPointF(7 + s, 16 + s), QPointF(15 + s, 16 + s));
  }
  return image;
}

// A round push button on a bezel (HW Reset, Default Setting Restore), with a mark on its cap.
QImage RoundKey(const QColor& hue, Look look, bool factory) {
  QImage image = Transparent(28, 28);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient bezel(0, 0, 28, 28);
  bezel.setColorAt(0, QColor(190, 194, 202));
  bezel.setColorAt(1, QColor(40, 42, 48));
  p.setPen(QPen(QColor(10, 10, 12), 1));
  p.setBrush(bezel);
  p.drawEllipse(QRectF(0.5, 0.5, 27, 27));
  // Down insets the cap 5 pixels instead of 4, shrinking it from 20 to 18 pixels across so it
  // sinks into the bezel.
  const double inset = look == Look::Down ? 5 : 4;
  const QRectF cap(inset, inset, 28 - 2 * inset, 28 - 2 * inset);
  const QColor base = look == Look::Hover ? hue.lighter(125) : look == Look::Down ? hue.darker(135) : hue;
  QRadialGradient g(cap.center() - QPointF(3, 4), cap.width() * 0.8);
  g.setColorAt(0, base.lighter(160));
  g.setColorAt(0.5, base);
  g.setColorAt(1, base.darker(200));
  p.setPen(QPen(QColor(0, 0, 0, 160), 1));
  p.setBrush(g);
  p.drawEllipse(cap);
  // The mark: a circular arrow (restart), with a bar under it for the factory reset.
  p.setPen(QPen(QColor(255, 255, 255, 220), 1.6, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  const QRectF arc = cap.adjusted(5, 5, -5, -5).translated(0, factory ? -1.5 : 0);
  // Qt's arc angles are sixteenths of a degree counterclockwise from 3 o'clock: a 300-degree sweep
  // from 120 ends at 60, leaving the gap at the top.
  p.drawArc(arc, 120 * 16, 300 * 16);
  // Polar's -30 degrees (clockwise from 12 o'clock) is Qt's 120 degrees, the arc's starting point,
  // where the two short strokes form the arrowhead.
  const QPointF tip = Polar(arc.center(), -30, arc.width() / 2);
  p.drawLine(tip, tip + QPointF(3, -0.5));
  p.drawLine(tip, tip + QPointF(0.5, 3));
  // The factory key's arc is raised 1.5 pixels to leave room for this bar 3 pixels under it.
  if (factory) p.drawLine(QPointF(arc.left(), arc.bottom() + 3), QPointF(arc.right(), arc.bottom() + 3));
  return image;
}

// The small key that sets the system clock: a clock face.
QImage ClockKey(Look look) {
  QImage image = Transparent(20, 19);
  QPainter p(&image);
  Key(p, QSize(20, 19), look, 3);
  const double s = look == Look::Down ? 1 : 0;
  const QPointF c(10 + s, 9.5 + s);
  p.setPen(QPen(look == Look::Normal ? QColor(230, 234, 240) : kAccent, 1.3));
  p.setBrush(QColor(20, 22, 26));
  p.drawEllipse(c, 6, 6);
  p.setPen(QPen(look == Look::Normal ? QColor(230, 234, 240) : kAccent, 1.3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(c, c + QPointF(0, -4));
  p.drawLine(c, c + QPointF(3, 1.5));
  return image;
}

TLedPictures Led(QSize size, const QColor& hue, bool pill) {
  TLedPictures pictures;
  // Each pass paints a fresh transparent image, unlit first and then lit, and stores it as Out or
  // Lit.
  for (bool lit : {false, true}) {
    QImage image = Transparent(size.width(), size.height());
    QPainter p(&image);
    const QRectF r(0, 0, size.width(), size.height());
    if (pill)
      PillLed(p, r, hue, lit);
    else
      RoundLed(p, r, hue, lit);
    (lit ? pictures.Lit : pictures.Out) = image;
  }
  return pictures;
}

}  // namespace

void DrawButtons(TSkin& skin) {
  for (Look look : {Look::Normal, Look::Hover, Look::Down}) {
    // The lambda stores each image in the picture of the set that matches the current look; the
    // caption keys below build all three looks in one call.
    auto set = [look](TButtonPictures& b, QImage image) {
      (look == Look::Normal ? b.Normal : look == Look::Hover ? b.Hover : b.Down) = std::move(image);
    };
    set(skin.CloseBtn, WindowBox(true, look));
    set(skin.MinBtn, WindowBox(false, look));
    set(skin.ResetBtn, RoundKey(QColor(200, 36, 30), look, false));
    set(skin.SetToDefaultBtn, RoundKey(QColor(230, 150, 20), look, true));
    set(skin.CorrectTimeBtn, ClockKey(look));
  }
  skin.HelpBtn = CaptionButton(QSize(86, 24), QStringLiteral("Help"));
  skin.ToolBtn = CaptionButton(QSize(86, 24), QStringLiteral("Advanced"));
  skin.ExitBtn = CaptionButton(QSize(86, 24), QStringLiteral("Exit"));
  // Only the connect key gets the lamp.
  skin.ConnectBtn = CaptionButton(QSize(86, 24), QStringLiteral("Connect"), /*lamp=*/true);

  QImage pause = Transparent(9, 10);
  QPainter p(&pause);
  // Two 3-pixel bars with a 3-pixel gap; the rest of the glyph stays transparent.
  p.fillRect(0, 0, 3, 10, QColor(225, 228, 234));
  p.fillRect(6, 0, 3, 10, QColor(225, 228, 234));
  skin.PauseGlyph = pause;
}

void DrawLeds(TSkin& skin) {
  skin.LED_Data = Led(QSize(20, 20), QColor(255, 170, 20), false);
  skin.LED_Com = Led(QSize(20, 20), QColor(40, 230, 60), false);
  skin.LED_BaudRate = Led(QSize(20, 20), QColor(40, 230, 60), false);
  // The fix LED is the only pill; DrawSkin then swaps its Lit picture for ImageList2's dark state.
  skin.ValidateLED = Led(QSize(13, 26), QColor(40, 230, 60), true);
}

}  // namespace skin_art
