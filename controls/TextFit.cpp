#include "controls/TextFit.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMargins>
#include <QVariant>

#include <algorithm>

namespace {

// Where a label keeps the font and the margins it was designed with, once its text has been fitted.
constexpr const char* kDesignFontProperty = "textFitDesignFont";
constexpr const char* kDesignMarginsProperty = "textFitDesignMargins";

int PixelSizeOf(const QFont& font) { return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize(); }

QFont AtPixelSize(QFont font, int pixels) {
  font.setPixelSize(pixels);
  return font;
}

bool AllFit(const QFont& font, const QStringList& texts, int width) {
  return std::all_of(texts.begin(), texts.end(), [&](const QString& text) { return TextWidth(font, text) <= width; });
}

}  // namespace

int TextWidth(const QFont& font, const QString& text) {
  const QFontMetrics metrics(font);
  // The advance is where the next text would start; an italic or a wide letter can reach beyond it
  // on either side, and those pixels must be inside the box too.
  const QRect ink = metrics.boundingRect(text);
  return std::max(metrics.horizontalAdvance(text), ink.right() + 1) - std::min(0, ink.left());
}

QFont FontToFit(const QFont& font, const QStringList& texts, int width, int smallest) {
  if (AllFit(font, texts, width)) return font;
  for (int pixels = PixelSizeOf(font) - 1; pixels > smallest; --pixels) {
    QFont smaller = AtPixelSize(font, pixels);
    if (AllFit(smaller, texts, width)) return smaller;
  }
  return AtPixelSize(font, std::min(smallest, PixelSizeOf(font)));
}

QFont FontForLineHeight(const QFont& font, int height, int smallest) {
  for (int pixels = PixelSizeOf(font); pixels > smallest; --pixels) {
    QFont candidate = AtPixelSize(font, pixels);
    if (QFontMetrics(candidate).height() <= height) return candidate;
  }
  return AtPixelSize(font, std::min(smallest, PixelSizeOf(font)));
}

TFittedText FitText(const QFont& font, const QString& text, int width, int smallest) {
  TFittedText fitted{FontToFit(font, {text}, width, smallest), text, false};
  if (TextWidth(fitted.Font, text) <= width) return fitted;
  const QFontMetrics metrics(fitted.Font);
  fitted.Text = metrics.elidedText(text, Qt::ElideMiddle, width);
  // elidedText measures advances only; take off letters while the ink would still cross the edge.
  for (int w = width - 1; w > 0 && TextWidth(fitted.Font, fitted.Text) > width; --w) {
    fitted.Text = metrics.elidedText(text, Qt::ElideMiddle, w);
  }
  fitted.Elided = true;
  return fitted;
}

void SetFittedText(QLabel* label, const QString& text) {
  if (!label->property(kDesignFontProperty).isValid()) {
    label->setProperty(kDesignFontProperty, label->font());
    label->setProperty(kDesignMarginsProperty, QVariant::fromValue(label->contentsMargins()));
  }
  const QFont designFont = label->property(kDesignFontProperty).value<QFont>();
  const QMargins designMargins = label->property(kDesignMarginsProperty).value<QMargins>();
  const TFittedText fitted = FitText(designFont, text, label->width() - designMargins.left() - designMargins.right());
  // A smaller type keeps the middle of its line where the design's line had it.
  const int drop = (QFontMetrics(designFont).height() - QFontMetrics(fitted.Font).height()) / 2;
  label->setContentsMargins(designMargins + QMargins(0, drop, 0, 0));
  label->setFont(fitted.Font);
  label->setText(fitted.Text);
  label->setToolTip(fitted.Font == designFont && !fitted.Elided ? QString() : text);
}
