#include "controls/TextFit.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>

#include "common/qt/TextFits.h"

namespace {

QFont Bold16() {
  QFont font("DejaVu Sans");
  font.setPixelSize(16);
  font.setBold(true);
  return font;
}

// A port label's box: 36 x 22 in bold 16 px, made for a one- or two-digit COM number.
TEST(TextFit, ALabelTakesTheLargestTypeThatFitsThenElidesTheMiddle) {
  const struct {
    const char* text;
    bool smaller;  // set in a smaller type than the design's
    bool elided;
  } cases[] = {
      {"1", false, false},      {"12", false, false},   {"ttyS0", true, false},
      {"ttyUSB0", true, false}, {"ttyACM0", true, false}, {"rfcomm0", true, false},
      {"usb-Prolific_Technology_Inc._USB-Serial_Controller_D-if00-port0", true, true},
  };
  QLabel label;
  label.setGeometry(0, 0, 36, 22);
  label.setFont(Bold16());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SetFittedText(&label, c.text);
    EXPECT_TRUE(testutil::LabelShows(label, c.text));
    EXPECT_EQ(label.font().pixelSize() < 16, c.smaller);
    EXPECT_TRUE(label.font().bold());
    EXPECT_GE(label.font().pixelSize(), kSmallestFittedPixelSize);
    EXPECT_EQ(label.text() != c.text, c.elided);
    // A text shown smaller or cut can be read whole in the tooltip; a text shown as designed needs none.
    EXPECT_EQ(label.toolTip(), c.smaller ? QString(c.text) : QString());
  }
  // Each fitting starts again from the design: a short text after a long one is full size again.
  SetFittedText(&label, "7");
  EXPECT_EQ(label.font(), Bold16());
  EXPECT_EQ(label.text(), "7");
}

TEST(TextFit, TheLargestTypeIsChosen) {
  // ttyUSB0 fits 36 pixels in some size below 16; one pixel more would not fit.
  const QFont fitted = FontToFit(Bold16(), {"ttyUSB0"}, 36);
  QFont larger = fitted;
  larger.setPixelSize(fitted.pixelSize() + 1);
  EXPECT_LE(TextWidth(fitted, "ttyUSB0"), 36);
  EXPECT_GT(TextWidth(larger, "ttyUSB0"), 36);
  // Several texts share the size at which the widest fits.
  EXPECT_EQ(FontToFit(Bold16(), {"ttyS0", "ttyUSB0"}, 36), fitted);
}

TEST(TextFit, LineHeightPicksATypeWhoseLinesFitTheRow) {
  QFont font("DejaVu Sans");
  font.setPixelSize(11);
  for (int row : {12, 13, 25}) {
    SCOPED_TRACE(row);
    const QFont fitted = FontForLineHeight(font, row);
    EXPECT_LE(QFontMetrics(fitted).height(), row);
    EXPECT_LE(fitted.pixelSize(), 11);
    if (fitted.pixelSize() < 11) {
      QFont larger = fitted;
      larger.setPixelSize(fitted.pixelSize() + 1);
      EXPECT_GT(QFontMetrics(larger).height(), row);
    }
  }
}

}  // namespace
