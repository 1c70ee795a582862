#include "controls/NeedleGeometry.h"
#include "controls/RoundNeedle.h"

#include <gtest/gtest.h>

namespace {

struct NeedleCase {
  int degree, width, height;
  TNeedlePoint base1, base2, tip;
};

// With a 60-pixel needle. -60 shows the dial's pi (3.1415926: base 1 x would be 84 with the exact
// value) and its halves-to-even rounding (base 2 x would be 81 rounding halves up).
const NeedleCase kNeedles[] = {
    {-60, 164, 164, {83, 79}, {80, 85}, {30, 52}},
    {90, 164, 164, {82, 85}, {82, 79}, {142, 82}},
    {-105, 164, 164, {81, 79}, {83, 85}, {24, 98}},
    {0, 164, 164, {85, 82}, {79, 82}, {82, 22}},
    {180, 164, 165, {79, 82}, {85, 82}, {82, 142}},  // the compass dial: cy = 165 div 2 = 82
};

TEST(NeedleGeometry, PointsOfTheNeedle) {
  for (const NeedleCase& c : kNeedles) {
    SCOPED_TRACE(c.degree);
    const TNeedleGeometry g = NeedleGeometry(c.degree, 60, c.width, c.height);
    EXPECT_EQ(g.Center, (TNeedlePoint{82, 82}));
    EXPECT_EQ(g.Base1, c.base1);
    EXPECT_EQ(g.Base2, c.base2);
    EXPECT_EQ(g.Tip, c.tip);
    EXPECT_EQ(g.HubLeft, 75);
    EXPECT_EQ(g.HubBottom, 89);
  }
}

TEST(RoundNeedle, DegreeOnlyWithinTheRange) {
  TRoundNeedle needle;
  needle.SetDegree(5);  // fresh: 160..20 accepts nothing
  EXPECT_EQ(needle.Degree(), 0);
  needle.SetStartDegree(20);  // not below the end
  EXPECT_EQ(needle.StartDegree(), 160);
  needle.SetStartDegree(-105);
  needle.SetEndDegree(-106);  // not above the start
  EXPECT_EQ(needle.EndDegree(), 20);

  const struct {
    int value, expected;
  } steps[] = {{20, 20}, {21, 20}, {-105, -105}, {-106, -105}, {7, 7}};
  for (const auto& s : steps) {
    needle.SetDegree(s.value);
    EXPECT_EQ(needle.Degree(), s.expected) << "after " << s.value;
  }
  // Narrowing the range leaves the needle where it is.
  needle.SetEndDegree(0);
  EXPECT_EQ(needle.Degree(), 7);
}

TEST(RoundNeedle, DrawsFaceNeedleAndHub) {
  TRoundNeedle needle;
  needle.SetStartDegree(-105);
  needle.SetDegree(-60);
  needle.SetBorderColor(0x8080FF);
  QImage face(82, 82, QImage::Format_RGB32);  // stretched to the dial
  face.fill(QColor(10, 40, 10));
  needle.SetBackground(face);
  EXPECT_EQ(needle.size(), QSize(82, 82));

  needle.resize(164, 164);
  const QImage dial = needle.Render();
  EXPECT_EQ(dial.pixelColor(2, 2), QColor(10, 40, 10));
  EXPECT_EQ(dial.pixelColor(160, 160), QColor(10, 40, 10));
  EXPECT_EQ(dial.pixelColor(82, 82), Qt::white);  // the hub
  // On the needle's axis, a third of the way to its tip at (30, 52): the needle's fill.
  EXPECT_EQ(dial.pixelColor(65, 72), Qt::white);
  // The outline near the tip is the border colour, a light red ($8080FF is red 255, green 128,
  // blue 128), not a blue.
  bool border = false;
  for (int x = 25; x < 40; ++x)
    for (int y = 45; y < 60; ++y) {
      const QColor c = dial.pixelColor(x, y);
      border |= c.red() > 200 && c.red() > c.blue() + 60;
    }
  EXPECT_TRUE(border);
  // Nothing on the other side of the hub.
  EXPECT_EQ(dial.pixelColor(120, 100), QColor(10, 40, 10));
}

TEST(RoundNeedle, EmptyBackgroundLeavesTheBackgroundColour) {
  TRoundNeedle needle;
  needle.resize(164, 165);
  needle.SetBkColor(0x00FFFF);  // yellow in $00BBGGRR
  EXPECT_EQ(needle.Render().pixelColor(3, 160), QColor(255, 255, 0));
}

}  // namespace
