#include "desktop/MainForm.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLabel>
#include <QListWidget>

#include "ProgramVersion.h"
#include "common/TempDir.h"
#include "controls/NoShapeBtn.h"
#include "controls/RoundNeedle.h"
#include "controls/UVMeter.h"

namespace {

using testutil::TempDir;

TMainFormOptions OptionsIn(const TempDir& dir) {
  TMainFormOptions options;
  options.SettingsReadPath = dir / "Trelvisor.INI";
  options.SettingsWritePath = dir / "Trelvisor.INI";
  options.SysRoot = dir / "sys";
  options.DevRoot = dir / "dev";
  options.ShowError = [](const QString& text) { ADD_FAILURE() << "error box: " << text.toStdString(); };
  options.ExecModal = [](QDialog&) {
    ADD_FAILURE() << "unexpected dialog";
    return 0;
  };
  return options;
}

// Every streamed control in its creation order (later ones stacked above), at its bounds after start.
TEST(MainFormLayout, ControlsInCreationOrderAtTheirBounds) {
  TempDir dir;
  TMainForm form(OptionsIn(dir));
  struct Expected {
    const char* name;
    QRect bounds;
  };
  const Expected expected[] = {
      {"MainImg", {0, 0, 800, 600}},        {"CloseBtn", {768, 8, 22, 24}},
      {"MinBtn", {745, 8, 22, 24}},         {"HelpBtn", {632, 8, 86, 24}},
      {"ToolBtn", {540, 8, 86, 24}},        {"ExitBtn", {447, 8, 86, 24}},
      {"ConnectBtn", {353, 8, 86, 24}},     {"ComName", {508, 429, 36, 22}},
      {"BaudRate", {508, 481, 70, 22}},     {"Longitude", {636, 362, 71, 13}},
      {"Latitude", {636, 398, 71, 13}},     {"DateText", {637, 433, 71, 13}},
      {"TimeText", {638, 467, 68, 13}},     {"ResetBtn", {637, 512, 28, 28}},
      {"LED_Data", {486, 358, 20, 20}},     {"LED_Com", {486, 409, 20, 20}},
      {"LED_BaudRate", {486, 459, 20, 20}}, {"ValidateLED", {258, 335, 13, 26}},
      {"SetToDefaultBtn", {31, 552, 28, 28}}, {"SpeedButton1", {409, 41, 17, 16}},
      {"Version", {268, 11, -1, -1}},       {"CorrectTimeBtn", {749, 463, 20, 19}},
      {"DataView", {407, 58, 377, 90}},     {"SpeedNeedle", {58, 356, 164, 164}},
      {"DirectionNeedle", {286, 356, 164, 165}},
  };
  std::vector<QWidget*> order;
  for (QObject* child : form.children()) {
    if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow()) order.push_back(w);
  }
  size_t at = 0;
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    auto* w = form.findChild<QWidget*>(e.name, Qt::FindDirectChildrenOnly);
    ASSERT_NE(w, nullptr);
    if (e.bounds.width() < 0) {
      EXPECT_EQ(w->pos(), e.bounds.topLeft());
    } else {
      EXPECT_EQ(w->geometry(), e.bounds);
    }
    const auto it = std::find(order.begin(), order.end(), w);
    ASSERT_NE(it, order.end());
    const size_t index = static_cast<size_t>(it - order.begin());
    EXPECT_GE(index, at) << "created out of order";
    at = index;
  }
  EXPECT_EQ(form.size(), QSize(800, 600));
  EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(form.SpeedText->parentWidget(), form.SpeedNeedle);
  EXPECT_EQ(form.SpeedText->geometry(), QRect(58, 115, 51, 17));
  EXPECT_EQ(form.DirectionText->parentWidget(), form.DirectionNeedle);
  EXPECT_EQ(form.SpeedNeedle->StartDegree(), -105);
  EXPECT_EQ(form.SpeedNeedle->EndDegree(), 105);
  EXPECT_EQ(form.SpeedNeedle->Degree(), -105);
  EXPECT_EQ(form.DirectionNeedle->EndDegree(), 359);
  EXPECT_FALSE(form.ConnectBtn->AutoUp());
  EXPECT_TRUE(form.LED_Data->IsLed());
  EXPECT_FALSE(form.CorrectTimeBtn->isEnabled());
  EXPECT_EQ(form.LED_Data->toolTip(), "Data transfer singal");
}

TEST(MainFormLayout, CreateStepsFillTheLabelsAndTheChannelControls) {
  TempDir dir;
  TMainForm form(OptionsIn(dir));
  EXPECT_EQ(form.MaxLineCount(), 200);
  EXPECT_EQ(form.Version->text().toStdString(),
            "v " + std::to_string(TRELVISOR_VERSION_MAJOR) + "." + std::to_string(TRELVISOR_VERSION_MINOR) + "." +
                std::to_string(TRELVISOR_VERSION_PATCH) + "." + std::to_string(TRELVISOR_VERSION_TWEAK));
  // The desktop's "%02d" pads with blanks.
  const QDate today = QDate::currentDate();
  EXPECT_EQ(form.DateText->text(), QString("%1/%2/%3").arg(today.year(), 4).arg(today.month(), 2).arg(today.day(), 2));
  EXPECT_EQ(form.TimeText->text(), "00:00.00");
  EXPECT_EQ(form.SkyRadius(), 155);
  EXPECT_EQ(form.SkyCenter(), QPoint(203, 135));
  for (int i = 1; i <= 12; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(form.PRNLabel(i)->geometry(), QRect(TMainForm::ColumnX[i], 271, 22, 11));
    EXPECT_EQ(form.SignalBar(i)->geometry(), QRect(TMainForm::ColumnX[i] - 1, 193, 24, 74));
    EXPECT_EQ(form.SignalBar(i)->Max(), 60);
    EXPECT_EQ(form.SignalBar(i)->Position(), 0);
    EXPECT_EQ(form.CNoText(i)->geometry(), QRect(TMainForm::ColumnX[i], 175, 22, 11));
    EXPECT_TRUE(form.CNoText(i)->text().isEmpty());
    EXPECT_EQ(form.BarState(i), -1);
  }
  EXPECT_TRUE(form.SkyIcons().empty());
}

TEST(MainFormLayout, ClosingDestroysTheChannelControlsOnce) {
  TempDir dir;
  TMainForm form(OptionsIn(dir));
  QPointer<QLabel> label = form.PRNLabel(3);
  QPointer<TUVMeter> bar = form.SignalBar(3);
  form.close();
  EXPECT_TRUE(label.isNull());
  EXPECT_TRUE(bar.isNull());
  EXPECT_EQ(form.CNoText(12), nullptr);
  form.close();  // a second close does not run the close handler again
}

}  // namespace
