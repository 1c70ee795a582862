/*
 * Checks a label's text against the width QLabel leaves for it. LabelTextRoom takes the margins
 * and the indent off the contents rectangle. ShowsWholeOrShortenedWithTip fails when the text's
 * advance exceeds that room, or when a shortened text lacks the whole text as its tooltip.
 */
#include "common/qt/TextFit.h"

#include <QFontInfo>
#include <QFontMetrics>

namespace testutil {

int LabelTextRoom(const QLabel& label) {
  int room = label.contentsRect().width() - 2 * label.margin();
  int indent = label.indent();
  // QLabel's own default: a framed label indents its text by half an 'x'.
  if (indent < 0 && label.frameWidth() > 0) indent = QFontMetrics(label.font()).horizontalAdvance(QLatin1Char('x')) / 2;
  // The indent narrows the room only for text aligned to a side; with horizontal centring alone
  // nothing is taken off.
  if (indent > 0 && (label.alignment() & (Qt::AlignLeft | Qt::AlignRight))) room -= indent;
  return room;
}

::testing::AssertionResult ShowsWholeOrShortenedWithTip(const QLabel& label, const QString& whole) {
  const QString shown = label.text();
  const int width = QFontMetrics(label.font()).horizontalAdvance(shown);
  const int room = LabelTextRoom(label);
  const std::string name = label.objectName().toStdString();
  if (width > room) {
    return ::testing::AssertionFailure() << name << ": \"" << shown.toStdString() << "\" takes " << width
                                         << " px in " << QFontInfo(label.font()).pixelSize()
                                         << " px type, the box has room for " << room;
  }
  // The whole text passes with any tooltip; a shortened text is checked only for its tooltip, not
  // for being a form of the whole.
  if (shown != whole && label.toolTip() != whole) {
    return ::testing::AssertionFailure() << name << ": shows \"" << shown.toStdString() << "\" for \""
                                         << whole.toStdString() << "\", tooltip \""
                                         << label.toolTip().toStdString() << "\"";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace testutil
