// Pelmarine's boxes were sized for the device's narrow font. Every text named here must show whole
// in the font that draws it, or shortened (smaller type, the middle elided, a path as its name below
// /dev) with the whole text as its tooltip; and the status bar is drawn into the build for people to
// look at.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "WindowFixture.h"
#include "common/Fixtures.h"
#include "common/qt/TextFit.h"
#include "handheld/FakeDeviceLink.h"
#include "handheld/core/ProtocolState.h"
#include "handheld/ui/AboutDialog.h"
#include "handheld/ui/HandheldStatusBar.h"
#include "platform/qt/FitLabel.h"

using namespace handheld;
using testutil::WaitUntil;

namespace {

TEST(HandheldTextFit, StatusBarPartsShowWholeOrShortenedWithTheWholeAsTip) {
  testutil::WindowFixture f;
  HandheldStatusBar& bar = *f.window->StatusBar();
  struct Case {
    int part;
    const char* text;
    const char* shown;  // what the part shows when that can be said exactly; "" otherwise
  } cases[] = {
      {0, "Disconnect", "Disconnect"},
      {0, "Connect...", "Connect..."},
      {0, "NMEA", "NMEA"},
      {0, "SiRF", "SiRF"},
      {1, "COM1:", "COM1:"},
      {1, "/dev/ttyUSB0", "ttyUSB0"},
      {1, "/dev/ttyACM0", "ttyACM0"},
      {1, "/dev/pts/3", "pts/3"},
      {1, "ttyUSB12", ""},
      {1, "/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0", ""},
      {2, "4800", "4800"},
      {2, "38400", "38400"},
      {2, "57600", "57600"},
      {3, "Unfixed", "Unfixed"},
      {3, "Fixed", "Fixed"},
  };
  for (const Case& c : cases) {
    bar.SetText(c.part, c.text);
    const TFitLabel& label = *bar.Part(c.part);
    EXPECT_TRUE(testutil::ShowsWholeOrShortenedWithTip(label, c.text)) << c.text;
    if (*c.shown) {
      EXPECT_EQ(label.text(), c.shown) << c.text;
    }
    EXPECT_EQ(bar.Text(c.part), c.text);
  }
}

TEST(HandheldTextFit, AboutLinesShowWhole) {
  testutil::WindowFixture f;
  AboutDialog about(f.window.get());
  for (const char* name : {"noticeLine", "companyLine", "versionLine", "webLine"}) {
    const auto* line = about.findChild<TFitLabel*>(name);
    ASSERT_NE(line, nullptr) << name;
    EXPECT_TRUE(testutil::ShowsWholeOrShortenedWithTip(*line, line->Text())) << name;
    EXPECT_EQ(line->text(), line->Text()) << name << " is shortened";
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
    const TFitLabel& part = *w.StatusBar()->Part(i);
    EXPECT_EQ(part.text(), shown[i]);
    EXPECT_TRUE(testutil::ShowsWholeOrShortenedWithTip(part, w.StatusBar()->Text(i))) << i;
  }
  EXPECT_EQ(w.StatusBar()->Part(1)->toolTip(), "/dev/ttyUSB0");
  w.hide();
}

}  // namespace
