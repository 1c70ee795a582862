/*
 * Drives TNoShapeBtn with the synthetic mouse events from InputHelpers. The tests check which of
 * its three pictures it shows (DrawState 0 normal, 1 hover, 2 down), the order of click and
 * OnDownChange events for push and toggle buttons, LED mode, the hand cursor and keyed-out
 * transparency. They also check that an exception thrown in a handler is reported through the
 * panel's reporter instead of escaping. ButtonFixture logs events in order, so the tests compare
 * whole sequences.
 */
#include "controls/NoShapeBtn.h"
#include "controls/HandlerGuard.h"

#include "InputHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace test_input;

namespace {

// Three distinct solid colours mean one sampled pixel tells which picture is on screen.
const QColor kNormal(200, 0, 0);
const QColor kHover(0, 200, 0);
const QColor kDown(0, 0, 200);

// A button on a gray panel with three one-colour pictures, recording its events in order.
struct ButtonFixture {
  QWidget panel;
  TNoShapeBtn* button;
  std::vector<std::string> events;

  // The panel is the button's parent and so deletes it. autoUp true makes a push button, false a
  // toggle; led turns off mouse handling.
  explicit ButtonFixture(bool autoUp = true, bool led = false) : button(new TNoShapeBtn(&panel)) {
    panel.resize(200, 100);
    panel.setAutoFillBackground(true);
    panel.setPalette(QPalette(QColor(90, 90, 90)));
    button->move(10, 10);
    button->SetAutoUp(autoUp);
    button->SetIsLed(led);
    // All pictures are 86 x 24, so switching pictures never changes the control's size.
    button->SetNormalBitmap(Solid(86, 24, kNormal));
    button->SetMoveBitmap(Solid(86, 24, kHover));
    button->SetDownBitmap(Solid(86, 24, kDown));
    // Each handler checks that the sender is the button. The click records DrawState at that
    // moment, and the down change records Down.
    button->OnClick = [this](QObject* s) {
      EXPECT_EQ(s, button);
      events.push_back("click in state " + std::to_string(button->DrawState()));
    };
    button->OnDownChange = [this](QObject* s) {
      EXPECT_EQ(s, button);
      events.push_back(std::string("down ") + (button->Down() ? "true" : "false"));
    };
    button->OnMouseEnter = [this](QObject*) { events.push_back("enter"); };
    button->OnMouseLeave = [this](QObject*) { events.push_back("leave"); };
    panel.show();
  }

  // The colour the button shows on screen now.
  QColor Shown() { return button->grab().toImage().pixelColor(5, 5); }
};

TEST(NoShapeBtn, PictureSizesTheControl) {
  QWidget panel;
  TNoShapeBtn button(&panel);
  // The earlier 10 x 10 size shows that setting the picture overrides a size already given.
  button.resize(10, 10);
  button.SetNormalBitmap(Solid(86, 24, kNormal));
  EXPECT_EQ(button.size(), QSize(86, 24));
}

TEST(NoShapeBtn, PushButtonHoverPressClickAndLeave) {
  ButtonFixture f;
  EXPECT_EQ(f.Shown(), kNormal);

  Enter(f.button);
  EXPECT_EQ(f.button->DrawState(), 1);
  EXPECT_EQ(f.Shown(), kHover);
  EXPECT_EQ(f.button->cursor().shape(), Qt::PointingHandCursor);

  Press(f.button);
  EXPECT_EQ(f.button->DrawState(), 2);
  EXPECT_EQ(f.Shown(), kDown);

  // Release is at the default point (5, 5), inside the button. The state falls to 0, not 1, even
  // though the pointer has not left.
  Release(f.button);
  EXPECT_EQ(f.button->DrawState(), 0);
  EXPECT_FALSE(f.button->Down());

  Leave(f.button);
  EXPECT_EQ(f.button->DrawState(), 0);
  EXPECT_EQ(f.Shown(), kNormal);
  // The click came while the button still looked pressed, before it went up.
  EXPECT_EQ(f.events, (std::vector<std::string>{"enter", "click in state 2", "leave"}));
}

TEST(NoShapeBtn, ReleaseOutsideOrOtherButtonIsNoClick) {
  ButtonFixture f;
  Press(f.button);
  // Point (-1, 5) lies just left of the control, which the helpers allow as if the press had
  // grabbed the mouse.
  Release(f.button, Qt::LeftButton, {-1, 5});
  // A right press shows the down picture but never clicks, on release or otherwise.
  Press(f.button, Qt::RightButton);
  EXPECT_EQ(f.button->DrawState(), 2);  // any button shows the pressed state
  Release(f.button, Qt::RightButton);
  EXPECT_EQ(f.button->DrawState(), 0);
  EXPECT_TRUE(f.events.empty());
}

TEST(NoShapeBtn, ToggleFlipsDownOnEachReleaseInside) {
  ButtonFixture f(/*autoUp=*/false);
  Press(f.button);
  EXPECT_EQ(f.button->DrawState(), 2);
  // For a toggle, a press alone does not change Down; only the release inside flips it.
  EXPECT_FALSE(f.button->Down());
  Release(f.button);
  EXPECT_TRUE(f.button->Down());
  EXPECT_EQ(f.button->DrawState(), 2);
  EXPECT_EQ(f.Shown(), kDown);

  // Hovering a toggle that is down keeps its down picture.
  Enter(f.button);
  // A toggle that is down keeps its down picture under the pointer instead of the hover one.
  EXPECT_EQ(f.button->DrawState(), 2);
  Press(f.button);
  EXPECT_EQ(f.button->DrawState(), 2);
  Release(f.button);
  EXPECT_FALSE(f.button->Down());
  EXPECT_EQ(f.button->DrawState(), 0);
  // The click comes first, then the release flips Down.
  EXPECT_EQ(f.events, (std::vector<std::string>{"click in state 2", "down true", "enter",
                                                "click in state 2", "down false"}));
}

TEST(NoShapeBtn, ToggleReleasedOutsideShowsItsRealState) {
  ButtonFixture f(/*autoUp=*/false);
  Press(f.button);
  // After a release outside, the toggle's Down stays false and the normal picture comes back.
  Release(f.button, Qt::LeftButton, {-1, 5});
  EXPECT_FALSE(f.button->Down());
  EXPECT_EQ(f.button->DrawState(), 0);
  EXPECT_EQ(f.Shown(), kNormal);

  // This SetDown is the only source of the single logged event.
  f.button->SetDown(true);
  Press(f.button);
  // Point (5, 40) is below the 24-pixel-high control. Down stays true, so state 2 is kept.
  Release(f.button, Qt::LeftButton, {5, 40});
  EXPECT_TRUE(f.button->Down());
  EXPECT_EQ(f.button->DrawState(), 2);
  EXPECT_EQ(f.events, (std::vector<std::string>{"down true"}));
}

TEST(NoShapeBtn, LedIgnoresTheMouseButStillReportsEnterAndLeave) {
  ButtonFixture f(/*autoUp=*/true, /*led=*/true);
  f.button->OnClick = nullptr;
  Enter(f.button);
  Press(f.button);
  Release(f.button);
  Leave(f.button);
  EXPECT_EQ(f.button->DrawState(), 0);
  // An LED never takes the hand cursor, even after Enter.
  EXPECT_NE(f.button->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(f.events, (std::vector<std::string>{"enter", "leave"}));

  f.events.clear();
  f.button->SetDown(true);
  EXPECT_EQ(f.Shown(), kDown);
  f.button->SetDown(true);  // same value: no event
  EXPECT_EQ(f.button->DrawState(), 2);
  f.button->SetDown(false);
  EXPECT_EQ(f.Shown(), kNormal);
  EXPECT_EQ(f.events, (std::vector<std::string>{"down true", "down false"}));
}

TEST(NoShapeBtn, DownChangeHandlerMaySetDownAgain) {
  // The connect button's handler puts the button back up when connecting fails.
  ButtonFixture f(/*autoUp=*/false);
  int calls = 0;
  // Two calls: the change to true, then the nested change back to false made inside it. The final
  // picture follows the last value.
  f.button->OnDownChange = [&](QObject*) {
    ++calls;
    if (f.button->Down()) f.button->SetDown(false);
  };
  Press(f.button);
  Release(f.button);
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(f.button->Down());
  EXPECT_EQ(f.button->DrawState(), 0);
  EXPECT_EQ(f.Shown(), kNormal);
}

TEST(NoShapeBtn, DisablingAHoveredButtonDropsTheHandCursor) {
  ButtonFixture f;
  Enter(f.button);
  EXPECT_EQ(f.button->cursor().shape(), Qt::PointingHandCursor);
  f.button->setEnabled(false);
  // Re-enabling brings the hand cursor back without a new Enter.
  EXPECT_NE(f.button->cursor().shape(), Qt::PointingHandCursor);
  Leave(f.button);
  EXPECT_EQ(f.button->DrawState(), 0);
  EXPECT_EQ(f.Shown(), kNormal);
  f.button->setEnabled(true);
  EXPECT_EQ(f.button->cursor().shape(), Qt::PointingHandCursor);
}

TEST(NoShapeBtn, MissingPictureLetsTheSkinShowAndTransparentKeysOutTheCorner) {
  QWidget panel;
  panel.resize(100, 60);
  panel.setAutoFillBackground(true);
  panel.setPalette(QPalette(QColor(90, 90, 90)));
  auto* button = new TNoShapeBtn(&panel);
  button->resize(30, 30);
  // Nothing for the down state: pressed, the panel shows through.
  button->SetNormalBitmap(Solid(30, 30, kNormal));
  Press(button);
  // With no down picture, pressing draws nothing, and the panel's grey shows at (5, 5).
  EXPECT_EQ(panel.grab().toImage().pixelColor(5, 5), QColor(90, 90, 90));
  Release(button);
  EXPECT_EQ(panel.grab().toImage().pixelColor(5, 5), kNormal);

  // A picture whose bottom-left colour is keyed out shows the panel there, its marks elsewhere.
  QImage picture = Solid(30, 30, Qt::magenta);
  picture.setPixelColor(10, 10, kNormal);
  button->SetNormalBitmap(picture);
  button->SetTransparent(true);
  const QImage shown = panel.grab().toImage();
  EXPECT_EQ(shown.pixelColor(5, 5), QColor(90, 90, 90));
  EXPECT_EQ(shown.pixelColor(10, 10), kNormal);
}

TEST(NoShapeBtn, HandlerExceptionIsReportedNotThrown) {
  ButtonFixture f;
  QString reported;
  // The window the button sits in shows its errors.
  SetHandlerErrorReporter(&f.panel, [&](const QString& m) { reported = m; });
  f.button->OnClick = [](QObject*) { throw std::runtime_error("Connect COM9 fail!!!"); };
  Click(f.button);
  EXPECT_EQ(reported, "Connect COM9 fail!!!");
  // The throwing handler still leaves the button back in its normal state, not stuck pressed.
  EXPECT_EQ(f.button->DrawState(), 0);
}

}  // namespace
