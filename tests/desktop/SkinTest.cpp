#include "desktop/Skin.h"
#include "desktop/SkyProjection.h"

#include <QDir>
#include <QPainter>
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
  // Written beside the tests for a look at the artwork.
  const QString dir = QStringLiteral(TRELVISOR_BUILD_DIR "/skin");
  QDir().mkpath(dir);
  for (const Picture& p : AllPictures(skin)) {
    SCOPED_TRACE(p.name);
    ASSERT_FALSE(p.image->isNull());
    EXPECT_EQ(p.image->size(), p.size);
    EXPECT_TRUE(p.image->save(dir + "/" + QString::fromStdString(p.name) + ".png"));
  }

  // And the window as it looks in use: pictures at their controls' places, some bars lit and
  // satellites placed by the sky plot's projection.
  QImage preview = skin.Face.copy();
  QPainter p(&preview);
  const struct {
    const QImage* image;
    QPoint at;
  } placed[] = {{&skin.CloseBtn.Normal, {768, 8}},   {&skin.MinBtn.Hover, {745, 8}},
                {&skin.HelpBtn.Normal, {632, 8}},    {&skin.ToolBtn.Hover, {540, 8}},
                {&skin.ExitBtn.Normal, {447, 8}},    {&skin.ConnectBtn.Down, {353, 8}},
                {&skin.ResetBtn.Normal, {637, 512}}, {&skin.SetToDefaultBtn.Normal, {31, 552}},
                {&skin.CorrectTimeBtn.Normal, {749, 463}}, {&skin.LED_Data.Lit, {486, 358}},
                {&skin.LED_Com.Lit, {486, 409}},     {&skin.LED_BaudRate.Out, {486, 459}},
                {&skin.ImageList2[3], {258, 335}},   {&skin.SpeedDial, {58, 356}},
                {&skin.CompassDial, {286, 356}},     {&skin.PauseGlyph, {413, 44}}};
  for (const auto& c : placed) p.drawImage(c.at, *c.image);
  const int columns[12] = {422, 452, 481, 511, 541, 571, 600, 630, 660, 690, 719, 749};
  const int signal[12] = {44, 38, 12, 30, 47, 0, 22, 41, 0, 35, 18, 50};
  for (int i = 0; i < 12; ++i) {
    const int state = signal[i] >= 40 ? 2 : signal[i] >= 15 ? 1 : 0;
    const int lit = signal[i] * 74 / 60;
    p.drawImage(QRect(columns[i] - 1, 193 + 74 - lit, 24, lit), skin.ImageList3[state],
                QRect(0, 74 - lit, 24, lit));
  }
  const struct {
    int el, az, state;
  } sats[] = {{120, 40, 2}, {40, 100, 1}, {10, 170, 0}, {160, 200, 2}, {60, 230, 1}};
  for (const auto& sat : sats) {
    const TSkyPoint at = SkyPlotPosition(sat.el, sat.az);
    QImage icon = skin.STImageList[sat.state].convertToFormat(QImage::Format_ARGB32);
    icon.setAlphaChannel(icon.createMaskFromColor(qRgb(0, 0, 0), Qt::MaskOutColor).convertToFormat(
        QImage::Format_Grayscale8));
    p.drawImage(at.X - 20, at.Y - 12, icon);
  }
  p.end();
  EXPECT_TRUE(preview.save(dir + "/Preview.png"));

  // The small pictures three times enlarged on one sheet, on the panel's colour.
  QImage sheet(800, 1000, QImage::Format_RGB32);
  sheet.fill(QColor(34, 37, 43));
  QPainter s(&sheet);
  int x = 4, y = 4, rowHeight = 0;
  for (const Picture& pic : AllPictures(skin)) {
    if (pic.size.width() > 100) continue;
    const QSize big = pic.size * 3;
    if (x + big.width() > sheet.width()) {
      x = 4;
      y += rowHeight + 4;
      rowHeight = 0;
    }
    s.drawImage(QRect(QPoint(x, y), big), *pic.image);
    x += big.width() + 4;
    rowHeight = std::max(rowHeight, big.height());
  }
  s.end();
  EXPECT_TRUE(sheet.save(dir + "/Sheet.png"));
}

TEST(Skin, StatePicturesDiffer) {
  const TSkin& s = Skin();
  for (const TButtonPictures* b : {&s.CloseBtn, &s.MinBtn, &s.HelpBtn, &s.ToolBtn, &s.ExitBtn,
                                   &s.ConnectBtn, &s.ResetBtn, &s.SetToDefaultBtn, &s.CorrectTimeBtn}) {
    EXPECT_NE(b->Normal, b->Hover);
    EXPECT_NE(b->Hover, b->Down);
    EXPECT_NE(b->Normal, b->Down);
  }
  for (const TLedPictures* l : {&s.LED_Data, &s.LED_Com, &s.LED_BaudRate, &s.ValidateLED})
    EXPECT_NE(l->Out, l->Lit);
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
