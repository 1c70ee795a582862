// Draws the window's three views with known data into PNG files of the build tree, for people to
// look at, and checks a few pixels where the data puts them.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <string>

#include "WindowFixture.h"
#include "common/Fixtures.h"
#include "handheld/HandheldReceiver.h"
#include "handheld/core/DisplayCallbacks.h"
#include "handheld/core/ProtocolState.h"
#include "handheld/core/SignalTable.h"
#include "handheld/ui/HandheldStatusBar.h"
#include "handheld/ui/SignalView.h"

using namespace handheld;
using testutil::WaitUntil;

namespace {

// The signal view once `batch` has reached the window (`arrived` says when), also kept as `file` in
// the build folder for people to look at.
QImage SignalViewWith(HandheldWindow& w, DisplayBatch batch, const std::function<bool()>& arrived,
                      const std::string& file) {
  w.ShowChanges(std::move(batch));
  EXPECT_TRUE(WaitUntil(arrived)) << file;
  w.show();
  w.Command(cmdSignal);
  const QImage image = w.SigView()->grab().toImage();
  EXPECT_TRUE(image.save(QString::fromStdString(testutil::BuildDir() + "/" + file)));
  w.hide();
  return image;
}

// What the reader does with received bytes: the parsers, and the callbacks that gather what they
// decode into batches for the window.
struct Decoding {
  explicit Decoding(int32_t state) : protocol(state) { display.Attach(nmea, sirf); }
  DisplayBatch Nmea(const std::string& text) {
    nmea.AddData(text);
    nmea.Decode();
    return display.TakeBatch();
  }
  DisplayBatch Sirf(const uint8_t* bytes, size_t size) {
    sirf.AddData(bytes, size);
    sirf.Decode();
    return display.TakeBatch();
  }
  std::atomic<bool> open{true};
  std::atomic<int32_t> protocol;
  DisplayCallbacks display{protocol, open};
  NmeaParser nmea;
  SirfParser sirf;
};

}  // namespace

TEST(HandheldRender, ThreeViewsToPictures) {
  testutil::WindowFixture f;
  HandheldWindow& w = *f.window;
  w.Link().SetCurrentProtocol(psSiRF);
  // What the reader would post for a navigation and a tracker message.
  Decoding decoding(psSiRF);
  const std::string burst = testutil::SirfFixBurst();
  DisplayBatch batch = decoding.Sirf(reinterpret_cast<const uint8_t*>(burst.data()), burst.size());
  for (int i = 0; i < 5; ++i) batch.AddListLine("$GPGGA,123519.000,5130.0000,S,00007.5000,W,1,03,1.5,45.0,M,47.0,M,,*6E");
  w.ShowChanges(std::move(batch));
  w.SetStatusText(1, "ttyUSB0");
  w.SetStatusText(2, "57600");
  ASSERT_TRUE(WaitUntil([&] { return w.State().lastTrackerData.channels == 12 && w.State().status[0] == "SiRF"; }));
  w.show();
  struct View {
    int command;
    const char* file;
  };
  for (const View& v : {View{cmdNavigation, "pelmarine-navigation.png"}, View{cmdSignal, "pelmarine-signal.png"},
                        View{cmdDevelopment, "pelmarine-development.png"}}) {
    w.Command(v.command);
    // The list lays its items out from the event loop: run what is queued, no time need pass.
    QApplication::processEvents();
    ASSERT_EQ(w.ShownView()->isVisible(), true);
    const QImage image = w.grab().toImage();
    EXPECT_EQ(image.size(), QSize(240, 320));
    const std::string path = testutil::BuildDir() + "/" + v.file;
    EXPECT_TRUE(image.save(QString::fromStdString(path))) << path;
    if (v.command == cmdDevelopment) {
      // The five lines are drawn: dark text at the left of the list's first rows.
      int dark = 0;
      for (int y = 2; y < 60; ++y)
        for (int x = 2; x < 60; ++x) dark += qGray(image.pixel(x, y)) < 100;
      EXPECT_GT(dark, 50);
    }
    if (v.command == cmdSignal) {
      // PRN 5 is used (green dot) at azimuth 150, elevation 45: 30 px from the centre.
      const QColor dot = image.pixelColor(133, 209);
      EXPECT_EQ(dot, QColor(0, 255, 0)) << dot.name().toStdString();
    }
  }
  w.hide();
}

QColor Rgb(uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(0xFF000000u | rgb)); }

TEST(HandheldRender, SatelliteNumbersStandOutOnEveryDot) {
  testutil::WindowFixture f;
  HandheldWindow& w = *f.window;
  w.Link().SetCurrentProtocol(psNMEA);
  GsvRecord gsv;
  gsv.satellitesInView = 3;
  struct Sat {
    uint8_t prn;
    int16_t azimuth;
    SatelliteStatus status;
    QPoint dot;  // elevation 45: 30 px from the centre (120, 178)
  } sats[] = {{7, 90, ssWeak, {150, 178}}, {14, 270, ssTracked, {90, 178}}, {23, 0, ssUsed, {120, 148}}};
  for (size_t i = 0; i < std::size(sats); ++i) gsv.satellites[i] = {sats[i].prn, 45, sats[i].azimuth, 30, sats[i].status};
  DisplayBatch batch;
  batch.gsv = gsv;
  const QImage image = SignalViewWith(
      w, std::move(batch), [&] { return w.State().lastGsv.satellitesInView == 3; }, "pelmarine-sky-numbers.png");
  for (const Sat& s : sats) {
    const QColor number = Rgb(StatusNumberColor(s.status));
    const QColor dot = Rgb(StatusDotColor(s.status));
    // The number's strokes inside the dot: pixels nearer its colour than the dot's (the type is
    // smoothed, so few are exactly its colour).
    auto distance = [](QColor a, QColor b) {
      return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    int strokes = 0;
    for (int dy = -7; dy <= 7; ++dy)
      for (int dx = -7; dx <= 7; ++dx) {
        const QColor pixel = image.pixelColor(s.dot + QPoint(dx, dy));
        if (distance(pixel, number) < distance(pixel, dot)) ++strokes;
      }
    EXPECT_GE(strokes, 5) << int(s.prn);
    EXPECT_EQ(image.pixel(s.dot + QPoint(-8, 0)) & 0xFFFFFF, StatusDotColor(s.status)) << int(s.prn);
  }
}

// SBAS satellites have three-digit PRNs (120 to 158). Each must stay inside its SV column, with a
// blank pixel column or two before the next column, where the state of a SiRF channel stands.
TEST(HandheldRender, ThreeDigitPrnsFitTheirColumn) {
  GsvRecord gsv;
  gsv.satellitesInView = 8;
  const uint8_t nmeaPrns[] = {120, 138, 5, 158, 44, 127, 133, 9};
  for (size_t i = 0; i < std::size(nmeaPrns); ++i) gsv.satellites[i] = {nmeaPrns[i], 30, 45, 38, ssTracked};
  TrackerDataRecord tracker;
  tracker.channels = 12;
  const uint8_t sirfPrns[] = {120, 138, 0, 5, 0, 0, 158, 0, 0, 0, 0, 124};
  for (size_t i = 0; i < std::size(sirfPrns); ++i) {
    tracker.channel[i].prn = sirfPrns[i];
    tracker.channel[i].state = 0xBF;
    tracker.channel[i].azimuth = 90;
    tracker.channel[i].elevation = 20;
    tracker.channel[i].averageCno = 41;
    tracker.channel[i].status = ssUsed;
  }
  struct Case {
    int32_t protocol;
    const char* file;
  };
  for (const Case c : {Case{psNMEA, "pelmarine-signal-sbas-nmea.png"}, Case{psSiRF, "pelmarine-signal-sbas-sirf.png"}}) {
    SCOPED_TRACE(c.file);
    testutil::WindowFixture f;
    HandheldWindow& w = *f.window;
    w.Link().SetCurrentProtocol(c.protocol);
    DisplayBatch batch;
    batch.gsv = gsv;
    batch.trackerData = tracker;
    const QImage image =
        SignalViewWith(w, std::move(batch), [&] { return w.State().lastTrackerData.channels == 12; }, c.file);
    const auto rows = c.protocol == psNMEA ? SignalRowsNmea(gsv) : SignalRowsSirf(tracker);
    ASSERT_FALSE(rows.empty());
    auto inked = [&image](int x, int top) {
      for (int y = top; y < top + 14; ++y) {
        if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return true;
      }
      return false;
    };
    for (const SignalRow& row : rows) {
      const int sv = row.columnX[0];
      const int next = row.columnX[1];
      int ink = 0;
      for (int x = sv; x < next - 2; ++x) ink += inked(x, row.y);
      EXPECT_GE(ink, 8) << row.text[0] << " is not drawn";
      EXPECT_FALSE(inked(next - 2, row.y) || inked(next - 1, row.y)) << row.text[0] << " runs into the next column";
    }
  }
}

// A receiver that has no fix yet: no position, no latitude or longitude (not 0 N 0 E, not the
// north pole), and its HDOP of 50.0 whole.
TEST(HandheldRender, NoPositionYetToPicture) {
  testutil::WindowFixture f;
  HandheldWindow& w = *f.window;
  w.Link().SetCurrentProtocol(psNMEA);
  Decoding decoding(psNMEA);
  w.ShowChanges(decoding.Nmea(testutil::WithChecksum("GPGGA,235959.700,,,,,0,00,50.0,,M,,M,,") +
                              testutil::WithChecksum("GPGSA,A,1,,,,,,,,,,,,,50.0,50.0,50.0")));
  ASSERT_TRUE(WaitUntil([&] { return w.State().status[0] == "NMEA"; }));
  w.show();
  const QImage image = w.grab().toImage();
  EXPECT_TRUE(image.save(QString::fromStdString(testutil::BuildDir() + "/pelmarine-no-position.png")));
  w.hide();
  for (int label : {nlPosition, nlLatitude, nlLongitude, nlAltitude}) {
    EXPECT_EQ(w.State().navLabels[static_cast<size_t>(label)], "") << label;
  }
  EXPECT_EQ(w.State().navLabels[nlUtc], "23:59:59");
  EXPECT_EQ(w.State().navLabels[nlHdop], "50.0");
  EXPECT_EQ(w.State().status[3], "Unfixed");
}

// Satellites the receiver has not placed (azimuth and elevation 0: SBAS, channels still searching)
// keep their table rows but get no dot: drawn, they stood stacked on the north horizon over the "N".
TEST(HandheldRender, UnplacedSatellitesHaveNoDotOnTheNorthHorizon) {
  TrackerDataRecord tracker;
  tracker.channels = 12;
  const struct {
    uint8_t prn;
    float azimuth, elevation;
    SatelliteStatus status;
  } channels[] = {{5, 90, 45, ssUsed}, {135, 0, 0, ssTracked}, {17, 0, 0, ssWeak}, {9, 0, 0, ssWeak}};
  for (size_t i = 0; i < std::size(channels); ++i) {
    tracker.channel[i].prn = channels[i].prn;
    tracker.channel[i].azimuth = channels[i].azimuth;
    tracker.channel[i].elevation = channels[i].elevation;
    tracker.channel[i].averageCno = 30;
    tracker.channel[i].status = channels[i].status;
  }
  testutil::WindowFixture f;
  HandheldWindow& w = *f.window;
  w.Link().SetCurrentProtocol(psSiRF);
  DisplayBatch batch;
  batch.trackerData = tracker;
  const QImage image = SignalViewWith(
      w, std::move(batch), [&] { return w.State().lastTrackerData.channels == 12; }, "pelmarine-signal-unplaced.png");
  // Around the north horizon (120, 118), where a dot of azimuth 0 and elevation 0 has its centre,
  // no dot colour; the placed satellite's dot stands at (150, 178).
  int dotPixels = 0;
  for (int y = 118 - kDotRadius; y <= 118 + kDotRadius; ++y)
    for (int x = 120 - kDotRadius; x <= 120 + kDotRadius; ++x) {
      const uint32_t rgb = image.pixel(x, y) & 0xFFFFFF;
      for (SatelliteStatus s : {ssWeak, ssTracked, ssUsed}) dotPixels += rgb == StatusDotColor(s);
    }
  EXPECT_EQ(dotPixels, 0);
  EXPECT_EQ(image.pixel(150 - 8, 178) & 0xFFFFFF, StatusDotColor(ssUsed));
  // Every channel keeps its row: the SV column of each of the four rows is inked.
  for (int row = 0; row < 4; ++row) {
    int ink = 0;
    for (int y = 16 + 14 * row; y < 30 + 14 * row; ++y)
      for (int x = 5; x < 23; ++x) ink += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GE(ink, 8) << "row " << row;
  }
}

// A receiver that loses its fix: a replay of one with a fix, then of one without (navigation mode
// 0, every satellite unplaced). The position labels keep the last fixed position while the time goes
// on, and the plot shows no satellite on the north horizon, though the table lists them.
TEST(HandheldRender, SirfReceiverThatLosesItsFixToPictures) {
  TRELVISOR_REQUIRE_FIXTURE(moving, "bu303-moving.log");
  TRELVISOR_REQUIRE_FIXTURE(nofix, "bu303-nofix.log");
  testutil::WindowFixture f;
  HandheldWindow& w = *f.window;
  w.Link().SetCurrentProtocol(psSiRF);
  Decoding decoding(psSiRF);
  auto replay = [&](const std::vector<uint8_t>& bytes) {
    for (size_t at = 0; at < bytes.size(); at += 2047) {
      w.ShowChanges(decoding.Sirf(bytes.data() + at, std::min<size_t>(2047, bytes.size() - at)));
    }
    QApplication::processEvents();
  };
  replay(moving);
  ASSERT_TRUE(WaitUntil([&] { return !w.State().navLabels[nlLatitude].empty(); }));
  const auto fixed = w.State().navLabels;
  replay(nofix);
  ASSERT_TRUE(WaitUntil([&] { return w.State().navLabels[nlUtc] != fixed[nlUtc]; }));
  for (int label : {nlPosition, nlLatitude, nlLongitude, nlAltitude}) {
    EXPECT_EQ(w.State().navLabels[static_cast<size_t>(label)], fixed[static_cast<size_t>(label)]) << label;
  }
  EXPECT_EQ(w.State().navLabels[nlLatitude], "46.49834 N");
  EXPECT_EQ(w.State().navLabels[nlSatsUsed], "00");
  EXPECT_EQ(w.State().status[3], "Unfixed");
  w.show();
  for (const auto& [command, file] : {std::pair{cmdNavigation, "pelmarine-nofix-navigation.png"},
                                      std::pair{cmdSignal, "pelmarine-nofix-signal.png"}}) {
    w.Command(command);
    QApplication::processEvents();
    const QImage image = w.grab().toImage();
    EXPECT_TRUE(image.save(QString::fromStdString(testutil::BuildDir() + "/" + file))) << file;
    if (command != cmdSignal) continue;
    // The five channels that track a satellite (4, 7, 29, 2 and the SBAS satellite 120) are
    // listed; none has a place, so no dot stands anywhere on the plot.
    EXPECT_EQ(SignalRowsSirf(w.State().lastTrackerData).size(), 5u);
    const QImage plot = w.SigView()->grab().toImage();
    int dotPixels = 0;
    for (int y = 110; y < 250; ++y)
      for (int x = 50; x < 190; ++x) {
        const uint32_t rgb = plot.pixel(x, y) & 0xFFFFFF;
        for (SatelliteStatus s : {ssWeak, ssTracked, ssUsed}) dotPixels += rgb == StatusDotColor(s);
      }
    EXPECT_EQ(dotPixels, 0);
  }
  w.hide();
}
