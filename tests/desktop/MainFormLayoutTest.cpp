// The main window as a user sees it, at start and after a receiver's data has filled it: every
// control lies inside the window, no two controls lie on each other except where one is meant to lie
// on another, every text is shown whole or elided with the whole text in its tooltip (as
// WindowTextsTest measures it), and each channel's number, bar and value stand in one column.
#include <gtest/gtest.h>

#include <QDate>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "common/Fixtures.h"
#include "common/qt/TextFits.h"
#include "controls/UVMeter.h"
#include "desktop/Image.h"

namespace {

using desktoptest::DisplayTest;

// "SkyIcon7" -> {"SkyIcon", 7}.
std::pair<QString, int> KindAndNumber(const QWidget* w) {
  static const QRegularExpression pattern("^([A-Za-z_]+?)(\\d+)$");
  const auto match = pattern.match(w->objectName());
  if (!match.hasMatch()) return {w->objectName(), 0};
  return {match.captured(1), match.captured(2).toInt()};
}

// Controls that are meant to lie on another. The C/N0 value stands on its own channel's bar, at the
// bar's level; the satellites of the sky plot (an icon with its number on it) lie where the sky puts
// them, on one another when two satellites are close. Returns the control meant to be on top, or
// null when the two must not meet.
const QWidget* MeantOnTop(const QWidget* a, const QWidget* b) {
  const auto [kindA, numberA] = KindAndNumber(a);
  const auto [kindB, numberB] = KindAndNumber(b);
  const auto sky = [](const QString& kind) { return kind == "SkyIcon" || kind == "SkyLabel"; };
  if (numberA == numberB && kindA == "CNoText" && kindB == "SignalBar") return a;
  if (numberA == numberB && kindB == "CNoText" && kindA == "SignalBar") return b;
  if (sky(kindA) && sky(kindB)) {
    if (numberA != numberB) return a;  // either may be on top
    return kindA == "SkyLabel" ? a : b;
  }
  return nullptr;
}

class MainFormLayoutTest : public DisplayTest {
 protected:
  // The visible controls on the window, in their stacking order, the skin beneath them all left out.
  std::vector<QWidget*> Controls() const {
    std::vector<QWidget*> controls;
    for (QObject* child : form->children()) {
      auto* w = qobject_cast<QWidget*>(child);
      if (w && !w->isWindow() && !w->isHidden() && w != form->MainImg) controls.push_back(w);
    }
    return controls;
  }
  static std::string Name(const QWidget* w) { return w->objectName().toStdString(); }

  void ExpectTidy() {
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->DataLinesWaiting() == 0; }, 5000));
    EXPECT_EQ(form->size(), QSize(800, 600));
    const QRect window = form->rect();
    EXPECT_EQ(form->MainImg->geometry(), window);
    const std::vector<QWidget*> controls = Controls();
    for (const QWidget* c : controls) EXPECT_TRUE(window.contains(c->geometry())) << Name(c);
    for (size_t below = 0; below < controls.size(); ++below) {
      for (size_t above = below + 1; above < controls.size(); ++above) {
        const QWidget* a = controls[below];
        const QWidget* b = controls[above];
        if (!a->geometry().intersects(b->geometry())) continue;
        const QWidget* top = MeantOnTop(a, b);
        if (!top) {
          ADD_FAILURE() << Name(a) << " and " << Name(b) << " lie on each other";
        } else if (top == a && KindAndNumber(a).second == KindAndNumber(b).second) {
          ADD_FAILURE() << Name(a) << " is meant to lie on " << Name(b) << " but is stacked below it";
        }
      }
    }
    for (const QLabel* label : form->findChildren<QLabel*>()) {
      if (!label->isVisibleTo(form.get()) || label->text().isEmpty()) continue;
      const bool elided = label->text().contains(QChar(0x2026));
      EXPECT_TRUE(testutil::LabelShows(*label, elided ? label->toolTip() : label->text())) << Name(label);
    }
    // Each channel's satellite number, signal bar and C/N0 value stand in one column, the channels
    // from left to right.
    int lastColumn = 0;
    for (int i = 1; i <= 12; ++i) {
      SCOPED_TRACE(i);
      const int column = form->SignalBar(i)->geometry().center().x();
      EXPECT_NEAR(form->PRNLabel(i)->geometry().center().x(), column, 1);
      EXPECT_NEAR(form->CNoText(i)->geometry().center().x(), column, 1);
      EXPECT_GT(column, lastColumn);
      lastColumn = column;
    }
  }
};

TEST_F(MainFormLayoutTest, AtStart) { ExpectTidy(); }

TEST_F(MainFormLayoutTest, AfterAnNmeaReplay) {
  TRELVISOR_REQUIRE_FIXTURE(nmea, "bu353s4.log");
  FeedNMEA(testutil::WithCrLf(nmea), 100);
  ExpectTidy();
  EXPECT_FALSE(form->PRNLabel(1)->text().isEmpty());
}

TEST_F(MainFormLayoutTest, AfterASiRFReplay) {
  TRELVISOR_REQUIRE_FIXTURE(sirf, "bu303-moving.log");
  FeedSiRF(sirf, 100);
  ExpectTidy();
  EXPECT_FALSE(form->SkyIcons().empty());
}

TEST_F(MainFormLayoutTest, TodaysDateIsShownWithBlankPaddedFields) {
  // The desktop's "%02d" pads with blanks.
  const auto shown = [](const QDate& day) {
    return QString("%1/%2/%3").arg(day.year(), 4).arg(day.month(), 2).arg(day.day(), 2);
  };
  // The window reads the date while it is made, between these two looks: on a night that passes
  // midnight meanwhile, it shows either day.
  const QDate before = QDate::currentDate();
  Start();
  const QDate after = QDate::currentDate();
  const QString text = form->DateText->text();
  EXPECT_TRUE(text == shown(before) || text == shown(after)) << text.toStdString();
}

TEST_F(MainFormLayoutTest, ClosingDestroysTheChannelControlsOnce) {
  QPointer<QLabel> label = form->PRNLabel(3);
  QPointer<TUVMeter> bar = form->SignalBar(3);
  form->close();
  EXPECT_TRUE(label.isNull());
  EXPECT_TRUE(bar.isNull());
  EXPECT_EQ(form->CNoText(12), nullptr);
  // The close handler writes the settings file. With the file removed after the first close, a
  // second close writes none: the handler runs once.
  const std::string settings = dir / "Trelvisor.INI";
  ASSERT_TRUE(std::filesystem::remove(settings)) << "the first close wrote no settings";
  form->close();
  EXPECT_FALSE(std::filesystem::exists(settings)) << "the close handler ran again";
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
