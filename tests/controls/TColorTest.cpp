/*
 * Checks that TColorToQColor reads a TColor as $00BBGGRR: red is the low byte, and the top byte is
 * dropped.
 */
#include "platform/qt/TColor.h"

#include <QColor>
#include <gtest/gtest.h>

TEST(TColor, RedIsTheLowByte) {
  EXPECT_EQ(TColorToQColor(0x8080FF), QColor(255, 128, 128));
  EXPECT_EQ(TColorToQColor(clTeal), QColor(0, 128, 128));
  EXPECT_EQ(TColorToQColor(RGBToTColor(128, 0, 255)), QColor(128, 0, 255));
  EXPECT_EQ(TColorToQColor(0x12345678), QColor(0x78, 0x56, 0x34));  // top byte ignored
}
