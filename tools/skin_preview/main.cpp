// Writes the desktop skin's pictures into a folder for people to look at: each picture at its own
// size, as NAME.png, and Sheet.png, the small ones three times enlarged on the panel's colour.
//
//   skin_preview FOLDER
//
// (The window itself, as it looks with a receiver's data, is pictured by the desktop tests into
// screenshots/ of the build.)
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "desktop/Skin.h"

namespace {

// The entries point into s rather than copying its images, so they stay valid only while s does.
// Names follow the member names: single pictures, then each button as -normal, -hover and -down,
// then each LED as -out and -lit.
std::vector<std::pair<QString, const QImage*>> Pictures(const TSkin& s) {
  std::vector<std::pair<QString, const QImage*>> all = {
      {"Face", &s.Face}, {"SpeedDial", &s.SpeedDial}, {"CompassDial", &s.CompassDial}, {"PauseGlyph", &s.PauseGlyph}};
  const std::pair<const char*, const TButtonPictures*> buttons[] = {
      {"CloseBtn", &s.CloseBtn},   {"MinBtn", &s.MinBtn},     {"HelpBtn", &s.HelpBtn},
      {"ToolBtn", &s.ToolBtn},     {"ExitBtn", &s.ExitBtn},   {"ConnectBtn", &s.ConnectBtn},
      {"ResetBtn", &s.ResetBtn},   {"SetToDefaultBtn", &s.SetToDefaultBtn}, {"CorrectTimeBtn", &s.CorrectTimeBtn}};
  for (const auto& [name, b] : buttons) {
    all.push_back({QString(name) + "-normal", &b->Normal});
    all.push_back({QString(name) + "-hover", &b->Hover});
    all.push_back({QString(name) + "-down", &b->Down});
  }
  const std::pair<const char*, const TLedPictures*> leds[] = {
      {"LED_Data", &s.LED_Data}, {"LED_Com", &s.LED_Com}, {"LED_BaudRate", &s.LED_BaudRate}, {"ValidateLED", &s.ValidateLED}};
  for (const auto& [name, l] : leds) {
    all.push_back({QString(name) + "-out", &l->Out});
    all.push_back({QString(name) + "-lit", &l->Lit});
  }
  // Each list entry is numbered from 0, for example ImageList2-0 and ImageList2-1; an empty list
  // adds nothing.
  for (size_t i = 0; i < s.ImageList2.size(); ++i) all.push_back({QString("ImageList2-%1").arg(i), &s.ImageList2[i]});
  for (size_t i = 0; i < s.ImageList3.size(); ++i) all.push_back({QString("ImageList3-%1").arg(i), &s.ImageList3[i]});
  for (size_t i = 0; i < s.STImageList.size(); ++i) all.push_back({QString("STImageList-%1").arg(i), &s.STImageList[i]});
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  // A bad command line exits 2; a folder or file that cannot be written exits 1.
  if (argc != 2) {
    std::fprintf(stderr, "usage: skin_preview FOLDER\n");
    return 2;
  }
  // This must exist before Skin() is called below.
  QApplication app(argc, argv);  // the skin's fonts
  const QString dir = QString::fromLocal8Bit(argv[1]);
  // mkpath also succeeds when the folder already exists, so an old preview folder is written over.
  if (!QDir().mkpath(dir)) {
    std::fprintf(stderr, "skin_preview: cannot make the folder %s\n", argv[1]);
    return 1;
  }
  // Every picture is written before the sheet, and the first failed write stops the run, leaving
  // no Sheet.png.
  const auto pictures = Pictures(Skin());
  for (const auto& [name, image] : pictures) {
    if (!image->save(dir + "/" + name + ".png")) {
      std::fprintf(stderr, "skin_preview: cannot write %s/%s.png\n", argv[1], qPrintable(name));
      return 1;
    }
  }
  // The sheet has a fixed size, so whatever falls below 1000 pixels is cut off.
  QImage sheet(800, 1000, QImage::Format_RGB32);
  sheet.fill(QColor(34, 37, 43));
  QPainter p(&sheet);
  int x = 4, y = 4, rowHeight = 0;
  for (const auto& [name, image] : pictures) {
    // Only pictures at most 100 pixels wide go on the sheet; their height is not checked.
    if (image->width() > 100) continue;
    const QSize big = image->size() * 3;
    // With 40-pixel-wide pictures (120 enlarged), x grows by 124 each time. After six pictures x
    // is 748, and 748 + 120 > 800, so the seventh starts a new row.
    if (x + big.width() > sheet.width()) {
      x = 4;
      // The next row starts below the tallest picture of this row, plus a 4-pixel gap.
      y += rowHeight + 4;
      rowHeight = 0;
    }
    p.drawImage(QRect(QPoint(x, y), big), *image);
    x += big.width() + 4;
    rowHeight = std::max(rowHeight, big.height());
  }
  // Painting is ended so the sheet is complete before it is saved.
  p.end();
  if (!sheet.save(dir + "/Sheet.png")) {
    std::fprintf(stderr, "skin_preview: cannot write %s/Sheet.png\n", argv[1]);
    return 1;
  }
  // The count covers every file written, including the pictures left off the sheet.
  std::printf("%s: %zu pictures and Sheet.png\n", argv[1], pictures.size());
  return 0;
}
