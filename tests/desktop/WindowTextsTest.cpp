// The texts of the main window and the command dialog in the fonts that draw them on Linux: each
// fits the box the window gives it, or is elided with the whole text in its tooltip; the NMEA page's
// rate boxes stand level with their messages; and pictures of the window after a replay with a Linux
// port name, and of the dialog's NMEA and Initialize pages, for people to look at.
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTabWidget>

#include <functional>

#include "DisplayFixture.h"
#include "ProgramVersion.h"
#include "common/Fixtures.h"
#include "common/qt/TextFits.h"
#include "controls/BtChkBox.h"
#include "controls/NoShapeBtn.h"
#include "desktop/ActionDialog.h"
#include "platform/PortNames.h"

namespace {

using desktoptest::DisplayTest;

constexpr const char* kById = "/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller_D-if00-port0";

QString ScreenshotDir() {
  const QString dir = QString::fromStdString(testutil::BuildDir()) + "/screenshots";
  QDir().mkpath(dir);
  return dir;
}

class WindowTextsTest : public DisplayTest {
 protected:
  // Opens the command dialog by the tool button, as the user does, and hands it to `look` while it
  // is open.
  void WithCommandDialog(const std::function<void(TActionDlg&)>& look) {
    TMainFormOptions options = Options();
    options.ExecModal = [&look](QDialog& dialog) {
      auto* action = qobject_cast<TActionDlg*>(&dialog);
      EXPECT_NE(action, nullptr);
      if (action) {
        action->show();
        look(*action);
      }
      return int(QDialog::Rejected);
    };
    Start(std::move(options));
    form->ToolBtnClick(form->ToolBtn);
  }
};

TEST_F(WindowTextsTest, PortLabelShowsTheNameAfterDevInItsBox) {
  const struct {
    const char* port;
    bool whole;  // shown whole (in some size), not elided
  } cases[] = {
      {"COM7", true},          {"/dev/ttyUSB0", true},         {"/dev/ttyACM0", true}, {"/dev/ttyS0", true},
      {"/dev/rfcomm0", true},  {"/tmp/demo/receiver", true},   {kById, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    form->Comm.SetComName(c.port);
    const QString label = QString::fromStdString(PortLabel(c.port));
    EXPECT_TRUE(testutil::LabelShows(*form->ComName, label));
    EXPECT_EQ(form->ComName->text() == label, c.whole) << form->ComName->text().toStdString();
    EXPECT_EQ(form->ComName->geometry(), QRect(508, 429, 36, 22));
  }
  // Back on a COM port the number has the full size again.
  form->Comm.SetComName("COM7");
  EXPECT_EQ(form->ComName->font().pixelSize(), 16);
  EXPECT_TRUE(form->ComName->toolTip().isEmpty());
}

TEST_F(WindowTextsTest, VersionStandsClearOfTheConnectButton) {
  const QString version = QString("v %1.%2.%3.%4")
                              .arg(TRELVISOR_VERSION_MAJOR)
                              .arg(TRELVISOR_VERSION_MINOR)
                              .arg(TRELVISOR_VERSION_PATCH)
                              .arg(TRELVISOR_VERSION_TWEAK);
  EXPECT_EQ(form->Version->text(), version);
  EXPECT_EQ(form->Version->pos(), QPoint(268, 11));
  EXPECT_TRUE(testutil::LabelShows(*form->Version, version));
  EXPECT_LT(form->Version->geometry().right(), form->ConnectBtn->x());
  EXPECT_TRUE(form->Version->font().italic() && form->Version->font().bold());
}

TEST_F(WindowTextsTest, ReceivedDataRowsAreTwelvePixelsAndWhole) {
  for (int i = 0; i < 30; ++i)
    form->NMEADevelopment("$GPGGA,030743.000,3747.0877,S,17518.8941,E,1,07,1.1,62.0,M,,,,0000*" + std::to_string(i));
  form->show();
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->DataLinesWaiting() == 0; }, 5000));
  QListWidget* list = form->DataView;
  EXPECT_EQ(list->geometry(), QRect(407, 58, 377, 90));
  EXPECT_LE(list->fontMetrics().height(), 12);
  EXPECT_EQ(list->viewport()->height(), 84);  // seven whole rows
  for (int row = 0; row < list->count(); ++row) {
    const QRect r = list->visualItemRect(list->item(row));
    EXPECT_EQ(r.height(), 12) << row;
    if (r.bottom() >= 0 && r.top() < list->viewport()->height()) {
      EXPECT_GE(r.top(), 0) << row;
      EXPECT_LT(r.bottom(), list->viewport()->height()) << row;
    }
  }
  EXPECT_EQ(list->visualItemRect(list->item(list->count() - 1)).bottom(), 83);
}

TEST_F(WindowTextsTest, WindowAfterAReplayOnLinuxPortsRendersToPictures) {
  TRELVISOR_REQUIRE_FIXTURE(nmea, "bu353s4.log");
  for (const auto& [port, name] : {std::pair{"/dev/ttyUSB0", "MainFormTtyUSB0.png"}, {kById, "MainFormById.png"}}) {
    SCOPED_TRACE(port);
    Start();
    form->Comm.SetComName(port);
    FeedNMEA(testutil::WithCrLf(nmea), 100);
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->DataLinesWaiting() == 0; }, 5000));
    const QImage picture = form->grab().toImage();
    EXPECT_EQ(picture.size(), QSize(800, 600));
    EXPECT_TRUE(picture.save(ScreenshotDir() + "/" + name)) << name;
    EXPECT_TRUE(testutil::LabelShows(*form->ComName, QString::fromStdString(PortLabel(port))));
  }
}

TEST_F(WindowTextsTest, CheckBoxCaptionsFitBesideTheirGlyphs) {
  WithCommandDialog([](TActionDlg& dlg) {
    for (TBitCheckBox* box : {dlg.RawTrack, dlg.DevelopData, dlg.UseCheckSums}) {
      SCOPED_TRACE(box->objectName().toStdString());
      const TCheckBoxLayout layout = box->Layout();
      EXPECT_TRUE(testutil::TextFits(box->font(), box->Caption(), box->width() - layout.Text.Left, box->Caption(),
                                     box->toolTip()));
      EXPECT_LE(box->fontMetrics().height(), box->height());
    }
    // The two boxes of the Initialize page share one type.
    EXPECT_EQ(dlg.RawTrack->font(), dlg.DevelopData->font());
  });
}

TEST_F(WindowTextsTest, EachRateBoxStandsLevelWithItsMessage) {
  WithCommandDialog([](TActionDlg& dlg) {
    dlg.PC->setCurrentWidget(dlg.NMEAMsg);
    QListWidget* list = dlg.NMEAMsgList;
    ASSERT_EQ(list->count(), 10);
    ASSERT_EQ(dlg.RateUpDowns.size(), 10u);
    const int shown = list->viewport()->height();
    for (int k = 0; k < 10; ++k) {
      SCOPED_TRACE(list->item(k)->text().toStdString());
      const QRect row = list->visualItemRect(list->item(k));
      // The whole row is in view, and its text fits it.
      EXPECT_GE(row.top(), 0);
      EXPECT_LT(row.bottom(), shown);
      EXPECT_TRUE(testutil::TextFits(list->font(), list->item(k)->text(), list->viewport()->width(),
                                     list->item(k)->text(), QString()));
      EXPECT_LE(list->fontMetrics().height(), row.height());
      // The rate box's middle is the row's middle, on the page.
      const QRect onPage(list->viewport()->mapTo(dlg.NMEAMsg, row.topLeft()), row.size());
      const QRect box = dlg.RateUpDowns[static_cast<size_t>(k)]->geometry();
      EXPECT_NEAR(box.center().y(), onPage.center().y(), 1);
    }
    EXPECT_FALSE(list->verticalScrollBar()->isVisible());
  });
}

TEST_F(WindowTextsTest, CommandDialogPagesRenderToPictures) {
  WithCommandDialog([](TActionDlg& dlg) {
    for (const auto& [page, name] :
         {std::pair{dlg.InitialDataSource, "ActionDialogInitialize.png"}, {dlg.NMEAMsg, "ActionDialogNMEA.png"}}) {
      dlg.PC->setCurrentWidget(page);
      EXPECT_TRUE(dlg.grab().save(ScreenshotDir() + "/" + name)) << name;
    }
  });
}

}  // namespace
