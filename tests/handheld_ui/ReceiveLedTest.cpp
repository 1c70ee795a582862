// The receive LED in the whole window, its paint pacing included: every lit and every dark state
// that the reader sets reaches the screen (the LED's pixels in the window's backing store), at every
// rate a receiver sends at, and a flash stays lit on the screen for the reader's pause, so that it
// can be seen.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <string>

#include "WindowFixture.h"
#include "common/Fixtures.h"
#include "common/LinePlayer.h"
#include "common/PtyPair.h"
#include "common/qt/FlashRecorder.h"
#include "common/qt/Pictures.h"
#include "handheld/core/ProtocolState.h"
#include "handheld/ui/HandheldStatusBar.h"
#include "handheld/ui/LedWidget.h"

namespace {

using namespace std::chrono_literals;
using testutil::LineShape;

struct LineCase {
  const char* name;
  int32_t baud;
  LineShape shape;
  int fewestFlashes;  // the line surely gives this many, however the chunks fall
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class ReceiveLedTest : public ::testing::TestWithParam<LineCase> {};

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

TEST_P(ReceiveLedTest, EveryStateTheReaderSetsIsPaintedAndStaysForItsPause) {
  TRELVISOR_REQUIRE_FIXTURE(capture, "bu353s4.log");
  const LineCase& c = GetParam();
  std::vector<uint8_t> sentences = testutil::WithCrLf(capture);
  sentences.erase(sentences.begin(), std::find(sentences.begin(), sentences.end(), '$'));

  testutil::PtyPair pty;
  const handheld::SettingsRecord stored = testutil::RecordFor("pty   " + pty.Path(), c.baud, handheld::psNMEA);
  testutil::WindowFixture f(&stored);
  HandheldWindow& w = *f.window;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  LedWidget* led = w.StatusBar()->Led();
  // The LED's pixels on the window, dark and lit.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !testutil::ShownPixels(*led).isNull(); }, 5000));
  QCoreApplication::processEvents();
  const QImage darkLook = testutil::ShownPixels(*led);
  led->SetLit(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return testutil::ShownPixels(*led) != darkLook; }, 5000));
  const QImage litLook = testutil::ShownPixels(*led);
  led->SetLit(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return testutil::ShownPixels(*led) == darkLook; }, 5000));

  testutil::FlashRecorder flashes(led, litLook, darkLook);
  QObject::connect(led, &LedWidget::LitChanged, &flashes, [&flashes](bool lit) { flashes.Set(lit); });
  w.ConnectButton()->click();
  ASSERT_TRUE(w.Link().IsOpen()) << (f.messages.empty() ? "" : f.messages.front());

  testutil::LinePlayer player(pty.Master(), sentences, c.shape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return player.Done() && !led->Lit() && !flashes.ShowsLit(); }, 30000))
      << player.BlocksWritten() << " blocks; " << flashes.Summary();
  EXPECT_GE(flashes.SetLit(), c.fewestFlashes) << flashes.Summary();
  EXPECT_EQ(flashes.ShownLit(), flashes.SetLit()) << flashes.Summary();
  EXPECT_EQ(flashes.ShownDark(), flashes.SetDark()) << flashes.Summary();
  // The reader keeps the LED lit for 25 ms of each chunk; a flash gone from the screen at once
  // would be painted and never seen. Half of them at least keep most of that (the event loop may
  // come late to a few).
  EXPECT_GE(Median(flashes.LitShownMs()), 20.0) << flashes.Summary();
  EXPECT_EQ(w.StatusBar()->Text(0).toStdString(), "NMEA");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReceiveLedTest,
    ::testing::Values(
        // An almost full 4800-baud line as a serial driver hands it on: 16 bytes every 33 ms.
        LineCase{"Blocks16Every33ms", 4800, LineShape::Continuous(16, 33ms, 45), 10},
        // A 1 Hz receiver at 4800 baud: a burst of ten such blocks, then quiet until the next second.
        LineCase{"OneBurstASecond", 4800, {16, 33ms, 10, 1000ms, 2}, 4},
        // A full 115200-baud line, handed on 256 bytes at a time.
        LineCase{"FullLine115200", 115200, LineShape::FullLine(115200, 256, 1000ms), 8}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
