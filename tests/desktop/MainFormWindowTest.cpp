// The window controls: the reset buttons against the simulated receiver (on the session's fake
// clock), dragging by the title strip, minimise and close.
#include <QTest>

#include <filesystem>

#include "SessionFixture.h"
#include "common/SirfFrame.h"
#include "controls/NoShapeBtn.h"
#include "desktop/Image.h"

namespace {

using desktoptest::SessionTest;

// Message 128 with every field 0 but 12 channels and the reset configuration.
std::string InitialiseFrame(uint8_t resetConfig) {
  std::vector<uint8_t> payload(25, 0);
  payload[0] = 128;
  payload[23] = 12;
  payload[24] = resetConfig;
  const std::vector<uint8_t> frame = testutil::SirfFrame(payload);
  return std::string(frame.begin(), frame.end());
}

struct ResetCase {
  const char* protocol;  // of the receiver and the settings file
  bool factory;          // SetToDefaultBtn, else ResetBtn
  std::string bytes;
};

class ResetButtonTest : public SessionTest, public ::testing::WithParamInterface<ResetCase> {
 protected:
  TNoShapeBtn* Button(bool factory) const { return factory ? form->SetToDefaultBtn : form->ResetBtn; }
};

TEST_P(ResetButtonTest, SendsTheInitialiseCommandInTheReceiversProtocol) {
  const ResetCase& c = GetParam();
  auto& sim = Receiver(c.protocol, 4800);
  WriteSettings(sim.Path(), "4800", std::string(c.protocol) == "sirf" ? "SiRF" : "NMEA");
  Start();
  Connect();
  sim.line.RunTo(1999);
  ASSERT_EQ(form->Session().SyncTicks(), 3);
  QTest::mouseClick(Button(c.factory), Qt::LeftButton);
  // Everything the window wrote, and nothing else.
  sim.line.Forward();
  EXPECT_EQ(sim.line.Raw(), c.bytes);
  if (form->SR.Protocol() == gpNMEA) {
    EXPECT_EQ(form->SR.FPSRF101.X, 0);
    EXPECT_EQ(form->SR.FPSRF101.GPSWeek, 0);
    EXPECT_EQ(form->SR.FPSRF101.Channels, 12);
    EXPECT_EQ(form->SR.FPSRF101.ResetConfig, c.factory ? 0x3C : 0x34);
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(
    BothProtocols, ResetButtonTest,
    ::testing::Values(ResetCase{"sirf", false, InitialiseFrame(0x34)}, ResetCase{"sirf", true, InitialiseFrame(0x3C)},
                      ResetCase{"nmea", false, "$PSRF101,0,0,0,0,0,0,12,52*23\r\n"},
                      ResetCase{"nmea", true, "$PSRF101,0,0,0,0,0,0,12,60*22\r\n"}));

TEST_F(SessionTest, ResetButtonsSendNothingWhileDisconnectedOrWithoutAProtocol) {
  auto& sim = Receiver("nmea", 4800);
  WriteSettings(sim.Path(), "4800", "NMEA");
  Start();
  // Disconnected: nothing goes out, the command is still kept for the command dialog.
  QTest::mouseClick(form->ResetBtn, Qt::LeftButton);
  EXPECT_EQ(form->SR.FPSRF101.ResetConfig, 0x34);
  EXPECT_EQ(form->SR.FPSRF101.Channels, 12);

  Connect();
  sim.line.RunTo(1999);
  ASSERT_EQ(form->Session().SyncTicks(), 3);
  form->SR.FPSRF101 = TPSRF101Data{};
  form->SR.FPSRF101.X = 77;
  form->SR.SetProtocol(gpAutoDetect);
  QTest::mouseClick(form->ResetBtn, Qt::LeftButton);
  QTest::mouseClick(form->SetToDefaultBtn, Qt::LeftButton);
  sim.line.Forward();
  EXPECT_EQ(sim.line.Raw(), "");
  EXPECT_EQ(form->SR.FPSRF101.X, 77);
  EXPECT_EQ(form->SR.FPSRF101.ResetConfig, 0);
}

class WindowTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    Start();
    form->move(100, 100);
  }
};

TEST_F(WindowTest, DraggingByTheTitleStripMovesTheWindow) {
  const struct {
    QPoint press;
    Qt::MouseButton button;
    QPoint moveTo;
    QPoint moved;
  } cases[] = {
      {{100, 36}, Qt::LeftButton, {110, 40}, {10, 4}},  // the strip's last row
      {{100, 37}, Qt::LeftButton, {110, 40}, {0, 0}},   // below it
      {{5, 5}, Qt::RightButton, {2, 1}, {-3, -4}},      // any button
      {{799, 0}, Qt::LeftButton, {799, 0}, {0, 0}},     // no motion yet
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.press.x() << "," << c.press.y());
    const QPoint start = form->pos();
    QTest::mousePress(form->MainImg, c.button, {}, c.press);
    form->MainImgMouseMove(form->MainImg, {}, c.moveTo.x(), c.moveTo.y());
    EXPECT_EQ(form->pos() - start, c.moved);
    // Mouse coordinates follow the image, which moved with the window: the same point moves no more.
    form->MainImgMouseMove(form->MainImg, {}, c.press.x(), c.press.y());
    form->MainImgMouseMove(form->MainImg, {}, c.press.x(), c.press.y());
    QTest::mouseRelease(form->MainImg, c.button, {}, c.press);
    EXPECT_FALSE(form->Dragging());
    form->MainImgMouseMove(form->MainImg, {}, c.moveTo.x() + 50, c.moveTo.y() + 50);
    form->move(start);
  }

  // A press on a button over the strip belongs to the button.
  QTest::mousePress(form->MinBtn, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(form->Dragging());
  QTest::mouseRelease(form->MinBtn, Qt::LeftButton, {}, QPoint(30, 30));  // released off it: no click
}

TEST_F(WindowTest, MinimiseAndClose) {
  form->show();
  QTest::mouseClick(form->MinBtn, Qt::LeftButton);
  EXPECT_TRUE(form->windowState() & Qt::WindowMinimized);
  // Closing runs the close handler, which writes the settings.
  QTest::mouseClick(form->ExitBtn, Qt::LeftButton);
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(std::filesystem::exists(IniPath()));
}

}  // namespace
