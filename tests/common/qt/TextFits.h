#pragma once
// Checks that a text drawn in a box of fixed size can be read: it fits the box's width in the font
// that draws it (its advance and its ink, measured with QFontMetrics), and it is either the whole
// text, or the whole text's two ends around an ellipsis with the whole text in the tooltip.
#include <gtest/gtest.h>

#include <QFont>
#include <QString>

class QLabel;

namespace testutil {

::testing::AssertionResult TextFits(const QFont& font, const QString& shown, int width, const QString& whole,
                                    const QString& toolTip);

// A label's text against its contents' width.
::testing::AssertionResult LabelShows(const QLabel& label, const QString& whole);

}  // namespace testutil
