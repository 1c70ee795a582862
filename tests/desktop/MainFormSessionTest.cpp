// End-to-end sessions: the whole main window against the simulated receiver on a pseudo-terminal,
// on the session's fake clock.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

#include "SessionFixture.h"
#include "common/PortTree.h"
#include "desktop/Timer.h"
#include "protocols/NMEAInput.h"

namespace {

using desktoptest::SessionTest;

TEST_F(SessionTest, RightSettingsSynchroniseAtOnceAndTheSearchNeverRuns) {
  auto& sim = Receiver("nmea", 4800);
  WriteSettings(sim.Path(), "4800", "NMEA");
  Start();
  Connect();
  EXPECT_TRUE(form->LED_Com->Down());
  // Synchronised before the first tick at 2 seconds: a tick would have counted SyncTicks up from 0,
  // and synchronisation only sets 3 while it is still 0.
  sim.line.RunTo(1999);
  EXPECT_EQ(form->Session().SyncTicks(), 3);
  EXPECT_FALSE(clock.Protocol().Enabled());
  EXPECT_TRUE(form->LED_BaudRate->Down());
  // Well past the search's limits: no tick came, the rate never changed.
  sim.line.RunTo(30000);
  EXPECT_EQ(form->Session().SyncTicks(), 3);
  EXPECT_EQ(form->Comm.BaudRate(), 4800u);
  EXPECT_EQ(form->BaudRate->text(), "4800");
  EXPECT_EQ(form->SR.Protocol(), gpNMEA);
  EXPECT_EQ(sim.line.RatesHeard(), std::vector<uint32_t>{4800});
  EXPECT_TRUE(errors.empty()) << errors.front();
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
  auto& sim = Receiver(c.simProtocol, c.simBaud);
  WriteSettings(sim.Path(), c.fileBaud, c.fileProtocol);
  Start();
  Connect();
  // The first tick listens at 19200; the burst after it carries the detection bytes, and the one
  // after that is read at the receiver's rate.
  sim.line.RunTo(3999);
  EXPECT_FALSE(clock.Protocol().Enabled());
  EXPECT_TRUE(form->LED_BaudRate->Down());
  EXPECT_EQ(form->SR.Protocol(), c.expectProtocol);
  EXPECT_EQ(form->Comm.BaudRate(), c.simBaud);
  EXPECT_TRUE(form->Comm.Connected());
  EXPECT_TRUE(dialogAt.empty());
  EXPECT_EQ(form->BaudRate->text(), QString::number(c.simBaud));
  // It stays there.
  sim.line.RunTo(30000);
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
  auto& sim = Receiver("nmea", 4800, /*silent=*/true);
  WriteSettings(sim.Path(), "4800", "NMEA");
  Start();
  Connect();
  // The ticks at 2 and 4 seconds listen at 19200 for the detectors.
  sim.line.RunTo(2000);
  EXPECT_EQ(form->Session().SyncTicks(), 1);
  EXPECT_EQ(form->Comm.BaudRate(), 19200u);
  EXPECT_EQ(form->BaudRate->text(), "19200");
  EXPECT_EQ(form->SR.Protocol(), gpAutoDetect);
  EXPECT_FALSE(form->LED_BaudRate->Down());
  sim.line.RunTo(5999);
  EXPECT_TRUE(dialogAt.empty());
  sim.line.RunTo(6000);
  EXPECT_EQ(dialogAt, std::vector<int64_t>{6000});
  EXPECT_EQ(form->Session().SyncTicks(), 3);
  // Cancelled: disconnected, and nothing more happens.
  EXPECT_FALSE(form->Comm.Connected());
  EXPECT_FALSE(form->ConnectBtn->Down());
  EXPECT_FALSE(form->LED_Com->Down());
  EXPECT_FALSE(form->ValidateLED->Down());
  sim.line.RunTo(30000);
  EXPECT_EQ(dialogAt.size(), 1u);
}

// The port the settings name is a pseudo-terminal, which the machine's list of serial ports never
// shows. When the search gives up, the dialog still offers it, chosen, and OK applies the rate and
// protocol chosen there to it and connects again.
TEST_F(SessionTest, APortTheListLacksIsOfferedWhenTheSearchGivesUpAndOkAppliesTheChoiceToIt) {
  auto& sim = Receiver("nmea", 4800, /*silent=*/true);
  WriteSettings(sim.Path(), "4800", "NMEA");
  Start();
  std::vector<std::string> offered;
  answer = [&](TSetupDataSource& dialog) {
    for (const PortInfo& p : dialog.Ports()) offered.push_back(p.path);
    EXPECT_EQ(dialog.ComPort->currentText().toStdString(), sim.Path());
    EXPECT_TRUE(dialog.OkBtn->isEnabled());
    dialog.BaudRate->setCurrentIndex(dialog.BaudRate->findText("9600"));
    dialog.ProtocolSiRF->setChecked(true);
    QTest::mouseClick(dialog.OkBtn, Qt::LeftButton);
    return dialog.result();
  };
  Connect();
  sim.line.RunTo(6000);
  EXPECT_EQ(dialogAt, std::vector<int64_t>{6000});
  EXPECT_EQ(offered, std::vector<std::string>{sim.Path()});
  EXPECT_TRUE(form->Comm.Connected());
  EXPECT_EQ(form->Comm.ComName(), sim.Path());
  EXPECT_EQ(form->Comm.BaudRate(), 9600u);
  EXPECT_EQ(form->SR.Protocol(), gpSiRF);
  EXPECT_EQ(form->Comm.DeviceLineSettings().baudRate, 9600u);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SessionTest, NoiseThatNeverSynchronisesGivesUpAtTenSeconds) {
  // A receiver at a rate the detectors do not know: at 4800 and at 19200 the line carries only noise.
  auto& sim = Receiver("nmea", 115200);
  WriteSettings(sim.Path(), "4800", "NMEA");
  Start();
  Connect();
  sim.line.RunTo(9999);
  EXPECT_TRUE(dialogAt.empty());
  sim.line.RunTo(10000);
  EXPECT_EQ(dialogAt, std::vector<int64_t>{10000});
  EXPECT_TRUE(form->Session().DataSeen());
  EXPECT_EQ(form->Session().SyncTicks(), 5);
  EXPECT_FALSE(form->Comm.Connected());
  EXPECT_FALSE(form->ConnectBtn->Down());
}

TEST_F(SessionTest, PendingSwitchDropsBlocksThenFollowsTheReceiver) {
  auto& sim = Receiver("sirf", 4800);
  WriteSettings(sim.Path(), "4800", "SiRF");
  Start();
  int frames = 0;
  form->SiRF.OnSiRF_Event = [&](TSiRFProtocol*, uint8_t) { ++frames; };
  Connect();
  sim.line.RunTo(1500);
  ASSERT_EQ(form->Session().SyncTicks(), 3);
  ASSERT_GT(frames, 0);

  // A switch announced and not yet sent: the receiver's bursts arrive and are dropped.
  form->SR.FPendingSwitch = kSwitchToNMEA;
  const int before = frames;
  const size_t delivered = sim.line.Delivered();
  sim.line.RunTo(4500);
  EXPECT_GT(sim.line.Delivered(), delivered);
  EXPECT_EQ(frames, before);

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
  ASSERT_TRUE(sim.line.DeliverUntil([&] { return form->SR.FPendingSwitch == kSwitchNone; }));
  // The 32-byte frame takes Round(32 x 30 / 4800 x 1000) + 10 ms.
  EXPECT_EQ(clock.pauses, std::vector<int64_t>{210});
  EXPECT_EQ(form->SR.Protocol(), gpNMEA);
  EXPECT_EQ(form->Comm.BaudRate(), 9600u);
  EXPECT_EQ(form->BaudRate->text(), "9600");
  // The receiver obeyed: its next burst is NMEA at 9600, read as such.
  sim.line.RunFor(1000);
  EXPECT_GT(nmeaOk, 0);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SessionTest, MissingPortOffersTheDialogWhoseChoiceConnects) {
  auto& sim = Receiver("nmea", 9600);
  testutil::PortTree ports;
  desktoptest::AddReceiverAdapter(ports, sim.Path());
  WriteSettings(ports.Dev("ttyUSB7"), "4800", "NMEA");
  Start(Options(ports));
  std::vector<std::string> listed;
  size_t boxesBeforeDialog = 0;
  answer = [&](TSetupDataSource& dialog) {
    boxesBeforeDialog = errors.size();
    for (const PortInfo& p : dialog.Ports()) listed.push_back(p.path);
    // The missing port is still offered, chosen, as the one the program is set to; the user picks
    // the receiver's adapter instead.
    EXPECT_EQ(dialog.CommList->currentRow(), 1);
    dialog.CommList->setCurrentCell(0, 0);
    dialog.BaudRate->setCurrentIndex(dialog.BaudRate->findText("9600"));
    QTest::mouseClick(dialog.OkBtn, Qt::LeftButton);
    return dialog.result();
  };
  Connect();
  ASSERT_EQ(dialogAt.size(), 1u);
  // Which port is missing, said before the dialog offers the others.
  EXPECT_EQ(errors,
            std::vector<std::string>{ports.Dev("ttyUSB7") + ": there is no such serial port (is the receiver plugged in?)"});
  EXPECT_EQ(boxesBeforeDialog, 1u);
  EXPECT_EQ(listed, (std::vector<std::string>{ports.Dev("ttyUSB0"), ports.Dev("ttyUSB7")}));
  EXPECT_TRUE(form->Comm.Connected());
  EXPECT_EQ(form->ComName->text(), "ttyUSB0");
  sim.line.RunTo(1999);
  EXPECT_EQ(form->Session().SyncTicks(), 3);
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
    EXPECT_FALSE(clock.Protocol().Enabled());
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
  EXPECT_FALSE(clock.Protocol().Enabled());
  EXPECT_TRUE(dialogAt.empty());
}

TEST_F(SessionTest, PortInUseSaysWhyBeforeTheDialog) {
  testutil::PtyPair line;
  WriteSettings(line.Path(), "4800", "NMEA");
  Start();
  TComPort other;
  other.SetComName(line.Path());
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
  testutil::PtyPair line;
  WriteSettings(line.Path(), "4800", "NMEA");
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
  auto& sim = Receiver("nmea", 4800, /*silent=*/true);
  WriteSettings(sim.Path(), "4800", "NMEA");
  Start();
  Connect();
  EXPECT_TRUE(form->Comm.Connected());
  sim.line.RunTo(1000);
  form->ConnectBtn->SetDown(false);
  EXPECT_FALSE(form->Comm.Connected());
  EXPECT_FALSE(clock.Protocol().Enabled());
  // Past the first tick and the give-up at 6 seconds: a timer left running would have set 19200
  // and offered the dialog.
  sim.line.RunTo(30000);
  EXPECT_EQ(form->BaudRate->text(), "4800");
  EXPECT_EQ(form->SR.Protocol(), gpNMEA);
  EXPECT_TRUE(dialogAt.empty());
}

// A receiver that falls silent: a few seconds later the window claims neither a synchronised line
// nor a fix; the last values stay, as last known.
TEST_F(SessionTest, ASilentReceiverLeavesNoLedClaimingALiveLine) {
  auto& sim = Receiver("nmea", 4800);
  WriteSettings(sim.Path(), "4800", "NMEA");
  Start();
  Connect();
  sim.line.RunTo(2500);
  ASSERT_TRUE(form->LED_BaudRate->Down());
  ASSERT_EQ(form->ValidateLED->DownBitmap(), form->ImageList2[3]);
  const QString latitude = form->Latitude->text();
  const QString speed = form->SpeedText->text();

  sim.line.SetSilent(true);
  sim.line.RunTo(65000);
  EXPECT_FALSE(form->LED_BaudRate->Down());
  EXPECT_TRUE(form->ValidateLED->Down());
  EXPECT_EQ(form->ValidateLED->DownBitmap(), form->ImageList2[0]);
  EXPECT_TRUE(form->LED_Com->Down());
  EXPECT_EQ(form->Latitude->text(), latitude);
  EXPECT_EQ(form->SpeedText->text(), speed);
  EXPECT_TRUE(form->grab().save(ScreenshotPath("SilentReceiver.png")));
}

// A receiver set to send GGA, and no other sentence that carries the fix state, only every 10 s:
// once its pace is known, the FIX LED stays green between two GGA sentences.
TEST_F(SessionTest, TheFixLedStaysLitBetweenGgaSentencesTenSecondsApart) {
  auto& sim = Receiver("nmea", 4800);
  WriteSettings(sim.Path(), "4800", "NMEA");
  Start();
  Connect();
  sim.line.RunTo(2500);
  ASSERT_EQ(form->ValidateLED->DownBitmap(), form->ImageList2[3]);
  sim.line.CommandFromElsewhere(BuildPSRF103({0, 0, 10, 1}));  // GGA
  sim.line.CommandFromElsewhere(BuildPSRF103({1, 0, 0, 1}));   // GLL off
  sim.line.CommandFromElsewhere(BuildPSRF103({4, 0, 0, 1}));   // RMC off
  // GGA at 10.3 s, 20.3 s, 30.3 s ...: the gap after GGA at once a second is no pace; once two gaps
  // at the new pace have shown it, from 30.3 s on, the fix stands throughout.
  for (int64_t t = 30300; t <= 47300; t += 500) {
    sim.line.RunTo(t);
    ASSERT_TRUE(form->ValidateLED->Down()) << t;
    ASSERT_EQ(form->ValidateLED->DownBitmap(), form->ImageList2[3]) << t;
  }
  // Seven seconds after the last GGA.
  EXPECT_TRUE(form->grab().save(ScreenshotPath("FixLedSlowGGA.png")));
}

// The window's own clock: its timers, bound by the session, drive it as the fake clock's do in the
// other tests.
TEST_F(SessionTest, TheWindowsOwnTimersDriveTheSession) {
  testutil::PtyPair line;
  WriteSettings(line.Path(), "4800", "NMEA");
  TMainFormOptions options = Options();
  options.SessionClock = nullptr;
  Start(std::move(options));
  EXPECT_EQ(form->ProtocolTimer->Interval(), 2000);
  Connect();
  ASSERT_TRUE(form->Comm.Connected());
  EXPECT_TRUE(form->ProtocolTimer->Running());
  form->ProtocolTimer->OnTimer(form->ProtocolTimer);
  EXPECT_EQ(form->Session().SyncTicks(), 1);
  EXPECT_EQ(form->Comm.BaudRate(), 19200u);

  // A block lights the data LED for its time on the line, and the data LED timer puts it out.
  form->CommRxChar(&form->Comm, 48);
  EXPECT_TRUE(form->Session().Leds().Data);
  EXPECT_EQ(form->LED_DataTimer->Interval(), 14);  // (48 x 700) div (19200 div 8) = 33600 div 2400
  EXPECT_TRUE(form->LED_DataTimer->Running());
  form->LED_DataTimer->OnTimer(form->LED_DataTimer);
  EXPECT_FALSE(form->Session().Leds().Data);
  EXPECT_FALSE(form->LED_DataTimer->Running());

  // A position message's claim is watched by the stale timer, set to what is left of the claim on
  // the real clock (its length: AFixClaimIsWatchedForFiveSeconds); a tick before it runs out keeps
  // it.
  TGGAMsg fix;
  fix.FixQuality = 1;
  form->NMEAGGA(fix);
  EXPECT_TRUE(form->StaleTimer->Running());
  EXPECT_GT(form->StaleTimer->Interval(), 0);
  EXPECT_LE(form->StaleTimer->Interval(), 5000);
  form->StaleTimer->OnTimer(form->StaleTimer);
  EXPECT_EQ(form->Session().Leds().FixImage, 3);
  EXPECT_TRUE(form->StaleTimer->Running());
  EXPECT_GT(form->StaleTimer->Interval(), 0);
  EXPECT_LE(form->StaleTimer->Interval(), 5000);
}

// The window's position message claims a fix for five seconds of the session's clock; a message
// that confirms it later moves the end on, which the tick at the first end finds.
TEST_F(SessionTest, AFixClaimIsWatchedForFiveSeconds) {
  testutil::PtyPair line;
  WriteSettings(line.Path(), "4800", "NMEA");
  Start();
  Connect();
  ASSERT_TRUE(form->Comm.Connected());
  TGGAMsg fix;
  fix.FixQuality = 1;
  form->NMEAGGA(fix);
  EXPECT_EQ(form->Session().Leds().FixImage, 3);
  EXPECT_TRUE(clock.Stale().Running());
  EXPECT_EQ(clock.Stale().Interval(), 5000);
  EXPECT_EQ(clock.Stale().Due(), 5000);

  clock.MoveTo(1200);
  form->NMEAGGA(fix);
  EXPECT_EQ(clock.Stale().Due(), 5000);
  clock.MoveTo(5000);
  clock.Stale().Tick();
  EXPECT_EQ(form->Session().Leds().FixImage, 3);
  EXPECT_EQ(clock.Stale().Interval(), 1200);
  EXPECT_EQ(clock.Stale().Due(), 6200);
  clock.MoveTo(6200);
  clock.Stale().Tick();
  EXPECT_EQ(form->Session().Leds().FixImage, 0);
  EXPECT_FALSE(clock.Stale().Running());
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
    auto& sim = Receiver(c.simProtocol, c.simBaud);
    WriteSettings(sim.Path(), std::to_string(c.simBaud), c.protocol);
    Start();
    Connect();
    if (std::string(c.protocol) == "Auto") {
      EXPECT_EQ(form->Comm.BaudRate(), 19200u);
    }
    sim.line.RunFor(1999);
    EXPECT_EQ(form->Session().SyncTicks(), 3);
    EXPECT_FALSE(clock.Protocol().Enabled());
    EXPECT_EQ(form->SR.Protocol(), c.expect);
    EXPECT_EQ(form->Comm.BaudRate(), c.simBaud);
    EXPECT_TRUE(errors.empty()) << errors.front();
    form.reset();
  }
}

}  // namespace
