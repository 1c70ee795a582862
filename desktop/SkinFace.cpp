// The 800 x 600 skin: title strip, the Tracking, Development Data and Signal View panels and the
// lower instrument panel, laid out around the window's controls.
#include "desktop/SkinArt.h"
#include "desktop/SkyProjection.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdint>

namespace skin_art {

namespace {

// A small deterministic generator, so the skin is the same picture on every start.
struct Noise {
  // The seed must not be zero, because an xorshift state of zero stays zero on every step. Each
  // drawing function builds its own Noise, so each one starts from this same state.
  std::uint32_t state = 0x2545F491u;
  // This is one 32-bit xorshift step with shifts 13, 17 and 5. Every call changes the state, so a
  // picture depends on how many draws come before it and in what order.
  std::uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  // The low 24 bits are divided by 2^24, so the result lies in [0, 1) and never reaches 1. For
  // example, low bits 0x800000 give 0.5.
  double Unit() { return (Next() & 0xFFFFFF) / double(0x1000000); }
};

void Chassis(QPainter& p) {
  QLinearGradient g(0, 0, 0, 600);
  g.setColorAt(0, kChassisTop);
  g.setColorAt(1, kChassisBottom);
  p.fillRect(0, 0, 800, 600, g);
  // Brushed metal: faint horizontal strokes.
  Noise n;
  // Each row takes three draws, in this order: alpha (0 to 13), start x (0 to 199) and extra
  // length (0 to 299). Reordering them changes every stroke. The longest stroke ends at x 798,
  // inside the 800-pixel width.
  for (int y = 0; y < 600; ++y) {
    const int alpha = static_cast<int>(n.Unit() * 14);
    p.setPen(QColor(255, 255, 255, alpha));
    const int x = static_cast<int>(n.Unit() * 200);
    p.drawLine(x, y, x + 300 + static_cast<int>(n.Unit() * 300), y);
  }
}

// The emblem: a globe with an orbit and a satellite on it.
void Emblem(QPainter& p, QPointF c, double r) {
  // The painter is saved and restored so that the antialiasing hint, translate and rotate do not
  // leak to the caller.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The gradient centre is moved 0.35 r up and to the left, with a 1.3 r radius, so the light spot
  // sits on the upper left of the globe.
  QRadialGradient globe(c - QPointF(r * 0.35, r * 0.35), r * 1.3);
  globe.setColorAt(0, QColor(120, 190, 255));
  globe.setColorAt(1, QColor(16, 60, 140));
  p.setPen(QPen(QColor(10, 30, 70), 1));
  p.setBrush(globe);
  p.drawEllipse(c, r, r);
  p.setPen(QPen(QColor(255, 255, 255, 110), 0.8));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, r * 0.45, r);
  p.drawLine(c - QPointF(r, 0), c + QPointF(r, 0));
  // Translating before rotating tilts the orbit by -20 degrees about the globe's centre rather
  // than about the image origin.
  p.translate(c);
  p.rotate(-20);
  p.setPen(QPen(kAccent, 1.4));
  p.drawEllipse(QPointF(0, 0), r * 1.55, r * 0.5);
  p.setBrush(kAccent);
  p.setPen(Qt::NoPen);
  // The satellite sits at the right end of the orbit's long axis, (1.55 r, 0) in the rotated
  // frame.
  p.drawEllipse(QPointF(r * 1.55, 0), 2.2, 2.2);
  p.restore();
}

void TitleStrip(QPainter& p) {
  QLinearGradient g(0, 0, 0, kTitleHeight);
  g.setColorAt(0, QColor(222, 226, 232));
  g.setColorAt(0.5, QColor(186, 191, 200));
  g.setColorAt(1, QColor(150, 156, 166));
  p.fillRect(0, 0, 800, kTitleHeight, g);
  p.setPen(QColor(255, 255, 255, 180));
  p.drawLine(0, 0, 799, 0);
  p.setPen(QColor(20, 22, 26));
  p.drawLine(0, kTitleHeight - 1, 799, kTitleHeight - 1);

  Emblem(p, QPointF(24, 18), 10);
  p.setFont(SkinFont(20, true));
  // The caption is drawn twice: first a light copy one pixel right and down, then the dark text
  // over it, which gives a raised look.
  p.setPen(QColor(255, 255, 255, 160));
  p.drawText(QRectF(47, 2, 220, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("TRELVISOR"));
  p.setPen(QColor(28, 32, 40));
  p.drawText(QRectF(46, 1, 220, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("TRELVISOR"));
  p.setFont(SkinFont(9, true));
  p.setPen(QColor(60, 66, 78));
  p.drawText(QRectF(47, 23, 220, 12), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("SiRF GPS RECEIVER MONITOR"));

  // Recessed slots under the title-strip keys (the keys carry their own captions).
  p.setRenderHint(QPainter::Antialiasing);
  // Each slot is the key's rect grown by 2 pixels. A lighter rim is shifted half a pixel down,
  // with a dark face inset over it.
  for (const QRect& key : {kConnectBtn, kExitBtn, kToolBtn, kHelpBtn, kMinBtn, kCloseBtn}) {
    const QRectF slot = QRectF(key).adjusted(-2, -2, 2, 2);
    p.setPen(QPen(QColor(255, 255, 255, 150), 1));
    p.setBrush(QColor(70, 74, 82));
    p.drawRoundedRect(slot.translated(0, 0.5), 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(24, 26, 30));
    p.drawRoundedRect(slot.adjusted(0.5, 0.5, -0.5, -1), 5, 5);
  }
  // This function never saves the painter, so antialiasing is switched off again here rather than
  // left on for the painters that follow.
  p.setRenderHint(QPainter::Antialiasing, false);
}

// The Tracking View: a starry sky, the earth's limb, and the perspective dome of the sky plot,
// drawn with the plot's own projection.
void TrackingView(QPainter& p) {
  const QRect panel(6, 40, 394, 290);
  Panel(p, panel, QStringLiteral("Tracking View"));
  // The inner view is one pixel smaller than the sunken bevel drawn at the end, so the bevel
  // frames the clipped picture.
  const QRectF view(10.5, 58.5, 385, 267);
  // This save pairs with the restore at the end, so the rounded clip and antialiasing stop before
  // the bevel is drawn, which is unclipped.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath clip;
  clip.addRoundedRect(view, 4, 4);
  p.setClipPath(clip);
  QLinearGradient sky(0, 58, 0, 326);
  sky.setColorAt(0, QColor(4, 8, 22));
  sky.setColorAt(0.55, QColor(18, 34, 70));
  sky.setColorAt(1, QColor(30, 60, 110));
  p.fillRect(view, sky);
  Noise n;
  // There are 140 stars, each taking four draws: x, y, alpha and size. They are kept to the top
  // 150 rows of the view, above the earth.
  for (int i = 0; i < 140; ++i) {
    const QPointF star(view.left() + n.Unit() * view.width(), view.top() + n.Unit() * 150);
    const int a = 60 + static_cast<int>(n.Unit() * 170);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, a));
    // About one draw in ten (Unit below 0.1) makes a larger star.
    const double size = n.Unit() < 0.1 ? 1.3 : 0.7;
    p.drawEllipse(star, size, size);
  }

  // The earth below the dome: ocean, a few land masses and the glow of the atmosphere.
  const QPointF earthCentre(203, 760);
  // With its centre at y 760, a radius of 560 puts the top of the earth at y 200, so only a cap
  // shows in the lower part of the view.
  const double earthRadius = 560;
  QPainterPath earth;
  earth.addEllipse(earthCentre, earthRadius, earthRadius);
  p.setPen(Qt::NoPen);
  // Six discs with alpha 22 shrink from radius 574 to 561.5. The narrow band just outside the limb
  // is covered by all six and the outer edge by one, so the glow fades outward.
  for (int i = 0; i < 6; ++i) {
    p.setBrush(QColor(90, 170, 255, 22));
    p.drawEllipse(earthCentre, earthRadius + 14 - i * 2.5, earthRadius + 14 - i * 2.5);
  }
  QRadialGradient ocean(QPointF(160, 260), 330);
  ocean.setColorAt(0, QColor(40, 110, 190));
  ocean.setColorAt(1, QColor(8, 30, 70));
  p.setBrush(ocean);
  p.drawPath(earth);
  p.save();
  // The second save intersects the clip with the earth disc, so the land ellipses stay inside both
  // the disc and the rounded view. The restore below returns to the view clip alone.
  p.setClipPath(earth, Qt::IntersectClip);
  const QColor land(70, 120, 60);
  // Each entry is {centre, {x radius, y radius}}. The shading gradient uses the x radius.
  const QPointF lands[][2] = {{{70, 262}, {60, 22}},  {{150, 300}, {45, 18}}, {{260, 250}, {70, 16}},
                              {{330, 290}, {50, 26}}, {{40, 310}, {40, 14}},  {{220, 318}, {60, 12}}};
  for (const auto& l : lands) {
    QRadialGradient g(l[0], l[1].x());
    g.setColorAt(0, land.lighter(120));
    g.setColorAt(1, land.darker(140));
    p.setBrush(g);
    p.drawEllipse(l[0], l[1].x(), l[1].y());
  }
  p.restore();
  p.setPen(QPen(QColor(150, 210, 255, 160), 1.2));
  p.setBrush(Qt::NoBrush);
  // The limb is stroked after the inner restore so that its line is not cut off by the earth clip.
  p.drawEllipse(earthCentre, earthRadius, earthRadius);

  // The dome.
  auto ring = [](double elevation) {
    QPainterPath path;
    // The loop samples 181 points at 2-degree steps from 0 to 360 inclusive with the default
    // geometry. The last point meets the first, so closeSubpath adds no visible seam.
    for (int az = 0; az <= 360; az += 2) {
      const TSkyPointF pt = SkyDomePoint(elevation, az);
      if (az == 0)
        path.moveTo(pt.X, pt.Y);
      else
        path.lineTo(pt.X, pt.Y);
    }
    path.closeSubpath();
    return path;
  };
  const QPainterPath horizon = ring(0);
  // The glass gradient is centred on the default dome centre (203, 135), where elevation 90
  // projects.
  QRadialGradient glass(QPointF(203, 135), 160);
  glass.setColorAt(0, QColor(120, 180, 255, 70));
  glass.setColorAt(1, QColor(60, 120, 220, 40));
  p.setBrush(glass);
  p.setPen(Qt::NoPen);
  p.drawPath(horizon);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(150, 200, 255, 120), 1));
  for (double el : {15.0, 30.0, 45.0, 60.0, 75.0}) p.drawPath(ring(el));
  // A spoke runs every 30 degrees from the zenith (elevation 90 gives radius 0) to the horizon.
  // The four cardinal spokes, where az % 90 == 0, are brighter and thicker.
  for (int az = 0; az < 360; az += 30) {
    const TSkyPointF a = SkyDomePoint(90, az);
    const TSkyPointF b = SkyDomePoint(0, az);
    p.setPen(QPen(QColor(150, 200, 255, az % 90 == 0 ? 150 : 90), az % 90 == 0 ? 1.2 : 0.8));
    p.drawLine(QPointF(a.X, a.Y), QPointF(b.X, b.Y));
  }
  // The horizon is stroked again after the rings and spokes so that it stays on top of their ends.
  p.setPen(QPen(QColor(190, 225, 255), 1.6));
  p.drawPath(horizon);
  p.setPen(QPen(QColor(255, 255, 255, 200), 1));
  // A 7-pixel cross marks the zenith at the dome centre.
  p.drawLine(QPointF(200, 135), QPointF(206, 135));
  p.drawLine(QPointF(203, 132), QPointF(203, 138));

  // Compass points just outside the horizon, elevation marks on the eastern spoke.
  p.setFont(SkinFont(11, true));
  // The offsets push each letter outward from its horizon point: north up 9, south down 10, east
  // and west sideways 11. The 20 by 16 box at 206 is centred on that shifted point.
  const struct {
    double az;
    QPointF offset;
    const char* name;
  } points[] = {{0, {0, -9}, "N"}, {90, {11, 0}, "E"}, {180, {0, 10}, "S"}, {270, {-11, 0}, "W"}};
  for (const auto& pt : points) {
    const TSkyPointF h = SkyDomePoint(0, pt.az);
    const QRectF box(h.X + pt.offset.x() - 10, h.Y + pt.offset.y() - 8, 20, 16);
    Engraved(p, box, Qt::AlignCenter, QString::fromLatin1(pt.name),
             pt.az == 0 ? QColor(255, 90, 70) : QColor(220, 232, 246));
  }
  p.setFont(SkinFont(8));
  for (int el : {30, 60}) {
    // With the default geometry, elevation 30 at azimuth 90 gives r = (1 - 30/90) x 155 = 103.3,
    // so the point is about (306.3, 135). The label box spans from x 294.3 and sits just above
    // that point.
    const TSkyPointF m = SkyDomePoint(el, 90);
    p.setPen(QColor(180, 210, 240, 200));
    p.drawText(QRectF(m.X - 12, m.Y - 11, 24, 10), Qt::AlignCenter, QStringLiteral("%1°").arg(el));
  }
  p.restore();
  Bevel(p, QRect(10, 58, 386, 268), /*sunken=*/true);
}

void DevelopmentView(QPainter& p) {
  Panel(p, QRect(402, 40, 392, 112), QString());
  p.setFont(SkinFont(11, true));
  Engraved(p, QRectF(432, 43, 300, 14), Qt::AlignLeft | Qt::AlignVCenter,
           QStringLiteral("DEVELOPMENT DATA VIEW"), kAccent);
  // The pause key's seat.
  p.fillRect(kPauseBtn, QColor(40, 44, 52));
  // The bevel is grown one pixel up and to the left of the seat so that its dark edge frames the
  // key.
  Bevel(p, kPauseBtn.adjusted(-1, -1, 0, 0), /*sunken=*/true);
  Well(p, kDataView.adjusted(-2, -2, 2, 2));
}

void SignalView(QPainter& p) {
  Panel(p, QRect(402, 155, 392, 174), QStringLiteral("Signal View"));
  p.setFont(SkinFont(8));
  // The dB-Hz scale of the bars (Max 60 over the bar's 74 rows).
  for (int db = 0; db <= 60; db += 20) {
    // Integer division truncates. With a bar height of 74, 20 dB gives 1480 / 60 = 24 rows, so its
    // tick sits at kBarTop + 49, and 0 dB sits on the bar's bottom row.
    const int y = kBarTop + kBarHeight - 1 - db * kBarHeight / 60;
    p.setPen(QColor(170, 178, 190));
    p.drawText(QRect(403, y - 5, 14, 10), Qt::AlignRight | Qt::AlignVCenter, QString::number(db));
    p.setPen(QColor(120, 126, 136));
    p.drawLine(417, y, 419, y);
  }
  for (int i = 0; i < 12; ++i) {
    const int x = kColumnX[i];
    // The column: value text and bar on black, the satellite ID in its own box below.
    Well(p, QRect(x - 2, kValueTop - 1, kBarWidth + 2, kBarTop + kBarHeight - kValueTop + 1));
    Well(p, QRect(x - 1, kIdTop - 1, kIdWidth + 2, kIdHeight + 2));
    p.setPen(QColor(140, 148, 160));
    // The columns are numbered 1 to 12 under their ID boxes, in kColumnX order.
    p.drawText(QRect(x - 2, 285, 26, 10), Qt::AlignCenter, QString::number(i + 1));
  }
  // Legend of the colours.
  const struct {
    QColor color;
    const char* name;
  } legend[] = {{QColor(0, 255, 0), "USED"}, {QColor(128, 0, 255), "TRACKED"}, {QColor(255, 0, 0), "WEAK"}};
  int x = 560;
  p.setFont(SkinFont(9, true));
  for (const auto& l : legend) {
    p.fillRect(x, 307, 9, 9, l.color);
    Bevel(p, QRect(x - 1, 306, 11, 11), true);
    Engraved(p, QRectF(x + 13, 304, 70, 14), Qt::AlignLeft | Qt::AlignVCenter,
             QString::fromLatin1(l.name), kEngraving);
    // Legend entries start at x 560 and are spaced 76 pixels apart: 560, 636 and 712.
    x += 76;
  }
  p.setFont(SkinFont(9));
  Engraved(p, QRectF(412, 304, 120, 14), Qt::AlignLeft | Qt::AlignVCenter,
           QStringLiteral("C/N0 dB-Hz · channel"), kEngraving);
}

void ValueBox(QPainter& p, const QRect& label, const QColor& fill, const QString& caption,
              int captionLeft) {
  // The box grows 3 pixels around the label's rect. The caption, when there is one, is
  // right-aligned in the span from captionLeft to 4 pixels left of the box.
  const QRect box = label.adjusted(-3, -3, 3, 3);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 0, 0), 1));
  p.setBrush(fill);
  p.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
  p.restore();
  Bevel(p, box.adjusted(1, 1, -1, -1), /*sunken=*/true);
  // An empty caption draws nothing, so the port and baud boxes pass 0 as a captionLeft that is
  // never read.
  if (!caption.isEmpty()) {
    p.setFont(SkinFont(10, true));
    Engraved(p, QRectF(captionLeft, box.top(), box.left() - 4 - captionLeft, box.height()),
             Qt::AlignRight | Qt::AlignVCenter, caption, kEngraving);
  }
}

void LowerPanel(QPainter& p) {
  const QRect panel(6, 332, 788, 262);
  Panel(p, panel, QString());
  // There are four screws, one at each corner, 8 pixels inside the panel.
  for (QPointF s : {QPointF(14, 340), QPointF(786, 340), QPointF(14, 586), QPointF(786, 586)}) Screw(p, s);

  // Seats of the two dials, with their names above them.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  for (const QRect& dial : {kSpeedDial, kCompassDial}) {
    const QPointF c(dial.left() + dial.width() / 2, dial.top() + dial.height() / 2);
    // Before the 0.85 stop the gradient keeps that stop's colour. This gives a solid dark disc out
    // to about 78 pixels that fades to transparent at 92.
    QRadialGradient shadow(c, 92);
    shadow.setColorAt(0.85, QColor(0, 0, 0, 200));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(c, 92, 92);
  }
  p.restore();
  p.setFont(SkinFont(11, true));
  Engraved(p, QRectF(kSpeedDial.left(), 336, kSpeedDial.width(), 16), Qt::AlignCenter,
           QStringLiteral("SPEED"), kAccent);
  Engraved(p, QRectF(kCompassDial.left(), 336, kCompassDial.width(), 16), Qt::AlignCenter,
           QStringLiteral("COURSE"), kAccent);

  // The fix LED's seat and caption.
  Well(p, kValidateLed.adjusted(-2, -2, 2, 2), QColor(12, 12, 14));
  p.setFont(SkinFont(10, true));
  Engraved(p, QRectF(kValidateLed.right() + 6, kValidateLed.top() + 5, 40, 16),
           Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("FIX"), kEngraving);

  // Status LEDs with their captions, the port and rate in yellow boxes.
  p.setFont(SkinFont(11, true));
  Engraved(p, QRectF(470, 336, 110, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("STATUS"), kAccent);
  for (const QRect& led : {kLedData, kLedCom, kLedBaud}) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(8, 8, 10));
    p.drawEllipse(QRectF(led).adjusted(-2, -2, 2, 2));
    p.restore();
  }
  p.setFont(SkinFont(10, true));
  const struct {
    QRect led;
    const char* caption;
  } captions[] = {{kLedData, "DATA"}, {kLedCom, "COM PORT"}, {kLedBaud, "BAUD RATE"}};
  for (const auto& c : captions)
    Engraved(p, QRectF(c.led.right() + 8, c.led.top(), 90, c.led.height()),
             Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(c.caption), kEngraving);
  const QColor yellow(255, 214, 40);
  ValueBox(p, kComName, yellow, QString(), 0);
  ValueBox(p, kBaudRate, yellow, QString(), 0);

  // Position and time, yellow text on dark boxes.
  p.setFont(SkinFont(11, true));
  Engraved(p, QRectF(598, 336, 120, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("POSITION"), kAccent);
  const QColor dark(8, 10, 14);
  ValueBox(p, kLongitude, dark, QStringLiteral("LON"), 592);
  ValueBox(p, kLatitude, dark, QStringLiteral("LAT"), 592);
  ValueBox(p, kDateText, dark, QStringLiteral("DATE"), 592);
  // The TIME box is widened by 1 pixel on the left and 2 on the right before ValueBox grows it.
  // All four captions share the left edge 592.
  ValueBox(p, kTimeText.adjusted(-1, 0, 2, 0), dark, QStringLiteral("TIME"), 592);

  // Seats of the clock key and the two reset keys, with their captions.
  Well(p, kCorrectTimeBtn.adjusted(-2, -2, 2, 2), QColor(20, 22, 26));
  p.setFont(SkinFont(8, true));
  // The 48-pixel caption starts 14 pixels left of the key, which centres it under a key about 20
  // pixels wide.
  Engraved(p, QRectF(kCorrectTimeBtn.left() - 14, kCorrectTimeBtn.bottom() + 3, 48, 10), Qt::AlignCenter,
           QStringLiteral("SET CLOCK"), kEngraving);
  p.setFont(SkinFont(10, true));
  Engraved(p, QRectF(kResetBtn.right() + 8, kResetBtn.top(), 100, kResetBtn.height()),
           Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("HW RESET"), kEngraving);
  Engraved(p, QRectF(kSetToDefaultBtn.right() + 8, kSetToDefaultBtn.top(), 220, kSetToDefaultBtn.height()),
           Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("DEFAULT SETTING RESTORE"), kEngraving);
  for (const QRect& key : {kResetBtn, kSetToDefaultBtn}) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 170));
    // Each shadow is grown more at the bottom (3) than at the top (1), so it falls below the key.
    p.drawEllipse(QRectF(key).adjusted(-2, -1, 2, 3));
    p.restore();
  }

  // The logo.
  Emblem(p, QPointF(640, 568), 9);
  p.setFont(SkinFont(16, true, true));
  Engraved(p, QRectF(662, 554, 130, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Trelvisor"),
           QColor(220, 226, 236));
  p.setFont(SkinFont(8));
  Engraved(p, QRectF(663, 572, 130, 12), Qt::AlignLeft | Qt::AlignVCenter,
           QStringLiteral("GPS receiver monitor"), kEngraving);
}

}  // namespace

QImage DrawSkinFace() {
  QImage image(800, 600, QImage::Format_RGB32);
  QPainter p(&image);
  // The painters run in layer order: the chassis first as the background, and each later panel
  // over it. The title strip and lower panel both rely on being drawn over the chassis.
  Chassis(p);
  TitleStrip(p);
  TrackingView(p);
  DevelopmentView(p);
  SignalView(p);
  LowerPanel(p);
  return image;
}

}  // namespace skin_art
