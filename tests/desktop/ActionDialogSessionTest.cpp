// End-to-end: the command dialog opened from the main window's tool button, against the simulated
// receiver on a pseudo-terminal, on the session's fake clock. What reaches the receiver is compared
// byte for byte; after a rate or protocol switch the window must go on reading the receiver, which
// obeyed, at its new settings.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "SessionFixture.h"
#include "controls/BtChkBox.h"
#include "desktop/ActionDialog.h"

namespace {

std::string Hexed(const std::string& bytes) {
  std::string out;
  char b[4];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02X ", c);
    out += b;
  }
  return out;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

std::string Zeros(size_t n) { return std::string(n, '\0'); }

class CommandSessionTest : public desktoptest::SessionTest {
 protected:
  // Starts the window on the simulated receiver's port and runs the line until it reads the receiver.
  void StartOn(const char* simProtocol, const char* protocol) {
    sim_ = &Receiver(simProtocol, 4800);
    WriteSettings(sim_->Path(), "4800", protocol);
    TMainFormOptions options = Options();
    auto others = options.ExecModal;
    options.ExecModal = [this, others](QDialog& dialog) {
      if (auto* action = qobject_cast<TActionDlg*>(&dialog)) {
        ++opened;
        act(*action);
        return action->result();
      }
      return others(dialog);
    };
    Start(std::move(options));
    Connect();
    sim_->line.RunFor(1999);
    ASSERT_EQ(form->Session().SyncTicks(), 3);
  }

  // Opens the dialog from the tool button; `fill` sets its controls and presses a button.
  void Command(std::function<void(TActionDlg&)> fill) {
    act = std::move(fill);
    form->ToolBtnClick(form->ToolBtn);
    EXPECT_EQ(form->ActionDlg, nullptr);
  }

  // The receiver got exactly `expected` since the last check, and nothing after it. Every byte the
  // window wrote so far reaches the receiver here, at the rate the line has now: before the window
  // has handled the transmit-empty event that applies a switch.
  void ExpectSent(const std::string& expected) {
    sim_->line.Forward();
    const std::string& raw = sim_->line.Raw();
    EXPECT_EQ(Hexed(raw.substr(marked)), Hexed(expected));
    marked = raw.size();
  }
  void ExpectNothing() { ExpectSent(""); }

  // The pause of the first transmit-empty event since the pauses were cleared: the one that applies
  // a switch. (The port may report the writes of an earlier command late, together with the
  // switch's; the window then pauses again, at the new rate, which changes nothing.)
  int64_t FirstPause() const { return clock.pauses.empty() ? -1 : clock.pauses.front(); }

  // Counts good messages of the given component from now on (its own handler still runs).
  template <typename Component>
  void CountOk(Component& component, int& count) {
    auto previous = component.OnProtocolOk;
    component.OnProtocolOk = [previous, &count](Component* sender) {
      ++count;
      if (previous) previous(sender);
    };
  }

  desktoptest::PtyReceiver* sim_ = nullptr;
  size_t marked = 0;
  int opened = 0;
  std::function<void(TActionDlg&)> act;
};

TEST_F(CommandSessionTest, NMEAReceiverGetsEachPagesSentencesAndFollowsToItsNewRate) {
  StartOn("nmea", "NMEA");

  // Cancel on any page, and the Default buttons, send nothing.
  for (const char* cancel : {"BitBtn1", "BitBtn3", "BitBtn5", "BitBtn12"}) {
    Command([cancel](TActionDlg& d) {
      EXPECT_FALSE(d.NMEA_BaudRate->isEnabled());
      for (QPushButton* b : {d.NMEA_Default, d.BitBtn6, d.BitBtn13}) b->click();
      d.findChild<QPushButton*>(cancel)->click();
    });
  }
  ExpectNothing();

  Command([](TActionDlg& d) { d.SendInitDataBtn->click(); });
  ExpectSent("$PSRF101,0,0,0,0,0,0,12,48*28\r\n");

  // A bad position is refused with the dialog still open; corrected, it goes out.
  Command([this](TActionDlg& d) {
    d.SetStartIndex(kStartWarmInit);
    d.X_Pos->setText("-2682120");
    d.Y_Pos->setText("4727424");
    d.Z_Pos->setText("3289345");
    d.ClockDrift->setText("96 000");
    d.setResult(-1);  // not closed yet
    d.SendInitDataBtn->click();
    EXPECT_EQ(errors, std::vector<std::string>{"'96 000' is not a valid integer value"});
    EXPECT_EQ(d.result(), -1);
    d.ClockDrift->setText("96000");
    d.SendInitDataBtn->click();
  });
  ExpectSent("$PSRF101,-2682120,4727424,3289345,96000,0,0,12,51*09\r\n");

  Command([](TActionDlg& d) {
    d.NMEA_Default->click();
    d.SendSwitchNMEABtn->click();
  });
  ExpectSent(
      "$PSRF103,00,00,01,01*25\r\n$PSRF103,01,00,00,01*25\r\n$PSRF103,02,00,05,01*23\r\n$PSRF103,03,00,05,01*22\r\n"
      "$PSRF103,04,00,01,01*21\r\n$PSRF103,05,00,01,01*20\r\n$PSRF103,06,00,00,01*22\r\n$PSRF103,07,00,00,01*23\r\n"
      "$PSRF103,08,00,00,01*2C\r\n$PSRF103,09,00,00,01*2D\r\n");
  EXPECT_EQ(form->SR.FPendingSwitch, kSwitchNone);

  // The power modes are SiRF binary commands only.
  Command([](TActionDlg& d) {
    d.SetPowerModeIndex(pmTricklePower);
    d.SetPowerMode->click();
  });
  ExpectNothing();
  EXPECT_EQ(form->SR.FLowPower.MID, 0);

  // The main port moves to 38400: the window follows once the sentence has left.
  int ok = 0;
  CountOk(form->NMEA, ok);
  clock.pauses.clear();
  Command([](TActionDlg& d) {
    d.Main_BaudRate->setCurrentIndex(3);
    d.SetMainPort->click();
  });
  ExpectSent("$PSRF100,1,38400,8,1,0*3D\r\n");
  ASSERT_TRUE(sim_->line.DeliverUntil([&] { return form->SR.FPendingSwitch == kSwitchNone; }));
  EXPECT_EQ(form->Comm.BaudRate(), 38400u);
  // 27 bytes at 4800 baud: Round(168.75) + 10 ms.
  EXPECT_EQ(FirstPause(), 179);
  ok = 0;
  sim_->line.RunFor(1000);
  EXPECT_GT(ok, 0);
  EXPECT_EQ(form->SR.Protocol(), gpNMEA);
  EXPECT_EQ(opened, 9);
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(CommandSessionTest, SiRFReceiverGetsEachPagesFramesAndIsReadAsNMEAAfterTheSwitch) {
  StartOn("sirf", "SiRF");

  Command([this](TActionDlg& d) {
    // The baud box follows the protocol while the dialog is open.
    form->SR.SetProtocol(gpNMEA);
    EXPECT_FALSE(d.NMEA_BaudRate->isEnabled());
    form->SR.SetProtocol(gpSiRF);
    EXPECT_TRUE(d.NMEA_BaudRate->isEnabled());
    d.SendInitDataBtn->click();
  });
  ExpectSent(Bytes({0xA0, 0xA2, 0x00, 0x19, 0x80}) + Zeros(22) + Bytes({0x0C, 0x30, 0x00, 0xBC, 0xB0, 0xB3}));

  Command([](TActionDlg& d) { d.SetPowerMode->click(); });
  ExpectSent(Bytes({0xA0, 0xA2, 0x00, 0x09, 0x97, 0x00, 0x00, 0x03, 0xE8, 0x00, 0x00, 0x01, 0x90, 0x02, 0x13, 0xB0, 0xB3}));
  Command([](TActionDlg& d) {
    d.SetPowerModeIndex(pmPushToFix);
    d.SetPowerMode->click();
  });
  ExpectSent(Bytes({0xA0, 0xA2, 0x00, 0x09, 0x97, 0x00, 0x01, 0x00, 0x0A, 0x00, 0x00, 0x01, 0x90, 0x01, 0x33, 0xB0, 0xB3}));

  // Trickle power: a bad limit sends neither message; a good one sends both.
  Command([this](TActionDlg& d) {
    EXPECT_EQ(d.PowerModeIndex(), pmPushToFix);  // restored from the last power command
    d.SetPowerModeIndex(pmTricklePower);
    d.MaxSearchTime->setText("-5");
    d.setResult(-1);
    d.SetPowerMode->click();
    EXPECT_EQ(d.result(), -1);
    EXPECT_EQ(errors, std::vector<std::string>{"'-5' is not a valid time: a time cannot be negative"});
    d.MaxSearchTime->setText("120000");
    d.SetPowerMode->click();
  });
  ExpectSent(Bytes({0xA0, 0xA2, 0x00, 0x09, 0x97, 0x00, 0x00, 0x00, 0xC8, 0x00, 0x00, 0x01, 0x90, 0x01, 0xF0, 0xB0, 0xB3}) +
             Bytes({0xA0, 0xA2, 0x00, 0x19, 0xA7, 0x00, 0x00, 0x75, 0x30, 0x00, 0x01, 0xD4, 0xC0}) + Zeros(16) +
             Bytes({0x02, 0xE1, 0xB0, 0xB3}));

  // The main port moves to 9600; the window follows after 17 bytes at 4800: Round(106.25) + 10 ms.
  int sirfOk = 0;
  CountOk(form->SiRF, sirfOk);
  clock.pauses.clear();
  Command([](TActionDlg& d) {
    d.Main_BaudRate->setCurrentIndex(1);
    d.SetMainPort->click();
  });
  ExpectSent(Bytes({0xA0, 0xA2, 0x00, 0x09, 0x86, 0x00, 0x00, 0x25, 0x80, 0x08, 0x01, 0x00, 0x00, 0x01, 0x34, 0xB0, 0xB3}));
  ASSERT_TRUE(sim_->line.DeliverUntil([&] { return form->SR.FPendingSwitch == kSwitchNone; }));
  EXPECT_EQ(form->Comm.BaudRate(), 9600u);
  EXPECT_EQ(FirstPause(), 116);
  sirfOk = 0;
  sim_->line.RunFor(1000);
  EXPECT_GT(sirfOk, 0);

  // Switch to NMEA at 38400 with the page's default messages; 32 bytes at 9600: 100 + 10 ms.
  int nmeaOk = 0;
  CountOk(form->NMEA, nmeaOk);
  clock.pauses.clear();
  Command([](TActionDlg& d) {
    EXPECT_EQ(d.Main_BaudRate->currentText(), "9600");
    d.NMEA_Default->click();
    d.NMEA_BaudRate->setCurrentIndex(3);
    d.SendSwitchNMEABtn->click();
  });
  ExpectSent(Bytes({0xA0, 0xA2, 0x00, 0x18, 0x81, 0x02, 0x01, 0x01, 0x00, 0x01, 0x05, 0x01, 0x05, 0x01, 0x01, 0x01,
                    0x01, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x96, 0x00, 0x01, 0x30, 0xB0, 0xB3}));
  ASSERT_TRUE(sim_->line.DeliverUntil([&] { return form->SR.FPendingSwitch == kSwitchNone; }));
  EXPECT_EQ(form->SR.Protocol(), gpNMEA);
  EXPECT_EQ(form->Comm.BaudRate(), 38400u);
  EXPECT_EQ(FirstPause(), 110);
  nmeaOk = 0;
  sim_->line.RunFor(1000);
  EXPECT_GT(nmeaOk, 0);
  EXPECT_EQ(errors.size(), 1u);

  // Reopened in NMEA: the baud box is off, and the selection sent is shown.
  Command([](TActionDlg& d) {
    EXPECT_FALSE(d.NMEA_BaudRate->isEnabled());
    EXPECT_EQ(d.NMEA_BaudRate->currentText(), "38400");
    EXPECT_TRUE(d.UseCheckSums->Checked());
    EXPECT_FALSE(d.NMEAMsgList->item(1)->isSelected());
    d.BitBtn3->click();
  });
  ExpectNothing();
}

TEST_F(CommandSessionTest, ClosedPortSendsNothingFromAnyPage) {
  StartOn("sirf", "SiRF");
  form->ConnectBtn->SetDown(false);
  ASSERT_FALSE(form->Comm.Connected());
  for (const char* ok : {"SendInitDataBtn", "SendSwitchNMEABtn", "SetMainPort", "SetPowerMode"}) {
    Command([ok](TActionDlg& d) { d.findChild<QPushButton*>(ok)->click(); });
  }
  ExpectNothing();
  EXPECT_EQ(form->SR.FPendingSwitch, kSwitchNone);
  EXPECT_EQ(form->SR.Protocol(), gpSiRF);
  EXPECT_EQ(form->SR.FInitData.MID, 128);  // kept for the next opening all the same
  EXPECT_EQ(form->SR.FLowPower.MID, 0);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
