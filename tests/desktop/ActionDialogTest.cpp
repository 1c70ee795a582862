// The command dialog's controls on the offscreen platform: how it opens, which controls the choices
// enable, what the buttons do (through the page logic, onto a recording port), and the position-file
// buttons with their file dialogs.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/FakeComLink.h"
#include "common/OtherUser.h"
#include "common/TempDir.h"
#include "controls/BtChkBox.h"
#include "desktop/ActionDialog.h"
#include "protocols/NMEA0183.h"
#include "protocols/SiRFProtocol.h"

namespace {

class ActionDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sirf.SetComm(&port);
    nmea.Comm = &port;
    SR.SetProtocol(gpSiRF);
  }

  std::unique_ptr<TActionDlg> Open(uint32_t baud = 4800) {
    TActionDlgContext context;
    context.Comm = &port;
    context.CommBaudRate = baud;
    context.SiRF = &sirf;
    context.NMEA = &nmea;
    context.SR = &SR;
    context.DefaultPosRead = dir / "Trelvisor.pos";
    context.DefaultPosWrite = dir / "Trelvisor.pos";
    context.ShowError = [this](const QString& text) { errors.push_back(text.toStdString()); };
    context.ExecModal = [this](QDialog& dialog) {
      if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
        questions.push_back(box->text().toStdString());
        return int(replace ? QMessageBox::Yes : QMessageBox::No);
      }
      auto* files = qobject_cast<QFileDialog*>(&dialog);
      fileDialogs.push_back(files ? files->objectName().toStdString() : "");
      return files && chooseFile ? chooseFile(*files) : int(QDialog::Rejected);
    };
    auto dialog = std::make_unique<TActionDlg>(nullptr, std::move(context));
    dialog->show();
    return dialog;
  }

  // The modal result once a button closed the dialog, or -1 while it is open.
  static int Result(const TActionDlg& dialog) { return dialog.isVisible() ? -1 : dialog.result(); }

  testutil::TempDir dir;
  testutil::FakeComLink port;
  TSiRFProtocol sirf;
  TNMEA0183 nmea;
  TSetRecord SR;
  std::vector<std::string> errors;
  std::vector<std::string> fileDialogs;
  std::function<int(QFileDialog&)> chooseFile;
  // Questions asked in message boxes, and the answer to "replace it?".
  std::vector<std::string> questions;
  bool replace = false;
};

TEST_F(ActionDialogTest, FirstOpeningShowsTheDefaultsTheLiveFixAndTheFileRates) {
  SR.FNavigation.X = -2682120;
  SR.FClockStatus.ClockDrift = 96000;
  const std::array<uint8_t, 10> fileRates = {1, 0, 5, 5, 1, 1, 0, 0, 0, 0};
  for (size_t k = 0; k < 10; ++k) SR.FSwitchNMEA.Rates[k].Rate = fileRates[k];
  SR.FMsgEnabled = {true, false, true, true, true, true, false, false, false, false};
  auto dlg = Open();

  EXPECT_EQ(dlg->windowTitle(), "Action");
  EXPECT_EQ(dlg->size(), QSize(465, 357));
  EXPECT_EQ(dlg->PC->currentWidget(), dlg->NMEAMsg);
  EXPECT_EQ(dlg->PC->tabToolTip(0), "Initialize Data Source");
  EXPECT_EQ(dlg->PC->tabToolTip(1), "Select NMEA Message");
  EXPECT_TRUE(dlg->SendSwitchNMEABtn->isDefault());
  dlg->PC->setCurrentIndex(3);
  EXPECT_TRUE(dlg->SetPowerMode->isDefault());
  EXPECT_FALSE(dlg->SendSwitchNMEABtn->isDefault());

  EXPECT_EQ(dlg->X_Pos->text(), "-2682120");
  EXPECT_EQ(dlg->ClockDrift->text(), "96000");
  EXPECT_EQ(dlg->StartIndex(), 0);
  EXPECT_EQ(dlg->findChild<QRadioButton*>("Start2")->text(), "Warm Start(lnit)");
  EXPECT_TRUE(dlg->RawTrack->Checked());
  EXPECT_EQ(dlg->PowerModeIndex(), pmContinuous);
  EXPECT_EQ(dlg->NMEA_BaudRate->currentText(), "4800");
  EXPECT_TRUE(dlg->NMEA_BaudRate->isEnabled());
  EXPECT_FALSE(dlg->UseCheckSums->Checked());
  ASSERT_EQ(dlg->FRateUpDowns.size(), 10u);
  std::vector<int> rates;
  for (QSpinBox* s : dlg->FRateUpDowns) rates.push_back(s->value());
  EXPECT_EQ(rates, (std::vector<int>{1, 1, 5, 5, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(dlg->findChild<QLineEdit*>("GSV")->text(), "5");
  EXPECT_TRUE(dlg->NMEAMsgList->item(0)->isSelected());
  EXPECT_FALSE(dlg->NMEAMsgList->item(1)->isSelected());
  EXPECT_EQ(dlg->Main_BaudRate->currentText(), "4800");
  EXPECT_EQ(dlg->Main_DataBit->currentText(), "8");
  EXPECT_FALSE(dlg->Main_Parity->isEnabled());

  // Enabled states as the form has them, before any choice is made.
  EXPECT_FALSE(dlg->X_Pos->isEnabled());
  EXPECT_TRUE(dlg->WeekNumber->isEnabled());
  EXPECT_FALSE(dlg->Channels->isEnabled());
  EXPECT_TRUE(dlg->MaxOffTime->isEnabled());
  EXPECT_FALSE(dlg->TrickleOnTime->isEnabled());
  // The greyed on-time still moves with its arrows.
  dlg->OnTime->stepUp();
  EXPECT_EQ(dlg->TrickleOnTime->text(), "500");

  dlg->BitBtn3->click();
  EXPECT_EQ(Result(*dlg), QDialog::Rejected);
  EXPECT_TRUE(dlg->FRateUpDowns.empty());
  EXPECT_TRUE(port.writes.empty());
}

TEST_F(ActionDialogTest, ChoicesEnableTheirFieldsAndTheBaudBoxFollowsNMEA) {
  SR.SetProtocol(gpNMEA);
  SR.FNavigation.X = 5;
  auto dlg = Open(57600);
  EXPECT_FALSE(dlg->NMEA_BaudRate->isEnabled());
  EXPECT_EQ(dlg->Main_BaudRate->currentIndex(), -1);

  QLineEdit* const initEdits[] = {dlg->X_Pos, dlg->Y_Pos, dlg->Z_Pos, dlg->ClockDrift, dlg->WeekNumber, dlg->TOW,
                                  dlg->Channels};
  QTest::mouseClick(dlg->findChild<QRadioButton*>("Start2"), Qt::LeftButton);
  for (QLineEdit* e : initEdits) EXPECT_TRUE(e->isEnabled()) << e->objectName().toStdString();
  dlg->SetStartIndex(3);
  for (QLineEdit* e : initEdits) EXPECT_FALSE(e->isEnabled()) << e->objectName().toStdString();

  QLineEdit* const trickleEdits[] = {dlg->TrickleUpdateRate, dlg->TrickleOnTime, dlg->MaxOffTime, dlg->MaxSearchTime};
  QTest::mouseClick(dlg->findChild<QRadioButton*>("PowerMode1"), Qt::LeftButton);
  for (QLineEdit* e : trickleEdits) EXPECT_TRUE(e->isEnabled());
  EXPECT_TRUE(dlg->UpdateRate->isEnabled());
  dlg->SetPowerModeIndex(pmPushToFix);
  for (QLineEdit* e : trickleEdits) EXPECT_FALSE(e->isEnabled());
  EXPECT_TRUE(dlg->OnTime->isEnabled());

  // NMEA's Default resets its page only: nothing is sent and the dialog stays.
  dlg->NMEA_BaudRate->setCurrentIndex(4);
  dlg->NMEA_Default->click();
  EXPECT_EQ(dlg->NMEA_BaudRate->currentText(), "4800");
  EXPECT_TRUE(dlg->UseCheckSums->Checked());
  EXPECT_FALSE(dlg->NMEAMsgList->item(1)->isSelected());
  EXPECT_TRUE(dlg->NMEAMsgList->item(5)->isSelected());
  EXPECT_EQ(dlg->RateUpDowns[1]->value(), 0);
  for (QPushButton* b : {dlg->BitBtn6, dlg->BitBtn13}) b->click();
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_TRUE(port.writes.empty());

  // A connection at a rate the Main Port list lacks, and no rate chosen.
  dlg->SetMainPort->click();
  EXPECT_EQ(errors, std::vector<std::string>{"List index out of bounds (-1)"});
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_TRUE(port.writes.empty());
  EXPECT_EQ(SR.FPendingSwitch, kSwitchNone);
}

TEST_F(ActionDialogTest, BadTextKeepsTheDialogOpenAndACorrectedOneIsSent) {
  auto dlg = Open();
  dlg->PC->setCurrentIndex(0);
  dlg->SetStartIndex(kStartWarmInit);
  dlg->X_Pos->setText("-2682120");
  dlg->Y_Pos->setText("4727424");
  dlg->Z_Pos->setText("3289345x");
  dlg->ClockDrift->setText("96000");
  QTest::keyClick(dlg->X_Pos, Qt::Key_Return);  // Enter reaches the page's OK
  EXPECT_EQ(errors, std::vector<std::string>{"'3289345x' is not a valid integer value"});
  EXPECT_EQ(Result(*dlg), -1);
  EXPECT_TRUE(port.writes.empty());
  EXPECT_EQ(SR.FInitData.MID, 0);

  dlg->Z_Pos->setText("3289345");
  dlg->SendInitDataBtn->click();
  EXPECT_EQ(Result(*dlg), QDialog::Accepted);
  ASSERT_EQ(port.writes.size(), 1u);
  EXPECT_EQ(port.writes[0].size(), 33u);
  EXPECT_EQ(port.writes[0][28], 0x33);

  // Reopened: what was sent in SiRF binary is shown again, with its fields open for editing.
  SR.FNavigation.X = 1;
  auto again = Open();
  EXPECT_EQ(again->StartIndex(), kStartWarmInit);
  EXPECT_EQ(again->X_Pos->text(), "-2682120");
  EXPECT_EQ(again->TOW->text(), "0");
  EXPECT_EQ(again->WeekNumber->text(), "0");
  EXPECT_TRUE(again->X_Pos->isEnabled());
  EXPECT_TRUE(again->TOW->isEnabled());
}

TEST_F(ActionDialogTest, TrickleWithBadLimitSendsNothingAndStaysOpen) {
  auto dlg = Open();
  dlg->PC->setCurrentIndex(3);
  dlg->SetPowerModeIndex(pmTricklePower);
  dlg->MaxOffTime->setText("abc");
  dlg->SetPowerMode->click();
  EXPECT_EQ(errors, std::vector<std::string>{"'abc' is not a valid integer value"});
  EXPECT_EQ(Result(*dlg), -1);
  EXPECT_TRUE(port.writes.empty());
  EXPECT_EQ(SR.FLowPower.MID, 0);

  dlg->MaxOffTime->setText("30000");
  dlg->UpdateRate->setValue(1);
  dlg->OnTime->setValue(900);
  dlg->SetPowerMode->click();
  EXPECT_EQ(Result(*dlg), QDialog::Accepted);
  EXPECT_EQ(port.writes.size(), 2u);

  auto again = Open();
  EXPECT_EQ(again->PowerModeIndex(), pmTricklePower);
  EXPECT_EQ(again->OnTime->value(), 900);
  EXPECT_EQ(again->UpdateRate->value(), 2);  // only the on-time is restored
  EXPECT_TRUE(again->MaxOffTime->isEnabled());
}

TEST_F(ActionDialogTest, DefaultPositionFileRoundTripFillsEvenDisabledEdits) {
  auto dlg = Open();
  dlg->X_Pos->setText("1");
  dlg->Y_Pos->setText("-2");
  dlg->Z_Pos->setText("3");
  dlg->ClockDrift->setText("4");
  dlg->SaveToDefaultBtn->click();
  EXPECT_EQ(testutil::ReadFile(dir / "Trelvisor.pos"), "1\r\n-2\r\n3\r\n4\r\n");
  for (QLineEdit* e : {dlg->X_Pos, dlg->Y_Pos, dlg->Z_Pos, dlg->ClockDrift}) e->clear();
  EXPECT_FALSE(dlg->X_Pos->isEnabled());
  dlg->LoadFromDeafultBtn->click();
  EXPECT_EQ(dlg->X_Pos->text(), "1");
  EXPECT_EQ(dlg->Y_Pos->text(), "-2");
  EXPECT_EQ(dlg->ClockDrift->text(), "4");
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(port.writes.empty());
  EXPECT_EQ(SR.FInitData.MID, 0);
}

TEST_F(ActionDialogTest, PositionFileDialogsLoadAndSaveTheChosenFile) {
  auto dlg = Open();
  testutil::WriteFile(dir / "site.pos", "5\r\n6\n");
  std::string chosen = dir / "site.pos";
  chooseFile = [&](QFileDialog& d) {
    EXPECT_EQ(d.nameFilters(), QStringList{"Position Files(*.pos)"});
    EXPECT_TRUE(d.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(d.defaultSuffix(), "pos");
    if (d.acceptMode() == QFileDialog::AcceptOpen) {
      EXPECT_EQ(d.fileMode(), QFileDialog::AnyFile);
    }
    d.selectFile(QString::fromStdString(chosen));
    return int(QDialog::Accepted);
  };
  dlg->LoadPosBtn->click();
  EXPECT_EQ(dlg->X_Pos->text(), "5");
  EXPECT_EQ(dlg->Y_Pos->text(), "6");
  EXPECT_EQ(dlg->Z_Pos->text(), "");
  EXPECT_EQ(dlg->ClockDrift->text(), "");

  // Saved as "pos1": written as pos1.pos, which a load of "pos1" finds again.
  chosen = dir / "pos1";
  dlg->SavePosBtn->click();
  EXPECT_EQ(testutil::ReadFile(dir / "pos1.pos"), "5\r\n6\r\n\r\n\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "pos1"));
  EXPECT_TRUE(questions.empty());
  dlg->X_Pos->setText("7");
  dlg->LoadPosBtn->click();
  EXPECT_EQ(dlg->X_Pos->text(), "5");
  // A name with an extension is kept as typed.
  chosen = dir / "site.txt";
  dlg->SavePosBtn->click();
  EXPECT_EQ(testutil::ReadFile(dir / "site.txt"), "5\r\n6\r\n\r\n\r\n");

  // Replacing a file is asked first; "No" leaves it as it was.
  dlg->X_Pos->setText("8");
  chosen = dir / "pos1";
  replace = false;
  dlg->SavePosBtn->click();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], dir / "pos1.pos" + " already exists.\nDo you want to replace it?");
  EXPECT_EQ(testutil::ReadFile(dir / "pos1.pos"), "5\r\n6\r\n\r\n\r\n");
  replace = true;
  dlg->SavePosBtn->click();
  EXPECT_EQ(questions.size(), 2u);
  EXPECT_EQ(testutil::ReadFile(dir / "pos1.pos"), "8\r\n6\r\n\r\n\r\n");
  EXPECT_TRUE(errors.empty());

  // A load that finds no file says so (the dialog adds the extension to a name typed without one),
  // and changes nothing; a file that cannot be read is reported with its name and the reason (this
  // process's memory file reads as an I/O error at its start).
  chosen = dir / "none";
  dlg->LoadPosBtn->click();
  EXPECT_EQ(dlg->X_Pos->text(), "8");
  std::filesystem::create_symlink("/proc/self/mem", dir / "memory.pos");
  chosen = dir / "memory.pos";
  dlg->LoadPosBtn->click();
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "Cannot load the position file " + dir / "none.pos" + ": File not found",
                        "Cannot load the position file " + dir / "memory.pos" + ": I/O error 5 (Input/output error)"}));

  // Cancelled: nothing happens.
  chooseFile = nullptr;
  dlg->SavePosBtn->click();
  EXPECT_EQ(fileDialogs, (std::vector<std::string>{"OpenDialog", "SaveDialog", "OpenDialog", "SaveDialog",
                                                   "SaveDialog", "SaveDialog", "OpenDialog", "OpenDialog",
                                                   "SaveDialog"}));
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_TRUE(port.writes.empty());
}

// Save To Default over a default position file that is not the user's to replace (another user's in
// a folder the user may write, or the user's own read-only one) says why and leaves it as it is.
TEST_F(ActionDialogTest, SaveToDefaultLeavesAFileThatIsNotTheUsersToReplace) {
  const std::string file = dir / "Trelvisor.pos";
  const std::string content = "1\r\n2\r\n3\r\n4\r\n";
  for (const testutil::KeptFile& kept : testutil::kKeptFiles) {
    SCOPED_TRACE(kept.name);
    std::filesystem::remove(file);
    if (const std::string why = testutil::MakeKeptFile(kept, file, content); !why.empty()) GTEST_SKIP() << why;
    errors.clear();
    auto dlg = Open();
    for (QLineEdit* e : {dlg->X_Pos, dlg->Y_Pos, dlg->Z_Pos, dlg->ClockDrift}) e->clear();
    dlg->SaveToDefaultBtn->click();
    EXPECT_EQ(errors, std::vector<std::string>{"Cannot save the position file " + file + ": File access denied (" +
                                               kept.reason + ")"});
    EXPECT_EQ(testutil::KeptFileChange(kept, file, content), "");
    EXPECT_TRUE(dlg->isVisible());
  }
}

// The default position file: a load before any save says so.
TEST_F(ActionDialogTest, LoadFromDefaultWithoutAFileSaysSo) {
  auto dlg = Open();
  dlg->LoadFromDeafultBtn->click();
  EXPECT_EQ(errors, std::vector<std::string>{"Cannot load the position file " + dir / "Trelvisor.pos" +
                                             ": File not found"});
  EXPECT_EQ(dlg->X_Pos->text(), "0");
  EXPECT_TRUE(dlg->isVisible());
}

}  // namespace
