// Pelmarine's boxes have fixed sizes, whatever the texts and font. Every text named here must show whole
// in the font that draws it, or elided in the middle with the whole text as its tooltip; a device
// path shows as its name below /dev, the path in the tooltip. The status bar and the About box are
// drawn into the build for people to look at.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "WindowFixture.h"
#include "common/Fixtures.h"
#include "common/qt/TextFits.h"
#include "handheld/FakeDeviceLink.h"
#include "handheld/core/DisplayCallbacks.h"
#include "handheld/core/ProtocolState.h"
#include "handheld/ui/AboutDialog.h"
#include "handheld/ui/HandheldStatusBar.h"
#include "handheld/ui/NavigationView.h"

using namespace handheld;
using testutil::WaitUntil;

namespace {

TEST(HandheldTextFit, StatusBarPartsShowWholeOrElidedWithTheWholeAsTip) {
  testutil::WindowFixture f;
  f.window->show();  // the parts take their widths when the bar is laid out
  HandheldStatusBar& bar = *f.window->StatusBar();
  const auto edges = bar.Edges();
  struct Case {
    int part;
    const char* text;
    const char* shows;    // the whole of what the part shows: the text, or a path's name below /dev
    const char* exactly;  // what it shows when that can be said exactly; "" when elided
  } cases[] = {
      {0, "Disconnect", "Disconnect", "Disconnect"},
      {0, "Connect...", "Connect...", "Connect..."},
      {0, "NMEA", "NMEA", "NMEA"},
      {0, "SiRF", "SiRF", "SiRF"},
      {1, "COM1:", "COM1:", "COM1:"},
      {1, "/dev/ttyUSB0", "ttyUSB0", "ttyUSB0"},
      {1, "/dev/ttyACM0", "ttyACM0", "ttyACM0"},
      {1, "/dev/pts/3", "pts/3", "pts/3"},
      {1, "ttyUSB12", "ttyUSB12", ""},
      {1, "/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0",
       "usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0", ""},
      {2, "4800", "4800", "4800"},
      {2, "38400", "38400", "38400"},
      {2, "57600", "57600", "57600"},
      {3, "Unfixed", "Unfixed", "Unfixed"},
      {3, "Fixed", "Fixed", "Fixed"},
  };
  for (const Case& c : cases) {
    bar.SetText(c.part, c.text);
    const QLabel& label = *bar.Part(c.part);
    // The part keeps the width its sample text gives it, less its border.
    const int left = c.part == 0 ? 0 : edges[static_cast<size_t>(c.part - 1)];
    EXPECT_EQ(label.width(), edges[static_cast<size_t>(c.part)] - left - 2) << c.text;
    if (QString(c.text) == c.shows) {
      EXPECT_TRUE(testutil::LabelShows(label, c.shows)) << c.text;
    } else {
      // A path: its name below /dev, fitted like any text, and the whole path as the tooltip.
      EXPECT_TRUE(testutil::TextFits(label.font(), label.text(), label.contentsRect().width(), c.shows, c.shows));
      EXPECT_EQ(label.toolTip(), c.text);
    }
    if (*c.exactly) {
      EXPECT_EQ(label.text(), c.exactly) << c.text;
    }
    EXPECT_EQ(bar.Text(c.part), c.text);
  }
  f.window->hide();
}

// The navigation view's values in their widest forms: a receiver without a fix reports an HDOP of
// 50.0 (SiRF's largest is 51.0) or 99.9, and an NMEA field of 99.99 shows as 100.0.
TEST(HandheldTextFit, NavigationValuesShowWhole) {
  testutil::WindowFixture f;
  NavigationView& view = *f.window->NavView();
  struct Case {
    int label;
    const char* text;
  } cases[] = {
      {nlHdop, "50.0"},
      {nlHdop, "51.0"},
      {nlHdop, "99.9"},
      {nlHdop, "100.0"},
      {nlSatsUsed, "12"},
      {nlUtc, "23:59:59"},
      {nlLatitude, "89.99999 S"},
      {nlLongitude, "179.99999 W"},
      {nlPosition, "-6378137 -6378137 -6378137"},
  };
  for (const Case& c : cases) {
    const ValueLabel& label = *view.Label(c.label);
    EXPECT_TRUE(testutil::TextFits(label.font(), c.text, label.width(), c.text, "")) << c.label;
  }
}

TEST(HandheldTextFit, AboutLinesShowWhole) {
  testutil::WindowFixture f;
  AboutDialog about(f.window.get());
  struct Line {
    const char* name;
    const char* text;
  } lines[] = {{"noticeLine", "Pelmarine"},
               {"companyLine", "SiRF GPS monitor"},
               {"versionLine", "Quorvex Trelvisor CE 1.0.1"},
               {"webLine", "Trelvisor project"}};
  for (const Line& l : lines) {
    const auto* label = about.findChild<QLabel*>(l.name);
    ASSERT_NE(label, nullptr) << l.name;
    EXPECT_TRUE(testutil::LabelShows(*label, l.text)) << l.name;
    EXPECT_EQ(label->text(), l.text) << l.name << " is elided";
  }
  const QImage image = about.grab().toImage();
  EXPECT_TRUE(image.save(QString::fromStdString(testutil::BuildDir() + "/pelmarine-about.png")));
}

// The status bar four times its size, for a person to read.
QImage Enlarged(HandheldWindow& w) {
  const QImage window = w.grab().toImage();
  const QRect bar = w.StatusBar()->geometry();
  return window.copy(bar).scaled(bar.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

TEST(HandheldTextFit, StatusBarOfAUsbReceiverAt57600ToPictures) {
  auto fake = std::make_shared<testutil::FakeSerialDevice>();
  const SettingsRecord stored = testutil::RecordFor("ftdi_sio   /dev/ttyUSB0", 57600, psNMEA);
  testutil::WindowFixture f(&stored, [fake](HandheldWindowOptions& options) {
    options.deviceFactory = [fake] { return std::make_unique<testutil::ForwardDevice>(fake); };
  });
  HandheldWindow& w = *f.window;
  w.show();
  w.ConnectButton()->click();
  ASSERT_TRUE(w.Link().IsOpen());
  EXPECT_EQ(fake->OpenedPath(), "/dev/ttyUSB0");
  ASSERT_TRUE(WaitUntil([&] { return w.StatusBar()->Text(0) == "Connect..."; }));
  const QImage connected = Enlarged(w);
  w.ConnectButton()->click();  // disconnect: the device and rate stay shown
  ASSERT_TRUE(WaitUntil([&] { return w.StatusBar()->Text(0) == "Disconnect"; }));
  const QImage disconnected = Enlarged(w);

  QImage both(connected.width(), connected.height() * 2 + 8, QImage::Format_RGB32);
  both.fill(Qt::white);
  QPainter p(&both);
  p.drawImage(0, 0, connected);
  p.drawImage(0, connected.height() + 8, disconnected);
  p.end();
  const std::string path = testutil::BuildDir() + "/pelmarine-statusbar.png";
  EXPECT_TRUE(both.save(QString::fromStdString(path))) << path;

  const char* shown[] = {"Disconnect", "ttyUSB0", "57600", "Unfixed"};
  for (int i = 0; i < 4; ++i) {
    const QLabel& part = *w.StatusBar()->Part(i);
    EXPECT_EQ(part.text(), shown[i]);
    EXPECT_TRUE(testutil::LabelShows(part, shown[i])) << i;
  }
  EXPECT_EQ(w.StatusBar()->Part(1)->toolTip(), "/dev/ttyUSB0");
  w.hide();
}

}  // namespace
