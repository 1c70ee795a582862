/*
 * Checks that a shown text fits a given width and is either the whole text, or its head and tail
 * around an ellipsis with the whole text in the tooltip. LabelShows feeds it a label's font, text,
 * contents width and tooltip.
 */
#include "common/qt/TextFits.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace testutil {

::testing::AssertionResult TextFits(const QFont& font, const QString& shown, int width, const QString& whole,
                                    const QString& toolTip) {
  const QFontMetrics metrics(font);
  const QRect ink = metrics.boundingRect(shown);
  // The width is the larger of the advance and the ink's right edge, widened by any ink left of
  // the origin: an advance of 50 with ink from -2 to 51 counts max(50, 52) + 2 = 54.
  const int drawn = std::max(metrics.horizontalAdvance(shown), ink.right() + 1) - std::min(0, ink.left());
  const auto describe = [&] {
    return "\"" + shown.toStdString() + "\" in " + QFontInfo(font).family().toStdString() + " " +
           std::to_string(QFontInfo(font).pixelSize()) + " px is " + std::to_string(drawn) + " px wide, the box " +
           std::to_string(width) + " px";
  };
  if (drawn > width) return ::testing::AssertionFailure() << describe();
  if (shown == whole) return ::testing::AssertionSuccess() << describe();
  const qsizetype ellipsis = shown.indexOf(QChar(0x2026));
  if (ellipsis < 0) {
    return ::testing::AssertionFailure() << describe() << ", and it is not \"" << whole.toStdString() << "\"";
  }
  const QString head = shown.left(ellipsis);
  const QString tail = shown.mid(ellipsis + 1);
  // The two ends must together be shorter than the whole, so an ellipsis that hides nothing fails;
  // only the first ellipsis splits the text.
  if (!whole.startsWith(head) || !whole.endsWith(tail) || head.size() + tail.size() >= whole.size()) {
    return ::testing::AssertionFailure() << describe() << ", not the ends of \"" << whole.toStdString() << "\"";
  }
  if (toolTip != whole) {
    return ::testing::AssertionFailure() << describe() << ", elided, and the tooltip \"" << toolTip.toStdString()
                                         << "\" is not the whole text";
  }
  return ::testing::AssertionSuccess() << describe() << ", elided, whole in the tooltip";
}

::testing::AssertionResult LabelShows(const QLabel& label, const QString& whole) {
  return TextFits(label.font(), label.text(), label.contentsRect().width(), whole, label.toolTip());
}

}  // namespace testutil
