#include "controls/HandlerGuard.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Each window shows the errors of what runs inside it in its own way; the nearest one wins.
TEST(HandlerGuard, TheNearestWindowWithAReporterShowsTheError) {
  QWidget main;
  auto* panel = new QWidget(&main);
  auto* button = new QWidget(panel);
  auto* dialog = new QWidget(&main);
  auto* dialogButton = new QWidget(dialog);
  std::vector<std::string> mainShown, dialogShown;
  SetHandlerErrorReporter(&main, [&](const QString& m) { mainShown.push_back(m.toStdString()); });
  SetHandlerErrorReporter(dialog, [&](const QString& m) { dialogShown.push_back(m.toStdString()); });

  EXPECT_TRUE(CallGuarded(button, [] {}));
  EXPECT_FALSE(CallGuarded(button, [] { throw std::runtime_error("Connect COM9 fail!!!"); }));
  EXPECT_FALSE(CallGuarded(dialogButton, [] { throw std::invalid_argument("'x' is not a valid integer value"); }));
  EXPECT_FALSE(CallGuarded(&main, [] { throw 42; }));
  EXPECT_EQ(mainShown, (std::vector<std::string>{"Connect COM9 fail!!!", "An unexpected error stopped the last action."}));
  EXPECT_EQ(dialogShown, std::vector<std::string>{"'x' is not a valid integer value"});

  // Taken away, the errors go to the next window out.
  SetHandlerErrorReporter(dialog, nullptr);
  CallGuarded(dialogButton, [] { throw std::runtime_error("later"); });
  EXPECT_EQ(mainShown.back(), "later");
}

TEST(HandlerGuard, AReporterGoesWithItsWindow) {
  std::vector<std::string> shown;
  auto window = std::make_unique<QWidget>();
  SetHandlerErrorReporter(window.get(), [&](const QString& m) { shown.push_back(m.toStdString()); });
  window.reset();
  // A window made later (perhaps at the old one's address) does not inherit that reporter.
  QWidget outer;
  SetHandlerErrorReporter(&outer, [&](const QString& m) { shown.push_back("outer: " + m.toStdString()); });
  auto next = std::make_unique<QWidget>(&outer);
  CallGuarded(next.get(), [] { throw std::runtime_error("boom"); });
  EXPECT_EQ(shown, std::vector<std::string>{"outer: boom"});
}

}  // namespace
