#include "desktop/Skin.h"
#include "desktop/SkyProjection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Picture {
  std::string name;
  const QImage* image;
  QSize size;
};

std::vector<Picture> AllPictures(const TSkin& s) {
  std::vector<Picture> all = {
      {"Face", &s.Face, {800, 600}},
      {"SpeedDial", &s.SpeedDial, {164, 164}},
      {"CompassDial", &s.CompassDial, {164, 165}},
      {"PauseGlyph", &s.PauseGlyph, {9, 10}},
  };
  const struct {
    const char* name;
    const TButtonPictures* b;
    QSize size;
  } buttons[] = {{"CloseBtn", &s.CloseBtn, {22, 24}},        {"MinBtn", &s.MinBtn, {22, 24}},
                 {"HelpBtn", &s.HelpBtn, {86, 24}},          {"ToolBtn", &s.ToolBtn, {86, 24}},
                 {"ExitBtn", &s.ExitBtn, {86, 24}},          {"ConnectBtn", &s.ConnectBtn, {86, 24}},
                 {"ResetBtn", &s.ResetBtn, {28, 28}},        {"SetToDefaultBtn", &s.SetToDefaultBtn, {28, 28}},
                 {"CorrectTimeBtn", &s.CorrectTimeBtn, {20, 19}}};
  for (const auto& b : buttons) {
    all.push_back({std::string(b.name) + "-normal", &b.b->Normal, b.size});
    all.push_back({std::string(b.name) + "-hover", &b.b->Hover, b.size});
    all.push_back({std::string(b.name) + "-down", &b.b->Down, b.size});
  }
  const struct {
    const char* name;
    const TLedPictures* l;
    QSize size;
  } leds[] = {{"LED_Data", &s.LED_Data, {20, 20}},
              {"LED_Com", &s.LED_Com, {20, 20}},
              {"LED_BaudRate", &s.LED_BaudRate, {20, 20}},
              {"ValidateLED", &s.ValidateLED, {13, 26}}};
  for (const auto& l : leds) {
    all.push_back({std::string(l.name) + "-out", &l.l->Out, l.size});
    all.push_back({std::string(l.name) + "-lit", &l.l->Lit, l.size});
  }
  for (size_t i = 0; i < s.ImageList2.size(); ++i)
    all.push_back({"ImageList2-" + std::to_string(i), &s.ImageList2[i], {13, 26}});
  for (size_t i = 0; i < s.ImageList3.size(); ++i)
    all.push_back({"ImageList3-" + std::to_string(i), &s.ImageList3[i], {24, 74}});
  for (size_t i = 0; i < s.STImageList.size(); ++i)
    all.push_back({"STImageList-" + std::to_string(i), &s.STImageList[i], {40, 24}});
  return all;
}

TEST(Skin, EveryPictureAtItsSize) {
  const TSkin& skin = Skin();
  EXPECT_EQ(&skin, &Skin());  // drawn once
  // A picture sizes its control, so each must have the size of the place the skin keeps for it.
  // (scripts/skin-preview.sh writes them out for a look.)
  for (const Picture& p : AllPictures(skin)) {
    SCOPED_TRACE(p.name);
    ASSERT_FALSE(p.image->isNull());
    EXPECT_EQ(p.image->size(), p.size);
  }
}

// The mean lightness of a picture's opaque pixels.
double Lightness(const QImage& picture) {
  const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
  double sum = 0;
  int count = 0;
  for (int y = 0; y < argb.height(); ++y) {
    for (int x = 0; x < argb.width(); ++x) {
      const QColor c = argb.pixelColor(x, y);
      if (c.alpha() < 128) continue;
      sum += c.lightness();
      ++count;
    }
  }
  return count ? sum / count : 0;
}

TEST(Skin, StatePicturesDifferAndLitLedsAreBrighter) {
  const TSkin& s = Skin();
  for (const TButtonPictures* b : {&s.CloseBtn, &s.MinBtn, &s.HelpBtn, &s.ToolBtn, &s.ExitBtn,
                                   &s.ConnectBtn, &s.ResetBtn, &s.SetToDefaultBtn, &s.CorrectTimeBtn}) {
    EXPECT_NE(b->Normal, b->Hover);
    EXPECT_NE(b->Hover, b->Down);
    EXPECT_NE(b->Normal, b->Down);
  }
  // A lit LED is told from an out one at a glance: it is brighter. (The fix LED's lit picture is
  // replaced from ImageList2 by the position messages, below.)
  for (const TLedPictures* l : {&s.LED_Data, &s.LED_Com, &s.LED_BaudRate})
    EXPECT_GT(Lightness(l->Lit), Lightness(l->Out) + 20);
  EXPECT_NE(s.ValidateLED.Out, s.ValidateLED.Lit);
}

TEST(Skin, ImageListsInStateOrder) {
  const TSkin& s = Skin();
  // Fix LED: dark, red, yellow, green; compare the lens centre's dominant colour.
  auto centre = [](const QImage& i) { return i.pixelColor(i.width() / 2, i.height() / 2); };
  const QColor dark = centre(s.ImageList2[0]), red = centre(s.ImageList2[1]),
               yellow = centre(s.ImageList2[2]), green = centre(s.ImageList2[3]);
  EXPECT_LT(dark.value(), 140);
  EXPECT_GT(red.red(), 2 * red.green());
  EXPECT_GT(yellow.red(), 150);
  EXPECT_GT(yellow.green(), 150);
  EXPECT_GT(green.green(), 2 * green.red());

  // Bars and icons: weak red, tracked violet, used green.
  const QColor bars[3] = {s.ImageList3[0].pixelColor(12, 70), s.ImageList3[1].pixelColor(12, 70),
                          s.ImageList3[2].pixelColor(12, 70)};
  EXPECT_GT(bars[0].red(), bars[0].blue() + 80);
  EXPECT_GT(bars[1].blue(), bars[1].green() + 80);
  EXPECT_GT(bars[2].green(), bars[2].red() + 80);
  for (const QImage& icon : s.STImageList) {
    EXPECT_EQ(icon.pixelColor(0, 0), QColor(Qt::black));    // transparent colour around it
    EXPECT_EQ(icon.pixelColor(39, 0), QColor(Qt::black));
    EXPECT_NE(icon.pixelColor(20, 16), QColor(Qt::black));  // the body under the ID
  }
}

TEST(Skin, FaceFollowsTheWindowGeometry) {
  const QImage& face = Skin().Face;
  // Black wells under the list and the value texts of each channel.
  EXPECT_EQ(face.pixelColor(500, 100), QColor(Qt::black));
  EXPECT_EQ(face.pixelColor(422 + 11, 180), QColor(Qt::black));
  EXPECT_EQ(face.pixelColor(749 + 11, 276), QColor(Qt::black));
  // The horizon ring lies where the sky plot puts satellites on the horizon: brighter than the
  // sky just inside it.
  for (int az : {0, 60, 120, 180}) {
    const TSkyPoint on = SkyPlotPosition(0, az);
    const TSkyPoint inside = SkyPlotPosition(20, az);
    EXPECT_GT(face.pixelColor(on.X, on.Y).lightness(), face.pixelColor(inside.X, inside.Y).lightness() + 30)
        << "azimuth " << az;
  }
}

}  // namespace
