#pragma once
// Whether a label's text can be read: it shows its whole text within its box, measured in the font
// that draws it, or a shortened form of it (elided, or a path's last part) that fits, with the
// whole text as its tooltip.
//
//   EXPECT_TRUE(testutil::ShowsWholeOrShortenedWithTip(*label, "/dev/ttyUSB0"));
#include <QLabel>
#include <QString>
#include <gtest/gtest.h>

namespace testutil {

// The width a label's text may take: its contents less margins and the indent QLabel adds.
int LabelTextRoom(const QLabel& label);

::testing::AssertionResult ShowsWholeOrShortenedWithTip(const QLabel& label, const QString& whole);

}  // namespace testutil
