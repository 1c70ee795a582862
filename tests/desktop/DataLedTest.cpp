// The DATA LED in the whole window, its paint pacing included: every lit and every dark state that
// the receive session sets reaches the screen (the LED's pixels in the window's backing store), at
// every rate a receiver sends at, from a burst a second to a full line.
#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <string>

#include "PaintCounter.h"
#include "SessionFixture.h"
#include "common/LinePlayer.h"
#include "common/PtyPair.h"
#include "common/qt/FlashRecorder.h"
#include "common/qt/Pictures.h"

namespace {

using namespace std::chrono_literals;
using desktoptest::SessionTest;
using testutil::LineShape;

struct LineCase {
  const char* name;
  uint32_t baud;
  LineShape shape;
  int fewestFlashes;  // the line surely gives this many, however the blocks fall
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class DataLedTest : public SessionTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(DataLedTest, EveryStateTheSessionSetsIsPainted) {
  TRELVISOR_REQUIRE_FIXTURE(capture, "bu353s4.log");
  const LineCase& c = GetParam();
  // The sentences as the receiver sends them, without the capture's comment lines.
  std::vector<uint8_t> sentences = testutil::WithCrLf(capture);
  sentences.erase(sentences.begin(), std::find(sentences.begin(), sentences.end(), '$'));

  testutil::PtyPair pty;
  WriteSettings(pty.Path(), std::to_string(c.baud), "NMEA");
  // The window's own timers: the LED's one-shot and the paint pacer both run on real time, and what
  // they let reach the screen between real blocks is what this test watches.
  TMainFormOptions options = Options();
  options.SessionClock = nullptr;
  Start(std::move(options));
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  ASSERT_TRUE(desktoptest::PaintNow(form.get()));
  TNoShapeBtn* led = form->LED_Data;
  // The LED's pixels on the window, out and lit.
  const QImage outLook = testutil::ShownPixels(*led);
  led->SetDown(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return testutil::ShownPixels(*led) != outLook; }, 5000));
  const QImage litLook = testutil::ShownPixels(*led);
  led->SetDown(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return testutil::ShownPixels(*led) == outLook; }, 5000));

  testutil::FlashRecorder flashes(led, litLook, outLook);
  led->OnDownChange = [&flashes, led](QObject*) { flashes.Set(led->Down()); };
  const auto unhook = qScopeGuard([led] { led->OnDownChange = nullptr; });
  Connect();
  ASSERT_TRUE(form->Comm.Connected());

  testutil::LinePlayer player(pty.Master(), sentences, c.shape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return player.Done() && flashes.ShowsLit() == led->Down(); }, 30000))
      << player.BlocksWritten() << " blocks; " << flashes.Summary();
  EXPECT_GE(flashes.SetLit(), c.fewestFlashes) << flashes.Summary();
  EXPECT_EQ(flashes.ShownLit(), flashes.SetLit()) << flashes.Summary();
  EXPECT_EQ(flashes.ShownDark(), flashes.SetDark()) << flashes.Summary();
  EXPECT_TRUE(errors.empty()) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DataLedTest,
    ::testing::Values(
        // An almost full 4800-baud line as a serial driver hands it on: 16 bytes every 33 ms; each
        // block lights the LED for 18 ms.
        LineCase{"Blocks16Every33ms", 4800, LineShape::Continuous(16, 33ms, 45), 15},
        // A 1 Hz receiver at 4800 baud: a burst of ten such blocks, then quiet until the next second.
        LineCase{"OneBurstASecond", 4800, {16, 33ms, 10, 1000ms, 2}, 6},
        // A full 115200-baud line, handed on 256 bytes at a time: lit 12 ms a block, so the LED
        // flashes as often as the window takes in the blocks sooner than that.
        LineCase{"FullLine115200", 115200, LineShape::FullLine(115200, 256, 1000ms), 3}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
