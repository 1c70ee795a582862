#pragma once
// Fitting a text into a box whose size and place the window's layout fixes. DejaVu runs wider than
// the fonts the boxes were measured with, and a Linux port name is longer than the "COMn" number a
// box was made for, so a text can be wider than its box. The box keeps its size and place; the text
// gives way: first a smaller type, down to the smallest size that can still be read, then, at that
// size, the middle of the text is elided, and the whole text goes into the tooltip.
//
//   SetFittedText(ComName, "ttyUSB0");   // bold 16 px steps down to 7 px: shown whole
//   SetFittedText(ComName, "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");  // "usb…rt0", tooltip whole
#include <QFont>
#include <QString>
#include <QStringList>

class QLabel;

// The smallest type a fitted text is set in, in pixels.
inline constexpr int kSmallestFittedPixelSize = 7;

// The width a text takes when drawn in `font`, in pixels.
int TextWidth(const QFont& font, const QString& text);

// `font` when every text is at most `width` pixels wide in it; else the largest smaller pixel size
// of it, down to `smallest`, at which they all are; else `font` at `smallest`.
QFont FontToFit(const QFont& font, const QStringList& texts, int width, int smallest = kSmallestFittedPixelSize);

// The largest pixel size of `font`, down to `smallest`, whose line height is at most `height`.
QFont FontForLineHeight(const QFont& font, int height, int smallest = kSmallestFittedPixelSize);

struct TFittedText {
  QFont Font;    // the font to draw in
  QString Text;  // the text to draw: the whole text, or its ends around an ellipsis
  bool Elided = false;
};

// `text` as it fits `width` pixels: in FontToFit's font; elided in the middle when it does not fit
// even at `smallest`.
TFittedText FitText(const QFont& font, const QString& text, int width, int smallest = kSmallestFittedPixelSize);

// Shows `text` in `label`, fitted to the label's width. The font and the contents margins the label
// has at its first fitting are its design, and every fitting starts from them again, so a short text
// gets the full size back. A smaller type is moved down to stand where the middle of the design's
// line stood. While the text does not show whole in the design font (a smaller type, or elided),
// the tooltip holds the whole text; otherwise the label has no tooltip.
void SetFittedText(QLabel* label, const QString& text);
