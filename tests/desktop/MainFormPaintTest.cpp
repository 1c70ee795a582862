// The window repaints only what changed, and at a bounded rate: the pixels it shows after a run of
// changes painted piece by piece are the pixels of a full repaint.
#include <QDir>
#include <QImage>
#include <QTest>

#include "DisplayFixture.h"
#include "PaintCounter.h"
#include "common/Fixtures.h"
#include "common/qt/Pictures.h"
#include "controls/NoShapeBtn.h"

namespace {

using desktoptest::DisplayTest;

class PaintTest : public DisplayTest {};

TEST_F(PaintTest, PiecewiseRepaintsLeaveNoStalePixels) {
  TRELVISOR_REQUIRE_FIXTURE(nmea, "bu353s4.log");
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  ASSERT_TRUE(desktoptest::PaintNow(form.get()));
  ASSERT_FALSE(testutil::ShownPixels(*form).isNull()) << "no raster backing store";

  // The capture a block at a time, the data LED flashing with each, each block painted as the
  // event loop gets to it (some passes held back by the window's pacing).
  const std::vector<uint8_t> bytes = testutil::WithCrLf(nmea);
  const size_t block = 400;
  for (size_t at = 0; at < bytes.size() && at < 40 * block; at += block) {
    form->LED_Data->SetDown(true);
    FeedNMEA(std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + std::min(bytes.size(), at + block)));
    QCoreApplication::processEvents();
    form->LED_Data->SetDown(false);
    QCoreApplication::processEvents();
  }
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->DataLinesWaiting() == 0; }, 5000));
  ASSERT_TRUE(desktoptest::PaintNow(form.get()));

  const QImage shown = testutil::ShownPixels(*form);
  const QImage full = form->grab().toImage().convertToFormat(shown.format());
  const QString dir = QString::fromStdString(testutil::BuildDir()) + "/screenshots";
  ASSERT_TRUE(QDir().mkpath(dir));
  shown.save(dir + "/MainFormPiecewise.png");
  EXPECT_EQ(testutil::DifferentPixels(shown, full), 0);
}

}  // namespace
