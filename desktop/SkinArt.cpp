/*
 * Supplies the drawing helpers that the skin's picture builders share: a lettering font, bevelled
 * edges, metal gradients, shadowed text, screws, panels, wells, a polar-point helper and two LED
 * shapes. The helpers that change pen, brush or render hints wrap their work in save/restore, so
 * the caller's painter comes back as it was. RoundLed and PillLed build only the outer outline;
 * the private Lens then paints bezel, lens body and highlight over it in that order.
 */
#include "desktop/SkinArt.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace skin_art {

QFont SkinFont(int pixelSize, bool bold, bool italic) {
  QFont font(QStringLiteral("DejaVu Sans"));
  // Pixel size rather than point size, so lettering keeps the same size inside the fixed-size
  // pictures at any screen resolution.
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  font.setItalic(italic);
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

void Bevel(QPainter& p, const QRect& r, bool sunken, int depth) {
  p.save();
  // Antialiasing is off so that each one-pixel line at integer coordinates fills whole pixels
  // instead of smearing over two rows.
  p.setRenderHint(QPainter::Antialiasing, false);
  const QColor light(255, 255, 255, 70);
  const QColor dark(0, 0, 0, 150);
  // Each pass insets the rectangle one more pixel on every side, so depth 2 draws two nested
  // rings; sunken swaps which corner gets the dark colour.
  for (int i = 0; i < depth; ++i) {
    const QRect e = r.adjusted(i, i, -i, -i);
    p.setPen(sunken ? dark : light);
    p.drawLine(e.topLeft(), e.topRight());
    p.drawLine(e.topLeft(), e.bottomLeft());
    p.setPen(sunken ? light : dark);
    p.drawLine(e.bottomLeft(), e.bottomRight());
    p.drawLine(e.topRight(), e.bottomRight());
  }
  p.restore();
}

void Metal(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom, double radius) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, top);
  // The midpoint is the top colour darkened by 12%, which gives the face a slight dip before it
  // reaches the bottom colour.
  g.setColorAt(0.5, top.darker(112));
  g.setColorAt(1, bottom);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  if (radius > 0)
    p.drawRoundedRect(r, radius, radius);
  else
    p.drawRect(r);
  p.restore();
}

void Engraved(QPainter& p, const QRectF& r, int flags, const QString& text, const QColor& color) {
  p.save();
  // The shadow is drawn first and one pixel lower, so the coloured text covers it everywhere
  // except just below the glyphs; the caller sets the font.
  p.setPen(QColor(0, 0, 0, 170));
  p.drawText(r.translated(0, 1), flags, text);
  p.setPen(color);
  p.drawText(r, flags, text);
  p.restore();
}

void Screw(QPainter& p, QPointF c) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The gradient centre sits one pixel up and left of the head, which puts the highlight on its
  // upper-left side.
  QRadialGradient g(c - QPointF(1, 1), 4);
  g.setColorAt(0, QColor(200, 204, 210));
  g.setColorAt(1, QColor(80, 84, 92));
  p.setPen(QPen(QColor(20, 20, 24), 0.8));
  p.setBrush(g);
  p.drawEllipse(c, 3.2, 3.2);
  p.setPen(QPen(QColor(40, 42, 48), 1.0));
  p.drawLine(c + QPointF(-2, 1.2), c + QPointF(2, -1.2));
  p.restore();
}

void Panel(QPainter& p, const QRect& r, const QString& heading) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, kPanelFace.lighter(115));
  g.setColorAt(1, kPanelFace);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRoundedRect(QRectF(r), 5, 5);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0, 0, 0, 180), 1));
  // The half-pixel insets put the one-pixel outlines on whole pixels: a dark outer edge, then a
  // faint light line one pixel in, radius 4, following the inner curve.
  p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
  p.setPen(QPen(QColor(255, 255, 255, 40), 1));
  p.drawRoundedRect(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
  if (!heading.isEmpty()) {
    p.setFont(SkinFont(11, true));
    // The heading is upper-cased in a 14-pixel strip 3 pixels below the top, 10 pixels in from
    // each side.
    Engraved(p, QRectF(r.left() + 10, r.top() + 3, r.width() - 20, 14),
             Qt::AlignLeft | Qt::AlignVCenter, heading.toUpper(), kAccent);
  }
  p.restore();
}

void Well(QPainter& p, const QRect& inner, const QColor& fill) {
  p.fillRect(inner, fill);
  // QRect's right and bottom are inclusive, so this edge runs just outside the fill at top and
  // left but over the fill's last row and column; the fill comes first so those lines stay
  // visible.
  Bevel(p, inner.adjusted(-1, -1, 0, 0), /*sunken=*/true, 1);
}

QPointF Polar(QPointF centre, double degrees, double radius) {
  const double a = degrees * M_PI / 180.0;
  // y grows downward, hence minus cos: with centre (82,82) and radius 10, 0 degrees gives (82,72)
  // and 90 degrees gives (92,82).
  return {centre.x() + std::sin(a) * radius, centre.y() - std::cos(a) * radius};
}

namespace {

void Lens(QPainter& p, const QPainterPath& shape, const QRectF& r, const QColor& hue, bool lit) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Bezel.
  QLinearGradient bezel(r.topLeft(), r.bottomRight());
  bezel.setColorAt(0, QColor(30, 30, 34));
  bezel.setColorAt(1, QColor(150, 154, 162));
  p.setPen(Qt::NoPen);
  p.setBrush(bezel);
  p.drawPath(shape);
  // Lens: bright core and glow when lit, a dim tint when out.
  const QRectF lens = r.adjusted(2, 2, -2, -2);
  QRadialGradient g(lens.center() - QPointF(lens.width() * 0.15, lens.height() * 0.2),
                    std::max(lens.width(), lens.height()) * 0.75);
  if (lit) {
    g.setColorAt(0, hue.lighter(175));
    g.setColorAt(0.45, hue);
    g.setColorAt(1, hue.darker(160));
  } else {
    g.setColorAt(0, hue.darker(260));
    g.setColorAt(1, hue.darker(520));
  }
  QPainterPath inner;
  // A square rectangle gives a round lens; otherwise a pill whose corner radius is half its width,
  // e.g. the 13 x 26 fix LED gets a 9 x 22 lens with radius 4.5.
  if (shape.elementCount() > 0 && r.width() == r.height())
    inner.addEllipse(lens);
  else
    inner.addRoundedRect(lens, lens.width() / 2, lens.width() / 2);
  p.setBrush(g);
  p.drawPath(inner);
  // Specular highlight.
  QRectF shine(lens.left() + lens.width() * 0.22, lens.top() + lens.height() * 0.1,
               lens.width() * 0.4, std::min(lens.height() * 0.3, lens.width() * 0.4));
  p.setBrush(QColor(255, 255, 255, lit ? 150 : 60));
  p.drawEllipse(shine);
  p.restore();
}

}  // namespace

void RoundLed(QPainter& p, const QRectF& r, const QColor& hue, bool lit) {
  QPainterPath shape;
  shape.addEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
  Lens(p, shape, r, hue, lit);
}

void PillLed(QPainter& p, const QRectF& r, const QColor& hue, bool lit) {
  QPainterPath shape;
  const QRectF b = r.adjusted(0.5, 0.5, -0.5, -0.5);
  shape.addRoundedRect(b, b.width() / 2, b.width() / 2);
  Lens(p, shape, r, hue, lit);
}

}  // namespace skin_art
