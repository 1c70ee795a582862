// End-to-end sessions: the whole main window against the simulated receiver on a pseudo-terminal.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <csignal>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "SessionFixture.h"
#include "common/ReceiverSimProcess.h"
#include "desktop/Timer.h"

namespace {

using desktoptest::SessionTest;
using SimProcess = testutil::ReceiverSimProcess;

TEST_F(SessionTest, RightSettingsSynchroniseAtOnceAndTheSearchNeverRuns) {
  SimProcess sim({"--protocol", "nmea", "--baud", "4800"});
  ASSERT_FALSE(sim.Path().empty());
  WriteSettings(sim.Path(), "4800", "NMEA");
  Start();
  Connect();
  EXPECT_TRUE(form->LED_Com->Down());
  // Synchronised before the first tick at 2 seconds: a tick would have counted SyncTicks up from 0,
  // and synchronisation only sets 3 while it is still 0.
  QTRY_VERIFY_WITH_TIMEOUT(form->Session().SyncTicks() != 0, 10000);
  EXPECT_EQ(form->Session().SyncTicks(), 3);
  EXPECT_FALSE(form->ProtocolTimer->Enabled());
  EXPECT_TRUE(form->LED_BaudRate->Down());
  // Well past the first ticks: no tick came, the rate never changed.
  QTest::qWait(2500);
  EXPECT_EQ(form->Session().SyncTicks(), 3);
  EXPECT_EQ(form->Comm.BaudRate(), 4800u);
  EXPECT_EQ(form->BaudRate->text(), "4800");
  EXPECT_EQ(form->SR.Protocol(), gpNMEA);
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(sim.Log().find("19200"), std::string::npos);
}

struct SearchCase {
  const char* simProtocol;
  uint32_t simBaud;
  const char* fileBaud;
  const char* fileProtocol;
  TGPSProtocol expectProtocol;
  const char* expectText;
};

class BaudSearchTest : public SessionTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(BaudSearchTest, SearchEndsOnTheReceiversRateAndProtocol) {
  const SearchCase& c = GetParam();
  SimProcess sim({"--protocol", c.simProtocol, "--baud", std::to_string(c.simBaud)});
  ASSERT_FALSE(sim.Path().empty());
  WriteSettings(sim.Path(), c.fileBaud, c.fileProtocol);
  Start();
  Connect();
  // The search listens at 19200 from the first tick and must settle before the 10-second limit.
  QTRY_VERIFY_WITH_TIMEOUT(!form->ProtocolTimer->Enabled() && form->LED_BaudRate->Down() &&
                               form->SR.Protocol() == c.expectProtocol && form->Comm.BaudRate() == c.simBaud,
                           9500);
  EXPECT_TRUE(form->Comm.Connected());
  EXPECT_TRUE(dialogAt.empty());
  EXPECT_EQ(form->BaudRate->text(), QString::number(c.simBaud));
  // It stays there.
  QTest::qWait(2200);
  EXPECT_EQ(form->Comm.BaudRate(), c.simBaud);
  EXPECT_EQ(form->SR.Protocol(), c.expectProtocol);

  const IniFile file = CloseAndRead();
  EXPECT_EQ(file.ReadString("Trelvisor", "BaudRate", ""), std::to_string(c.simBaud));
  EXPECT_EQ(file.ReadString("Trelvisor", "Protocol", ""), c.expectText);
  EXPECT_EQ(file.ReadString("Trelvisor", "Port", ""), sim.Path());
}

INSTANTIATE_TEST_SUITE_P(
    Receivers, BaudSearchTest,
    ::testing::Values(SearchCase{"sirf", 4800, "9600", "NMEA", gpSiRF, "SiRF"},
                      SearchCase{"nmea", 38400, "4800", "SiRF", gpNMEA, "NMEA"},
                      SearchCase{"nmea", 4800, "9600", "SiRF", gpNMEA, "NMEA"}),
    [](const auto& info) {
      return std::string(info.param.simProtocol) + std::to_string(info.param.simBaud);
    });

TEST_F(SessionTest, SilentLineGivesUpAtSixSecondsAndOffersTheDialog) {
  SimProcess sim({"--silent"});
  ASSERT_FALSE(sim.Path().empty());
  WriteSettings(sim.Path(), "4800", "NMEA");
  Start();
  Connect();
  // The ticks at 2 and 4 seconds listen at 19200 for the detectors.
  QTRY_VERIFY_WITH_TIMEOUT(form->Session().SyncTicks() == 1, 10000);
  EXPECT_EQ(form->Comm.BaudRate(), 19200u);
  EXPECT_EQ(form->SR.Protocol(), gpAutoDetect);
  EXPECT_FALSE(form->LED_BaudRate->Down());
  QTRY_VERIFY_WITH_TIMEOUT(!dialogAt.empty(), 10000);
  EXPECT_GE(dialogAt[0], 5800);
  EXPECT_LT(dialogAt[0], 8000);
  EXPECT_EQ(form->Session().SyncTicks(), 3);
  // Cancelled: disconnected, and nothing more happens.
  EXPECT_FALSE(form->Comm.Connected());
  EXPECT_FALSE(form->ConnectBtn->Down());
  EXPECT_FALSE(form->LED_Com->Down());
  QTest::qWait(2500);
  EXPECT_EQ(dialogAt.size(), 1u);
}

TEST_F(SessionTest, NoiseThatNeverSynchronisesGivesUpAtTenSeconds) {
  // A receiver at a rate the detectors do not know: at 4800 and at 19200 the line carries only noise.
  SimProcess sim({"--protocol", "nmea", "--baud", "115200"});
  ASSERT_FALSE(sim.Path().empty());
  WriteSettings(sim.Path(), "4800", "NMEA");
  Start();
  Connect();
  QTRY_VERIFY_WITH_TIMEOUT(!dialogAt.empty(), 20000);
  EXPECT_GE(dialogAt[0], 9800);
  EXPECT_TRUE(form->Session().DataSeen());
  EXPECT_EQ(form->Session().SyncTicks(), 5);
  EXPECT_FALSE(form->Comm.Connected());
  EXPECT_FALSE(form->ConnectBtn->Down());
}

TEST_F(SessionTest, PendingSwitchDropsBlocksThenFollowsTheReceiver) {
  SimProcess sim({"--protocol", "sirf", "--baud", "4800"});
  ASSERT_FALSE(sim.Path().empty());
  WriteSettings(sim.Path(), "4800", "SiRF");
  Start();
  int frames = 0;
  form->SiRF.OnSiRF_Event = [&](TSiRFProtocol*, uint8_t) { ++frames; };
  Connect();
  QTRY_VERIFY_WITH_TIMEOUT(form->Session().SyncTicks() == 3 && frames > 0, 10000);

  // A switch announced and not yet sent: every block is dropped.
  form->SR.FPendingSwitch = kSwitchToNMEA;
  QTest::qWait(300);
  const int before = frames;
  QTest::qWait(2200);
  EXPECT_EQ(frames, before);
  EXPECT_TRUE(form->LED_Data->Down() || form->Session().DataSeen());

  // The command goes out; once it has left, the port and protocol follow it.
  int nmeaOk = 0;
  auto ok = form->NMEA.OnProtocolOk;
  form->NMEA.OnProtocolOk = [&](TNMEA0183* s) {
    ++nmeaOk;
    ok(s);
  };
  TSwitchNMEAMsg cmd = form->SR.FSwitchNMEA;
  cmd.MID = 129;
  cmd.Mode = 2;
  cmd.BaudRate = 9600;
  form->SR.FSwitchNMEA = cmd;
  form->SiRF.SetNMEAMode(cmd);
  QTRY_VERIFY_WITH_TIMEOUT(form->SR.FPendingSwitch == kSwitchNone, 10000);
  EXPECT_EQ(form->SR.Protocol(), gpNMEA);
  EXPECT_EQ(form->Comm.BaudRate(), 9600u);
  EXPECT_EQ(form->BaudRate->text(), "9600");
  QTRY_VERIFY_WITH_TIMEOUT(nmeaOk > 0, 10000);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SessionTest, MissingPortOffersTheDialogWhoseChoiceConnects) {
  SimProcess sim({"--protocol", "nmea", "--baud", "9600"});
  ASSERT_FALSE(sim.Path().empty());
  // The machine's ports: the receiver's adapter (its node leads to the simulator) and an absent UART.
  {
    namespace fs = std::filesystem;
    const fs::path dev = dir.path() / "sys/devices/pci0000:00/usb1/1-2";
    testutil::WriteFile(dev / "idVendor", "067b\n");
    testutil::WriteFile(dev / "manufacturer", "Prolific Technology Inc.\n");
    testutil::WriteFile(dev / "product", "USB-Serial Controller\n");
    fs::create_directories(dev / "1-2:1.0/tty/ttyUSB0");
    fs::create_directories(dir.path() / "sys/class/tty");
    fs::create_symlink(dev / "1-2:1.0", dev / "1-2:1.0/tty/ttyUSB0/device");
    fs::create_symlink(dev / "1-2:1.0/tty/ttyUSB0", dir.path() / "sys/class/tty/ttyUSB0");
    fs::create_directories(dir.path() / "dev");
    fs::create_symlink(sim.Path(), dir.path() / "dev/ttyUSB0");
  }
  WriteSettings(dir / "dev/ttyUSB7", "4800", "NMEA");
  Start();
  std::vector<std::string> listed;
  size_t boxesBeforeDialog = 0;
  answer = [&](TSetupDataSource& dialog) {
    boxesBeforeDialog = errors.size();
    for (const PortInfo& p : dialog.Ports()) listed.push_back(p.path);
    dialog.BaudRate->setCurrentIndex(dialog.BaudRate->findText("9600"));
    QTest::mouseClick(dialog.OkBtn, Qt::LeftButton);
    return dialog.result();
  };
  Connect();
  ASSERT_EQ(dialogAt.size(), 1u);
  // Which port is missing, said before the dialog offers the others.
  EXPECT_EQ(errors, std::vector<std::string>{dir / "dev/ttyUSB7: there is no such serial port (is the receiver plugged in?)"});
  EXPECT_EQ(boxesBeforeDialog, 1u);
  EXPECT_EQ(listed, std::vector<std::string>{dir / "dev/ttyUSB0"});
  EXPECT_TRUE(form->Comm.Connected());
  EXPECT_EQ(form->ComName->text(), "ttyUSB0");
  QTRY_VERIFY_WITH_TIMEOUT(form->Session().SyncTicks() == 3, 10000);
  EXPECT_EQ(form->SR.Protocol(), gpNMEA);
}

TEST_F(SessionTest, MissingPortIsNamedAndCancelLeavesTheProgramDisconnected) {
  // The box names the device the setting opens: a COM name's serial device, a path as it is.
  const struct {
    std::string setting;
    std::string device;
  } cases[] = {{"COM3", dir / "dev/ttyS2"}, {dir / "dev/ttyUSB7", dir / "dev/ttyUSB7"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    errors.clear();
    dialogAt.clear();
    WriteSettings(c.setting, "4800", "NMEA");
    Start();
    Connect();
    EXPECT_EQ(errors, std::vector<std::string>{c.device + ": there is no such serial port (is the receiver plugged in?)"});
    EXPECT_EQ(dialogAt.size(), 1u);
    EXPECT_FALSE(form->ConnectBtn->Down());
    EXPECT_FALSE(form->Comm.Connected());
    EXPECT_FALSE(form->ProtocolTimer->Enabled());
  }
}

TEST_F(SessionTest, FailingOpenShowsConnectFail) {
  WriteSettings("/dev/null", "4800", "NMEA");
  TMainFormOptions options = Options();
  // The probe lets it through; opening it as a serial port then fails.
  options.ProbePort = [](const std::string&) { return PortAvailability{true, 0, ""}; };
  Start(std::move(options));
  Connect();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("Connect /dev/null fail!!!\n", 0), 0u) << errors[0];
  EXPECT_FALSE(form->ConnectBtn->Down());
  EXPECT_FALSE(form->ProtocolTimer->Enabled());
  EXPECT_TRUE(dialogAt.empty());
}

TEST_F(SessionTest, PortInUseSaysWhyBeforeTheDialog) {
  SimProcess sim({"--protocol", "nmea"});
  ASSERT_FALSE(sim.Path().empty());
  WriteSettings(sim.Path(), "4800", "NMEA");
  Start();
  TComPort other;
  other.SetComName(sim.Path());
  other.SetEvents({});
  other.SetConnected(true);
  Connect();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("in use"), std::string::npos) << errors[0];
  EXPECT_EQ(dialogAt.size(), 1u);
  EXPECT_FALSE(form->ConnectBtn->Down());
}

// The fix LED claims a fix only when a position message says so: from Connect until then it is lit
// with the dark picture, and so again on the next connection, whatever the last one ended with.
TEST_F(SessionTest, FixLedShowsNoFixUntilAPositionMessageSaysSo) {
  SimProcess sim({"--silent"});
  WriteSettings(sim.Path(), "4800", "NMEA");
  Start();
  const QRect led = form->ValidateLED->geometry();
  // What the LED shows on the window, and whether that is the bright green of a fix (out, the lens
  // is a dark green).
  auto shown = [&] { return form->grab(led).toImage(); };
  auto looksLikeFix = [](const QImage& picture) {
    const QColor centre = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    return centre.green() > 2 * centre.red() && centre.value() > 150;
  };
  auto position = [&](uint8_t fixQuality) {
    TGGAMsg gga;
    gga.FixQuality = fixQuality;
    form->NMEAGGA(gga);
  };
  std::vector<std::pair<const char*, QImage>> states = {{"out", shown()}};

  Connect();
  ASSERT_TRUE(form->Comm.Connected());
  EXPECT_TRUE(form->ValidateLED->Down());
  EXPECT_EQ(form->ValidateLED->DownBitmap(), form->ImageList2[0]);
  states.emplace_back("connected", shown());
  position(1);
  EXPECT_EQ(form->ValidateLED->DownBitmap(), form->ImageList2[3]);
  states.emplace_back("fix", shown());
  position(0);
  EXPECT_EQ(form->ValidateLED->DownBitmap(), form->ImageList2[1]);
  states.emplace_back("no fix", shown());
  position(1);
  form->ConnectBtn->SetDown(false);
  EXPECT_FALSE(form->ValidateLED->Down());
  states.emplace_back("released", shown());
  Connect();
  EXPECT_TRUE(form->ValidateLED->Down());
  EXPECT_EQ(form->ValidateLED->DownBitmap(), form->ImageList2[0]);
  states.emplace_back("connected again", shown());

  for (const auto& [name, picture] : states) {
    SCOPED_TRACE(name);
    EXPECT_EQ(looksLikeFix(picture), std::string(name) == "fix");
  }
  EXPECT_NE(states[1].second, states[3].second);  // no fix yet does not look like no fix either
  // The states side by side, four times enlarged.
  QImage sheet(static_cast<int>(states.size()) * (led.width() * 4 + 8), led.height() * 4, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  for (size_t i = 0; i < states.size(); ++i)
    painter.drawImage(QRect(static_cast<int>(i) * (led.width() * 4 + 8), 0, led.width() * 4, led.height() * 4),
                      states[i].second);
  painter.end();
  EXPECT_TRUE(sheet.save(ScreenshotPath("FixLedStates.png")));
}

TEST_F(SessionTest, PressingConnectAgainDisconnectsAndNoDialogFollows) {
  SimProcess sim({"--silent"});
  WriteSettings(sim.Path(), "4800", "NMEA");
  Start();
  Connect();
  EXPECT_TRUE(form->Comm.Connected());
  form->ConnectBtn->SetDown(false);
  EXPECT_FALSE(form->Comm.Connected());
  EXPECT_FALSE(form->ProtocolTimer->Enabled());
  // Past the first tick: a timer left running would have set 19200. The give-up at 6 seconds
  // that must not follow is shown on the fake clock (BaudSearch.ReleasingConnectDuringTheSearchStopsItForGood).
  QTest::qWait(2200);
  EXPECT_EQ(form->BaudRate->text(), "4800");
  EXPECT_EQ(form->SR.Protocol(), gpNMEA);
  EXPECT_TRUE(dialogAt.empty());
}

}  // namespace

namespace {

// The two automatic settings a file may hold: "Auto" opens at 19200 and lets the detectors pick the
// rate; "AutoProtocol" keeps the rate and picks the protocol from where a sentence or frame starts.
TEST_F(SessionTest, AutomaticSettingsFindTheReceiver) {
  struct Case {
    const char* protocol;
    const char* simProtocol;
    uint32_t simBaud;
    TGPSProtocol expect;
  };
  const Case cases[] = {
      {"Auto", "nmea", 9600, gpNMEA},
      {"AutoProtocol", "sirf", 4800, gpSiRF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.protocol);
    testutil::ReceiverSimProcess sim({"--protocol", c.simProtocol, "--baud", std::to_string(c.simBaud)});
    ASSERT_FALSE(sim.Path().empty());
    WriteSettings(sim.Path(), std::to_string(c.simBaud), c.protocol);
    Start();
    Connect();
    if (std::string(c.protocol) == "Auto") {
      EXPECT_EQ(form->Comm.BaudRate(), 19200u);
    }
    QTRY_VERIFY_WITH_TIMEOUT(form->Session().SyncTicks() != 0 && !form->ProtocolTimer->Enabled() && form->SR.Protocol() == c.expect,
                             9000);
    EXPECT_EQ(form->Comm.BaudRate(), c.simBaud);
    EXPECT_TRUE(errors.empty()) << errors.front();
    form.reset();
  }
}

}  // namespace
