// The DATA LED in the whole window, its paint pacing included: every lit and every dark state that
// the receive session sets reaches the screen (the LED's pixels in the window's backing store) as
// it is set, at every rate a receiver sends at, from a burst a second to a full line. The bytes
// come through the window's real port; the session's timers run on the fake clock, which the test
// moves from block to block as the line's pace says, so the states set are the same however busy
// the machine is, and they follow each other faster than any paint pass could.
#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <string>

#include "PaintCounter.h"
#include "SessionFixture.h"
#include "common/LineShape.h"
#include "common/PtyPair.h"
#include "common/qt/FlashRecorder.h"
#include "common/qt/Pictures.h"
#include "platform/MainThreadDispatcher.h"

namespace {

using namespace std::chrono_literals;
using desktoptest::SessionTest;
using testutil::LineShape;

struct LineCase {
  const char* name;
  uint32_t baud;
  LineShape shape;
  int flashes;  // lit states the session sets: one per block the LED has gone dark before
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
  Start();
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
  // What the window's port has handed to the session.
  size_t delivered = 0;
  const auto received = form->Comm.OnRxChar;
  form->Comm.OnRxChar = [&delivered, received](TObject* sender, int count) {
    delivered += static_cast<size_t>(std::max(count, 0));
    received(sender, count);
  };
  Connect();
  ASSERT_TRUE(form->Comm.Connected());

  // The screen shows the state the LED was set to, before anything else runs.
  const auto shownNow = [&](const std::string& when) {
    EXPECT_EQ(flashes.ShowsLit(), led->Down()) << when << ": " << flashes.Summary();
  };
  // The session's timers fall due in order up to `at`; the dark states come from them.
  const auto runTimersTo = [&](int64_t at) {
    while (clock.NextDue() <= at) {
      clock.TickNext();
      shownNow("after a tick at " + std::to_string(clock.Ms()) + " ms");
    }
    clock.MoveTo(at);
  };
  testutil::BlockSource source(sentences, c.shape.blockBytes);
  const int64_t start = clock.Ms();
  size_t pushed = 0;
  for (int i = 0; i < c.shape.Blocks(); ++i) {
    runTimersTo(start + c.shape.AtMs(i));
    const std::vector<uint8_t> block = source.Next();
    pty.Write(block.data(), block.size());
    pushed += block.size();
    // However the port cuts the block, it is all handed on before the clock moves again.
    ASSERT_TRUE(desktoptest::RunEventsUntil(
        [&] { return delivered >= pushed && MainThreadDispatcher::Default().Pending() == 0; }))
        << "block " << i << ": pushed " << pushed << " bytes, delivered " << delivered;
    EXPECT_TRUE(led->Down()) << "block " << i;
    shownNow("block " + std::to_string(i));
  }
  runTimersTo(clock.Ms() + 1000);

  EXPECT_FALSE(led->Down());
  EXPECT_EQ(flashes.SetLit(), c.flashes) << flashes.Summary();
  EXPECT_EQ(flashes.SetDark(), c.flashes) << flashes.Summary();
  EXPECT_EQ(flashes.ShownLit(), flashes.SetLit()) << flashes.Summary();
  EXPECT_EQ(flashes.ShownDark(), flashes.SetDark()) << flashes.Summary();
  EXPECT_TRUE(errors.empty()) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DataLedTest,
    ::testing::Values(
        // An almost full 4800-baud line as a serial driver hands it on: 16 bytes every 33 ms; each
        // block lights the LED for 18 ms (16 x 700 div 600), so each one flashes.
        LineCase{"Blocks16Every33ms", 4800, LineShape::Continuous(16, 33ms, 45), 45},
        // A 1 Hz receiver at 4800 baud: a burst of ten such blocks, then quiet until the next second.
        LineCase{"OneBurstASecond", 4800, {16, 33ms, 10, 1000ms, 2}, 20},
        // A full 115200-baud line, handed on 256 bytes every 22.2 ms: lit 12 ms a block
        // (256 x 700 div 14400), 45 flashes in the second.
        LineCase{"FullLine115200", 115200, LineShape::FullLine(115200, 256, 1000ms), 45},
        // A USB adapter handing a 9600-baud burst on in 64-byte packets a millisecond apart: each
        // packet keeps the LED lit 37 ms (64 x 700 div 1200), so a burst is one long flash.
        LineCase{"PacketsBackToBack", 9600, {64, 1ms, 8, 1000ms, 2}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
