#include "controls/UVMeter.h"
#include "controls/UVMeterGeometry.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

// An on picture whose every row has its own colour, so a rendered row tells which picture row
// was copied there.
QImage RowCoded(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixelColor(x, y, QColor(y, 255 - y, 128));
  return image;
}

TEST(MeterSlice, VerticalAndHorizontalSlices) {
  const struct {
    int position;
    TMeterRect source, dest;
  } vertical[] = {
      {30, {0, 37, 24, 74}, {0, 37, 24, 74}},
      {42, {0, 23, 24, 74}, {0, 23, 24, 74}},  // 74 - 3108 div 60
      {60, {0, 0, 24, 74}, {0, 0, 24, 74}},
      {1, {0, 73, 24, 74}, {0, 73, 24, 74}},
      {0, {0, 74, 24, 74}, {0, 74, 24, 74}},
  };
  for (const auto& c : vertical) {
    SCOPED_TRACE(c.position);
    const TMeterSlice s = MeterSlice(c.position, 0, 60, uoVertical, 24, 74, 24, 74);
    EXPECT_EQ(s.Source, c.source);
    EXPECT_EQ(s.Dest, c.dest);
  }
  EXPECT_TRUE(MeterSlice(0, 0, 60, uoVertical, 24, 74, 24, 74).Dest.Empty());

  const TMeterSlice h = MeterSlice(30, 0, 60, uoHorizontal, 100, 10, 100, 10);
  EXPECT_EQ(h.Source, (TMeterRect{0, 0, 50, 10}));
  EXPECT_EQ(h.Dest, (TMeterRect{0, 0, 50, 10}));
}

TEST(MeterSlice, PositionOutsideTheRangeStaysOnTheBar) {
  // A position stored before Min or Max moved: the bar is full or empty, never beyond.
  EXPECT_EQ(MeterSlice(100, 0, 60, uoVertical, 24, 74, 24, 74).Dest, (TMeterRect{0, 0, 24, 74}));
  EXPECT_EQ(MeterSlice(100, 0, 60, uoVertical, 24, 74, 24, 74).Source, (TMeterRect{0, 0, 24, 74}));
  EXPECT_TRUE(MeterSlice(5, 10, 60, uoVertical, 24, 74, 24, 74).Dest.Empty());
  EXPECT_EQ(MeterSlice(-5, 0, 60, uoHorizontal, 100, 10, 100, 10).Dest, (TMeterRect{0, 0, 0, 10}));
}

TEST(UVMeter, CutLightsTheMatchingRowsOfTheOnPicture) {
  TUVMeter bar;
  bar.resize(24, 74);
  bar.SetMax(60);
  bar.SetDrawType(dtCut);
  const QImage on = RowCoded(24, 74);
  bar.SetOnImage(on);
  bar.SetPosition(30);
  const QImage shown = bar.grab().toImage();
  for (int y = 0; y < 74; ++y) {
    const QColor expected = y >= 37 ? on.pixelColor(12, y) : QColor(Qt::black);
    ASSERT_EQ(shown.pixelColor(12, y), expected) << "row " << y;
    ASSERT_EQ(shown.pixelColor(0, y), shown.pixelColor(23, y)) << "row " << y;
  }
}

TEST(UVMeter, StretchSqueezesTheWholePictureIntoTheLitPart) {
  TUVMeter bar;
  bar.resize(24, 74);
  bar.SetMax(60);
  const QImage on = RowCoded(24, 74);
  bar.SetOnImage(on);
  bar.SetPosition(30);
  const QImage shown = bar.Render();
  EXPECT_EQ(shown.pixelColor(5, 36), QColor(Qt::black));
  EXPECT_EQ(shown.pixelColor(5, 37), on.pixelColor(5, 0));   // the picture's top row
  EXPECT_GE(shown.pixelColor(5, 73).red(), 72);              // and its bottom rows
}

TEST(UVMeter, OffPictureFillsTheUnlitPart) {
  TUVMeter bar;
  bar.resize(24, 74);
  QImage off(12, 37, QImage::Format_RGB32);  // stretched over the control
  off.fill(QColor(30, 30, 60));
  bar.SetOffImage(off);
  bar.SetPosition(50);  // no on picture: nothing lights
  EXPECT_EQ(bar.Render().pixelColor(20, 70), QColor(30, 30, 60));
}

TEST(UVMeter, PositionAndRangeSetters) {
  TUVMeter bar;
  bar.SetMax(60);
  bar.SetPosition(1000);
  EXPECT_EQ(bar.Position(), 60);
  bar.SetPosition(-5);
  EXPECT_EQ(bar.Position(), 0);
  bar.SetMax(0);  // equal to Min: ignored
  EXPECT_EQ(bar.Max(), 60);
  bar.SetMin(60);  // equal to Max: ignored
  EXPECT_EQ(bar.Min(), 0);
  bar.SetMin(10);
  EXPECT_EQ(bar.Min(), 10);
  EXPECT_EQ(bar.Position(), 0);  // a range change does not move the stored value
}

TEST(UVMeter, NarrowedRangeDrawsAFullBarNotBeyondIt) {
  TUVMeter bar;
  bar.resize(24, 74);
  bar.SetMax(60);
  bar.SetDrawType(dtCut);
  const QImage on = RowCoded(24, 74);
  bar.SetOnImage(on);
  bar.SetPosition(60);
  bar.SetMax(30);  // Position 60 is now above Max
  const QImage shown = bar.Render();
  EXPECT_EQ(shown.pixelColor(5, 0), on.pixelColor(5, 0));
  EXPECT_EQ(shown.pixelColor(5, 73), on.pixelColor(5, 73));
}

// The work picture is drawn again only after a change: every change still shows (the bar matches a
// new bar given the same settings at once), and a bar asked again unchanged is not drawn again.
TEST(UVMeter, EveryChangeIsDrawnAndAnUnchangedBarIsNotDrawnAgain) {
  QImage off(24, 74, QImage::Format_RGB32);
  off.fill(QColor(30, 30, 60));
  const QImage on = RowCoded(24, 74);
  QImage otherOn = on.mirrored(true, false);
  const std::vector<std::pair<const char*, std::function<void(TUVMeter&)>>> steps = {
      {"size", [](TUVMeter& b) { b.resize(24, 74); }},
      {"max", [](TUVMeter& b) { b.SetMax(60); }},
      {"on picture", [&](TUVMeter& b) { b.SetOnImage(on); }},
      {"position", [](TUVMeter& b) { b.SetPosition(30); }},
      {"draw type", [](TUVMeter& b) { b.SetDrawType(dtCut); }},
      {"position again", [](TUVMeter& b) { b.SetPosition(31); }},
      {"off picture", [&](TUVMeter& b) { b.SetOffImage(off); }},
      {"min", [](TUVMeter& b) { b.SetMin(20); }},
      {"other on picture", [&](TUVMeter& b) { b.SetOnImage(otherOn); }},
      {"orientation", [](TUVMeter& b) { b.SetOrientation(uoHorizontal); }},
      {"new size", [](TUVMeter& b) { b.resize(30, 70); }},
  };
  TUVMeter bar;
  for (size_t i = 0; i < steps.size(); ++i) {
    steps[i].second(bar);
    TUVMeter fresh;
    for (size_t k = 0; k <= i; ++k) steps[k].second(fresh);
    const QImage shown = bar.Render();
    EXPECT_EQ(shown, fresh.Render()) << "after " << steps[i].first;
    EXPECT_EQ(bar.Render().constBits(), shown.constBits()) << "drawn again unchanged, after " << steps[i].first;
  }
}

}  // namespace
