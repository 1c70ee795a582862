#pragma once
// Drawing tools and layout of the skin's artwork, shared by the Skin*.cpp units. Not for the rest
// of the program: it uses the pictures through Skin.h.
#include "desktop/Skin.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>

namespace skin_art {

// Where the window puts its controls (left, top, width, height); the artwork is laid out around
// them.
inline constexpr QRect kConnectBtn{353, 8, 86, 24};
inline constexpr QRect kExitBtn{447, 8, 86, 24};
inline constexpr QRect kToolBtn{540, 8, 86, 24};
inline constexpr QRect kHelpBtn{632, 8, 86, 24};
inline constexpr QRect kMinBtn{745, 8, 22, 24};
inline constexpr QRect kCloseBtn{768, 8, 22, 24};
inline constexpr QRect kVersion{268, 11, 55, 22};
inline constexpr QRect kPauseBtn{409, 41, 17, 16};
inline constexpr QRect kDataView{407, 58, 377, 90};
inline constexpr QRect kSpeedDial{58, 356, 164, 164};
inline constexpr QRect kCompassDial{286, 356, 164, 165};
inline constexpr QRect kLedData{486, 358, 20, 20};
inline constexpr QRect kLedCom{486, 409, 20, 20};
inline constexpr QRect kLedBaud{486, 459, 20, 20};
inline constexpr QRect kComName{508, 429, 36, 22};
inline constexpr QRect kBaudRate{508, 481, 70, 22};
inline constexpr QRect kValidateLed{258, 335, 13, 26};
inline constexpr QRect kLongitude{636, 362, 71, 13};
inline constexpr QRect kLatitude{636, 398, 71, 13};
inline constexpr QRect kDateText{637, 433, 71, 13};
inline constexpr QRect kTimeText{638, 467, 68, 13};
inline constexpr QRect kCorrectTimeBtn{749, 463, 20, 19};
inline constexpr QRect kResetBtn{637, 512, 28, 28};
inline constexpr QRect kSetToDefaultBtn{31, 552, 28, 28};
inline constexpr int kColumnX[12] = {422, 452, 481, 511, 541, 571, 600, 630, 660, 690, 719, 749};
inline constexpr int kBarTop = 193, kBarWidth = 24, kBarHeight = 74;
inline constexpr int kIdTop = 271, kIdWidth = 22, kIdHeight = 11;
inline constexpr int kValueTop = 175;
inline constexpr int kTitleHeight = 37;

// The panel's colours.
inline const QColor kChassisTop{62, 66, 74};
inline const QColor kChassisBottom{34, 37, 43};
inline const QColor kPanelFace{26, 29, 35};
inline const QColor kEngraving{176, 184, 196};
inline const QColor kAccent{255, 176, 40};  // amber headings
inline const QColor kWell{0, 0, 0};

// The sans-serif face the pictures are lettered in, by pixel size.
QFont SkinFont(int pixelSize, bool bold = false, bool italic = false);

// A one-pixel 3D edge: light top-left and dark bottom-right (raised), or the other way (sunken).
void Bevel(QPainter& p, const QRect& r, bool sunken, int depth = 1);
// A vertical metal gradient.
void Metal(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom, double radius = 0);
// Text with a dark shadow one pixel below, as if engraved in the panel.
void Engraved(QPainter& p, const QRectF& r, int flags, const QString& text, const QColor& color);
// A panel: sunken face with a heading in its top-left corner and screws in the corners.
void Panel(QPainter& p, const QRect& r, const QString& heading);
// A black well with a sunken edge, for displays drawn over the skin.
void Well(QPainter& p, const QRect& inner, const QColor& fill = kWell);
void Screw(QPainter& p, QPointF centre);
// A round LED (lens with a highlight) or an upright pill LED in `hue`, lit or out.
void RoundLed(QPainter& p, const QRectF& r, const QColor& hue, bool lit);
void PillLed(QPainter& p, const QRectF& r, const QColor& hue, bool lit);
// A point `radius` from `centre`, `degrees` clockwise from 12 o'clock.
QPointF Polar(QPointF centre, double degrees, double radius);

QImage DrawSkinFace();
QImage DrawSpeedDial();
QImage DrawCompassDial();
void DrawButtons(TSkin& skin);
void DrawLeds(TSkin& skin);
void DrawImageLists(TSkin& skin);

}  // namespace skin_art
