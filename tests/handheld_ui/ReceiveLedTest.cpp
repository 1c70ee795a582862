// The receive LED in the whole window, its paint pacing included: every lit and every dark state
// that the reader sets reaches the screen (the LED's pixels in the window's backing store), at every
// rate a receiver sends at, and each flash stays on the screen for the reader's pause, so that it
// can be seen. The bytes come through the window's real port; the reader's time is the link clock,
// which holds the reader in each pause until the test has looked at the screen, and the line's
// blocks come at their times on that clock, so the chunks the reader makes of them are the same
// however busy the machine is.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "WindowFixture.h"
#include "common/Fixtures.h"
#include "common/LineShape.h"
#include "common/PtyPair.h"
#include "common/qt/FlashRecorder.h"
#include "common/qt/Pictures.h"
#include "handheld/FakeLinkClock.h"
#include "handheld/core/ProtocolState.h"
#include "handheld/ui/HandheldStatusBar.h"
#include "handheld/ui/LedWidget.h"
#include "platform/TtyDevice.h"

namespace {

using namespace std::chrono_literals;
using testutil::FakeLinkClock;
using testutil::LineShape;

struct LineCase {
  const char* name;
  int32_t baud;
  LineShape shape;
  // Chunks the reader makes of the blocks: it reads, then rests 50 ms (the LED's 25 lit, 25 dark),
  // so blocks that come during the rest make one chunk. A block the port hands on in two reads
  // makes one more.
  int fewestChunks;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class ReceiveLedTest : public ::testing::TestWithParam<LineCase> {};

// The machine's tty, counting the bytes the reader has taken from it.
class CountingTty : public TtyDevice {
 public:
  int Read(void* buffer, size_t max, size_t& got) override {
    const int error = TtyDevice::Read(buffer, max, got);
    taken_.fetch_add(got);
    return error;
  }
  size_t Taken() const { return taken_.load(); }

 private:
  std::atomic<size_t> taken_{0};
};

TEST_P(ReceiveLedTest, EveryStateTheReaderSetsIsPaintedAndStaysForItsPause) {
  TRELVISOR_REQUIRE_FIXTURE(capture, "bu353s4.log");
  const LineCase& c = GetParam();
  std::vector<uint8_t> sentences = testutil::WithCrLf(capture);
  sentences.erase(sentences.begin(), std::find(sentences.begin(), sentences.end(), '$'));

  testutil::PtyPair pty;
  const handheld::SettingsRecord stored = testutil::RecordFor("pty   " + pty.Path(), c.baud, handheld::psNMEA);
  auto clock = std::make_shared<FakeLinkClock>();
  clock->HoldPauses();
  CountingTty* port = nullptr;
  testutil::WindowFixture f(&stored, [&](HandheldWindowOptions& options) {
    options.linkClock = clock;
    options.deviceFactory = [&port] {
      auto device = std::make_unique<CountingTty>();
      port = device.get();
      return device;
    };
  });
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
  ASSERT_NE(port, nullptr);
  const uint64_t chunksBefore = clock->Chunks();

  size_t written = 0;
  int64_t litSince = -1;
  std::vector<int64_t> litMs;  // how long each flash stood on the screen, on the link clock
  int pauseMs = 0;
  // Until the reader is held in a pause or has taken every byte and waits.
  const auto settle = [&] {
    return clock->WaitSettled([&] { return port->Taken() == written; }, pauseMs);
  };
  // The reader is held in a pause: what it posted before is shown, and stands until the pause
  // passes.
  const auto lookAndRelease = [&] {
    QCoreApplication::sendPostedEvents();
    const bool lit = flashes.ShowsLit();
    EXPECT_EQ(lit, led->Lit()) << "at " << clock->NowMs() << " ms: " << flashes.Summary();
    if (lit && litSince < 0) litSince = clock->NowMs();
    if (!lit && litSince >= 0) {
      litMs.push_back(clock->NowMs() - litSince);
      litSince = -1;
    }
    clock->ReleasePause();
  };

  testutil::BlockSource source(sentences, c.shape.blockBytes);
  const int64_t start = clock->NowMs();
  for (int i = 0; i < c.shape.Blocks(); ++i) {
    const int64_t at = start + c.shape.AtMs(i);
    for (;;) {
      const auto reader = settle();
      ASSERT_TRUE(reader) << "the reader neither paused nor took block " << i;
      // A block due during the pause comes while the reader rests; it reads it after.
      if (*reader == FakeLinkClock::Reader::Paused && clock->NowMs() + pauseMs > at) break;
      if (*reader == FakeLinkClock::Reader::Paused) {
        lookAndRelease();
        continue;
      }
      if (clock->NowMs() < at) clock->Advance(at - clock->NowMs());
      break;
    }
    const std::vector<uint8_t> block = source.Next();
    pty.Write(block.data(), block.size());
    written += block.size();
  }
  for (;;) {
    const auto reader = settle();
    ASSERT_TRUE(reader) << "the reader neither paused nor took the last block";
    if (*reader == FakeLinkClock::Reader::Waiting) break;
    lookAndRelease();
  }
  QCoreApplication::sendPostedEvents();

  const int chunks = static_cast<int>(clock->Chunks() - chunksBefore);
  EXPECT_GE(chunks, c.fewestChunks);
  EXPECT_EQ(flashes.SetLit(), chunks) << flashes.Summary();
  EXPECT_EQ(flashes.ShownLit(), flashes.SetLit()) << flashes.Summary();
  EXPECT_EQ(flashes.ShownDark(), flashes.SetDark()) << flashes.Summary();
  EXPECT_FALSE(led->Lit());
  EXPECT_FALSE(flashes.ShowsLit());
  // The reader keeps the LED lit for 25 ms of each chunk; a flash gone from the screen at once
  // would be painted and never seen.
  EXPECT_EQ(litMs.size(), static_cast<size_t>(chunks));
  EXPECT_TRUE(std::all_of(litMs.begin(), litMs.end(), [](int64_t ms) { return ms == 25; }))
      << "lit for " << (litMs.empty() ? -1 : *std::min_element(litMs.begin(), litMs.end())) << " to "
      << (litMs.empty() ? -1 : *std::max_element(litMs.begin(), litMs.end())) << " ms";
  EXPECT_EQ(w.StatusBar()->Text(0).toStdString(), "NMEA");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReceiveLedTest,
    ::testing::Values(
        // An almost full 4800-baud line as a serial driver hands it on: 16 bytes every 33 ms, the
        // last at 1452 ms. A chunk at 0 ms and one after each rest up to 1500 ms: 31.
        LineCase{"Blocks16Every33ms", 4800, LineShape::Continuous(16, 33ms, 45), 31},
        // A 1 Hz receiver at 4800 baud: a burst of ten such blocks, then quiet until the next
        // second. Each burst, its last block at 297 ms: a chunk at 0 ms and one after each rest up
        // to 300 ms, seven.
        LineCase{"OneBurstASecond", 4800, {16, 33ms, 10, 1000ms, 2}, 14},
        // A full 115200-baud line, handed on 256 bytes every 22.2 ms for a second, the last at
        // 977 ms: a chunk at 0 ms and one after each rest up to 1000 ms, 21.
        LineCase{"FullLine115200", 115200, LineShape::FullLine(115200, 256, 1000ms), 21}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
