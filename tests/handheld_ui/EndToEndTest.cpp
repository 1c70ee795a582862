// The whole window against the simulated receiver and against a pty whose far end the test plays.
#include <gtest/gtest.h>

#include <QLabel>
#include <QRegularExpression>

#include <chrono>

#include "WindowFixture.h"
#include "common/Fixtures.h"
#include "handheld/FakeLinkClock.h"
#include "handheld/ParserRecorder.h"
#include "common/PtyPair.h"
#include "common/ReceiverSimProcess.h"
#include "common/ThreadCount.h"
#include "handheld/core/NmeaCommands.h"
#include "handheld/core/ProtocolState.h"
#include "handheld/core/SignalTable.h"
#include "handheld/ui/CommandSheet.h"
#include "handheld/ui/HandheldStatusBar.h"
#include "handheld/ui/NavigationView.h"
#include "platform/TtyDevice.h"

using namespace handheld;
using testutil::WaitUntil;

namespace {

std::string Label(HandheldWindow& w, int index) { return w.NavView()->Label(index)->text().toStdString(); }

void ExpectMatches(const std::string& text, const char* pattern) {
  EXPECT_TRUE(QRegularExpression(QString("^") + pattern + "$").match(QString::fromStdString(text)).hasMatch())
      << "'" << text << "' does not match " << pattern;
}

}  // namespace

TEST(HandheldEndToEnd, ScanFindsTheReceiversRateAndProtocol) {
  struct Case {
    const char* protocol;
    const char* baud;
    const char* status;
    int32_t state;
  };
  const Case cases[] = {{"nmea", "38400", "NMEA", psNMEA}, {"sirf", "57600", "SiRF", psSiRF}, {"nmea", "4800", "NMEA", psNMEA}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.protocol) + " " + c.baud);
    testutil::ReceiverSimProcess sim({"--protocol", c.protocol, "--baud", c.baud, "--period", "150"});
    ASSERT_FALSE(sim.Path().empty());
    const SettingsRecord stored = testutil::RecordFor("pty   " + sim.Path(), 9600, psAutoScan);
    testutil::WindowFixture f(&stored);
    HandheldWindow& w = *f.window;
    w.ScanButton()->click();  // checked: scan
    w.ConnectButton()->click();
    ASSERT_TRUE(w.Link().IsOpen());
    ASSERT_TRUE(WaitUntil([&] { return w.StatusBar()->Text(0) == c.status; }, 30000)) << sim.Log();
    EXPECT_EQ(w.Link().CurrentProtocol(), c.state);
    EXPECT_EQ(std::to_string(w.Link().PortBaudRate()), c.baud);
    EXPECT_EQ(w.StatusBar()->Text(2).toStdString(), c.baud);
    EXPECT_FALSE(w.ScanButton()->isChecked());
    // Found: the list repaints again at the next tick.
    ASSERT_TRUE(WaitUntil([&] { return w.DevelopmentView()->updatesEnabled(); }, 10000));
    w.close();
    EXPECT_EQ(ReadDataFile(f.DataPath()).record.Protocol, c.state);
  }
}

TEST(HandheldEndToEnd, ReplayedNmeaCaptureFillsNavigationAndSignalViews) {
  TRELVISOR_REQUIRE_FIXTURE(capture, "gpslim236.log");
  ASSERT_FALSE(capture.empty());
  testutil::ReceiverSimProcess sim(
      {"--protocol", "nmea", "--baud", "4800", "--period", "100", "--replay", testutil::FixturesDir() + "/gpslim236.log"});
  const SettingsRecord stored = testutil::RecordFor("pty   " + sim.Path(), 4800, psNMEA);
  testutil::WindowFixture f(&stored);
  HandheldWindow& w = *f.window;
  ASSERT_TRUE(w.Link().ConnectPort());
  ASSERT_TRUE(WaitUntil([&] { return !Label(w, nlUtc).empty() && !Label(w, nlPrnList).empty() &&
                                      w.State().lastGsv.satellitesInView > 0; }, 20000))
      << sim.Log();
  w.Link().DisconnectPort();
  ExpectMatches(Label(w, nlPosition), R"(-?\d+ -?\d+ -?\d+)");
  ExpectMatches(Label(w, nlLatitude), R"(\d{1,2}\.\d{5} [NS])");
  ExpectMatches(Label(w, nlLongitude), R"(\d{1,3}\.\d{5} [EW])");
  ExpectMatches(Label(w, nlAltitude), R"(-?\d+\.\d{5})");
  ExpectMatches(Label(w, nlUtc), R"(\d\d:\d\d:\d\d)");
  ExpectMatches(Label(w, nlSatsUsed), R"(\d\d)");
  ExpectMatches(Label(w, nlHdop), R"(\d+\.\d)");
  ExpectMatches(Label(w, nlPrnList), R"(\[[ \d]\d(,[ \d]\d)*\])");
  EXPECT_EQ(Label(w, nlVelocity), "");
  EXPECT_EQ(w.StatusBar()->Text(0), "NMEA");
  const auto rows = SignalRowsNmea(w.State().lastGsv);
  ASSERT_FALSE(rows.empty());
  for (const SignalRow& row : rows) {
    ExpectMatches(row.text[0], R"(\d\d+)");
    EXPECT_EQ(row.text[1], "");
    ExpectMatches(row.text[2], R"(\d{3})");
    ExpectMatches(row.text[3], R"(-?\d\d)");
    ExpectMatches(row.text[4], R"(\d\d+)");
  }
  // The list holds the sentences without their line ends, at most 100.
  w.Command(cmdDevelopment);
  ASSERT_GT(w.DevelopmentView()->count(), 0);
  EXPECT_LE(w.DevelopmentView()->count(), 100);
  EXPECT_TRUE(w.DevelopmentView()->item(0)->text().startsWith("$"));
  EXPECT_FALSE(w.DevelopmentView()->item(0)->text().endsWith("\n"));
}

TEST(HandheldEndToEnd, ReplayedSirfCaptureFillsNavigationAndSignalViews) {
  TRELVISOR_REQUIRE_FIXTURE(capture, "bu303-moving.log");
  ASSERT_FALSE(capture.empty());
  testutil::ReceiverSimProcess sim(
      {"--protocol", "sirf", "--baud", "9600", "--period", "100", "--replay", testutil::FixturesDir() + "/bu303-moving.log"});
  const SettingsRecord stored = testutil::RecordFor("pty   " + sim.Path(), 9600, psSiRF);
  testutil::WindowFixture f(&stored);
  HandheldWindow& w = *f.window;
  ASSERT_TRUE(w.Link().ConnectPort());
  ASSERT_TRUE(WaitUntil([&] { return !Label(w, nlVelocity).empty() && w.State().lastTrackerData.channels > 0; }, 20000))
      << sim.Log();
  w.Link().DisconnectPort();
  ExpectMatches(Label(w, nlPosition), R"(-?\d+ -?\d+ -?\d+)");
  ExpectMatches(Label(w, nlVelocity), R"(-?\d+\.\d{3} -?\d+\.\d{3} -?\d+\.\d{3})");
  ExpectMatches(Label(w, nlLatitude), R"(\d{1,2}\.\d{5} [NS])");
  ExpectMatches(Label(w, nlLongitude), R"(\d{1,3}\.\d{5} [EW])");
  ExpectMatches(Label(w, nlUtc), R"(\d\d:\d\d:\d\d)");
  ExpectMatches(Label(w, nlSatsUsed), R"(\d\d)");
  ExpectMatches(Label(w, nlHdop), R"(\d+\.\d)");
  EXPECT_EQ(w.StatusBar()->Text(0), "SiRF");
  const auto rows = SignalRowsSirf(w.State().lastTrackerData);
  ASSERT_FALSE(rows.empty());
  for (const SignalRow& row : rows) {
    ExpectMatches(row.text[0], R"(\d\d+)");
    ExpectMatches(row.text[1], R"([0-9A-F]{2,4})");
    ExpectMatches(row.text[2], R"(\d{3})");
    ExpectMatches(row.text[3], R"(-?\d\d)");
    ExpectMatches(row.text[4], R"(\d\d+)");
  }
}

namespace {

// The window connected to a pty in `protocol` at 9600; the test reads what reaches the receiver.
// The pauses after the commands pass on a recorded clock: the test reads their lengths.
struct SheetFixture {
  explicit SheetFixture(int32_t protocol)
      : stored(testutil::RecordFor("pty   " + pty.Path(), 9600, protocol)),
        f(&stored, [this](HandheldWindowOptions& options) { options.sleep = [this](int ms) { pauses.push_back(ms); }; }) {
    EXPECT_TRUE(f.window->Link().ConnectPort());
    sheet = std::make_unique<CommandSheet>(*f.window);
  }
  // What the page sent: the bytes ahead of a mark that the test writes behind them.
  std::string Sent() {
    const std::string mark = "<mark>";
    EXPECT_TRUE(f.window->Link().WritePort(mark));
    std::string got;
    while (got.size() < mark.size() || got.compare(got.size() - mark.size(), mark.size(), mark) != 0) {
      const auto bytes = pty.Read(1);
      if (bytes.empty()) {
        ADD_FAILURE() << "the mark did not come: " << got;
        return got;
      }
      got.append(bytes.begin(), bytes.end());
    }
    return got.substr(0, got.size() - mark.size());
  }
  // The pauses so far, then none.
  std::vector<int> TakePauses() { return std::exchange(pauses, {}); }
  testutil::PtyPair pty;
  std::vector<int> pauses;
  SettingsRecord stored;
  testutil::WindowFixture f;
  std::unique_ptr<CommandSheet> sheet;
};

}  // namespace

TEST(HandheldEndToEnd, CommandSheetOpensOnInitializeWithTabsAtTheBottom) {
  SheetFixture s(psNMEA);
  EXPECT_EQ(s.sheet->windowTitle(), "Trelvisor Command");
  EXPECT_EQ(s.sheet->Tabs()->tabPosition(), QTabWidget::South);
  EXPECT_EQ(s.sheet->Tabs()->currentIndex(), 0);
  EXPECT_EQ(s.sheet->Tabs()->tabText(0), "Initialize");
  EXPECT_EQ(s.sheet->Tabs()->tabText(1), "NMEA");
  EXPECT_EQ(s.sheet->Tabs()->tabText(2), "SiRF");
  EXPECT_TRUE(s.sheet->resetButtons[3]->isChecked());
  EXPECT_TRUE(s.sheet->rawTrack->isChecked() && s.sheet->developmentData->isChecked());
  EXPECT_EQ(s.sheet->rates[2]->value(), 5);
  EXPECT_EQ(s.sheet->rates[0]->maximum(), 255);
  EXPECT_EQ(s.sheet->sirfBaud->currentText(), "38400");
  s.f.window->Link().DisconnectPort();
}

TEST(HandheldEndToEnd, InitializePageSendsTheResetAndPauses) {
  SheetFixture s(psNMEA);
  s.sheet->resetButtons[2]->setChecked(true);  // cold
  s.sheet->initializeOk->click();
  EXPECT_EQ(s.Sent(), "$PSRF101,0,0,0,96000,0,0,12,52*2c\r\n");
  EXPECT_EQ(s.TakePauses(), std::vector<int>{109});  // 35 x 30000 / 9600 = 109.375
  EXPECT_EQ(s.sheet->result(), QDialog::Accepted);
  s.f.window->Link().DisconnectPort();

  SheetFixture factory(psSiRF);
  factory.sheet->initializeOk->click();
  const auto frame = testutil::Hex("A0 A2 00 19 80 00 00 00 00 00 00 00 00 00 00 00 00 00 01 77 00 00 00 00 00 00 00 0C 38 01 3C B0 B3");
  EXPECT_EQ(factory.Sent(), std::string(frame.begin(), frame.end()));
  EXPECT_EQ(factory.TakePauses(), (std::vector<int>{103, 800}));  // 33 x 30000 / 9600 = 103.125
  EXPECT_EQ(factory.f.window->Link().CurrentProtocol(), psAutoScan);
  ASSERT_TRUE(WaitUntil([&] { return factory.f.window->ScanButton()->isChecked(); }));
  factory.f.window->Link().DisconnectPort();
}

TEST(HandheldEndToEnd, NmeaPageSendsTenRatesThenTheSwitchAndPausesEach) {
  SheetFixture s(psNMEA);
  s.sheet->rates[0]->setValue(2);
  s.sheet->nmeaBaud->setCurrentIndex(0);  // 4800
  s.sheet->nmeaOk->click();
  EXPECT_EQ(s.Sent(),
            "$PSRF103,0,0,2,1*26\r\n$PSRF103,1,0,0,1*25\r\n$PSRF103,2,0,5,1*23\r\n$PSRF103,3,0,5,1*22\r\n"
            "$PSRF103,4,0,1,1*21\r\n$PSRF103,5,0,1,1*20\r\n$PSRF103,6,0,0,1*22\r\n$PSRF103,7,0,0,1*23\r\n"
            "$PSRF103,8,0,0,1*2c\r\n$PSRF103,9,0,0,1*2d\r\n$PSRF100,1,4800,8,1,0*0e\r\n");
  // Each at 9600, the rate the commands went out at: 21 x 30000 / 9600 = 65.625, and for the switch
  // 26 x 30000 / 9600 = 81.25.
  std::vector<int> pauses(10, 65);
  pauses.push_back(81);
  EXPECT_EQ(s.TakePauses(), pauses);
  EXPECT_EQ(s.pty.SlaveLine().baudRate, 4800u);
  EXPECT_EQ(s.f.window->Settings().MsgRates[0], "2");
  EXPECT_EQ(s.f.window->Settings().NmeaBaudRate, 4800);
  s.f.window->close();
  const SettingsRecord saved = ReadDataFile(s.f.DataPath()).record;
  EXPECT_EQ(saved.MsgRates[0], "2");
  EXPECT_EQ(saved.BaudRate, 4800);
}

TEST(HandheldEndToEnd, NmeaPageInSirfSendsMessage129AndSirfPageInNmeaSendsPsrf100) {
  SheetFixture sirf(psSiRF);
  sirf.sheet->nmeaOk->click();
  const auto frame = testutil::Hex(
      "A0 A2 00 18 81 02 01 01 00 01 05 01 05 01 01 01 01 01 00 01 00 01 00 01 00 01 25 80 01 3F B0 B3");
  EXPECT_EQ(sirf.Sent(), std::string(frame.begin(), frame.end()));
  EXPECT_EQ(sirf.TakePauses(), std::vector<int>{100});  // 32 x 30000 / 9600
  EXPECT_EQ(sirf.f.window->Link().CurrentProtocol(), psNMEA);
  sirf.f.window->Link().DisconnectPort();

  SheetFixture nmea(psNMEA);
  nmea.sheet->sirfOk->click();
  EXPECT_EQ(nmea.Sent(), "$PSRF100,0,38400,8,1,0*3c\r\n");
  EXPECT_EQ(nmea.TakePauses(), std::vector<int>{84});  // 27 x 30000 / 9600 = 84.375
  EXPECT_EQ(nmea.pty.SlaveLine().baudRate, 38400u);
  EXPECT_EQ(nmea.f.window->Link().CurrentProtocol(), psSiRF);
  // In SiRF now, a new rate goes out as message 134 at the rate of the moment.
  auto again = std::make_unique<CommandSheet>(*nmea.f.window);
  again->sirfBaud->setCurrentIndex(1);  // 9600
  again->sirfOk->click();
  const auto m134 = testutil::Hex("A0 A2 00 09 86 00 00 25 80 08 01 00 00 01 34 B0 B3");
  EXPECT_EQ(nmea.Sent(), std::string(m134.begin(), m134.end()));
  EXPECT_EQ(nmea.TakePauses(), std::vector<int>{13});  // 17 x 30000 / 38400 = 13.28
  EXPECT_EQ(nmea.pty.SlaveLine().baudRate, 9600u);
  nmea.f.window->Link().DisconnectPort();
}

TEST(HandheldEndToEnd, NmeaDefaultButtonKeepsTheSheetOpenAndStoresTheRates) {
  SheetFixture s(psNMEA);
  s.sheet->rates[4]->setValue(9);
  s.sheet->nmeaDefault->click();
  EXPECT_EQ(s.sheet->nmeaBaud->currentText(), "4800");
  EXPECT_EQ(s.sheet->rates[4]->value(), 1);
  EXPECT_EQ(s.f.window->Settings().MsgRates, DefaultMsgRates());
  EXPECT_EQ(s.Sent(), "");
  EXPECT_TRUE(s.TakePauses().empty());
  s.f.window->Link().DisconnectPort();
}

TEST(HandheldEndToEnd, FiftyQuickConnectCyclesWhileDataFlows) {
  testutil::ReceiverSimProcess sim({"--protocol", "nmea", "--baud", "9600", "--period", "20"});
  auto clock = std::make_shared<testutil::FakeLinkClock>();
  const SettingsRecord stored = testutil::RecordFor("pty   " + sim.Path(), 9600, psNMEA);
  testutil::WindowFixture f(&stored, [&](HandheldWindowOptions& options) { options.linkClock = clock; });
  HandheldWindow& w = *f.window;
  const int threadsBefore = testutil::ThreadCount();
  for (int i = 0; i < 50; ++i) {
    w.ConnectButton()->click();
    ASSERT_TRUE(w.Link().IsOpen()) << i << " " << (f.messages.empty() ? "" : f.messages.back());
    QApplication::processEvents();
    // Now and then a connection that really reads.
    if (i % 10 == 0) {
      ASSERT_TRUE(clock->WaitChunks(clock->Chunks() + 1)) << i;
    }
    w.ConnectButton()->click();
    ASSERT_FALSE(w.Link().IsOpen()) << i;
  }
  QApplication::processEvents();  // the updates the last reader posted before it was joined
  EXPECT_EQ(testutil::ThreadCount(), threadsBefore);
  EXPECT_TRUE(f.messages.empty());
  EXPECT_GE(w.State().listLines.size(), 1u);
  TtyDevice again;
  EXPECT_EQ(again.Open(sim.Path()), 0);  // no descriptor of ours holds the port
}

// The receiver is switched to another rate behind Pelmarine's back (a $PSRF100 from elsewhere), so
// only noise comes at the rate the scan found. Within seconds the status stops claiming NMEA and a
// fix, the last values staying shown; after ten seconds of nothing but failures the scan runs
// again and finds the receiver at its new rate, fix and all. The simulated receiver sends in real
// time; the link's clock moves a second for each chunk, as a receiver sends a burst a second.
TEST(HandheldEndToEnd, ReceiverSwitchedToAnotherRateIsFoundAgainByTheScan) {
  testutil::ReceiverSimProcess sim({"--protocol", "nmea", "--baud", "9600", "--period", "100"});
  ASSERT_FALSE(sim.Path().empty());
  auto clock = std::make_shared<testutil::FakeLinkClock>();
  const SettingsRecord stored = testutil::RecordFor("pty   " + sim.Path(), 4800, psAutoScan);
  testutil::WindowFixture f(&stored, [&](HandheldWindowOptions& options) { options.linkClock = clock; });
  HandheldWindow& w = *f.window;
  w.show();
  w.ScanButton()->click();  // checked: scan
  w.ConnectButton()->click();
  ASSERT_TRUE(w.Link().IsOpen());
  auto status = [&](int part) { return w.StatusBar()->Text(part).toStdString(); };
  auto fixAt = [&](int32_t rate) {
    return status(0) == "NMEA" && status(3) == "Fixed" && w.Link().PortBaudRate() == rate;
  };
  // Runs the receiver until `done` holds or `limitMs` of the clock passed; the clock's time then.
  auto run = [&](auto done, int64_t limitMs) {
    const int64_t end = clock->NowMs() + limitMs;
    for (;;) {
      QApplication::processEvents();
      if (done() || clock->NowMs() > end) return clock->NowMs();
      const uint64_t chunks = clock->Chunks();
      if (!clock->WaitChunks(chunks + 1)) return clock->NowMs();
      clock->Advance(1000);
      clock->WaitIdle();
    }
  };
  run([&] { return fixAt(9600); }, 30000);
  ASSERT_TRUE(fixAt(9600)) << sim.Log();
  EXPECT_FALSE(w.ScanButton()->isChecked());

  // The receiver's last good burst came up to a step of the clock before the command, or, until it
  // has taken the command, a little after: the times below hold to a step (a second and the LED
  // pauses of the chunks that came meanwhile).
  handheld::PSRF100Data toNmea38400{1, 38400, 8, 1, 0};
  const int64_t switched = clock->NowMs();
  ASSERT_TRUE(w.Link().WritePort(BuildPSRF100(toNmea38400)));
  ASSERT_TRUE(sim.WaitForLog("applied", 1, std::chrono::seconds(10))) << sim.Log();

  const int64_t dropped = run([&] { return status(3) == "Unfixed"; }, 20000);
  EXPECT_LE(dropped - switched, 5000 + 2000);
  EXPECT_EQ(status(0), "Connect...");
  EXPECT_EQ(w.Link().PortBaudRate(), 9600);
  EXPECT_FALSE(Label(w, nlLatitude).empty()) << "the last position stays shown";
  EXPECT_TRUE(w.grab().toImage().save(QString::fromStdString(testutil::BuildDir() + "/pelmarine-rate-lost.png")));

  const int64_t rescanned = run([&] { return w.ScanButton()->isChecked(); }, 20000);
  EXPECT_GE(rescanned - switched, 10000 - 1100);
  EXPECT_LE(rescanned - switched, 10000 + 2000);
  // The scan's time: a burst at each rate of the table, and one more.
  const int64_t found = run([&] { return fixAt(38400); }, 30000);
  EXPECT_TRUE(fixAt(38400)) << sim.Log();
  EXPECT_LE(found - rescanned, static_cast<int64_t>(BaudTable.size() + 1) * 1100);
  EXPECT_FALSE(w.ScanButton()->isChecked());
  EXPECT_TRUE(w.grab().toImage().save(QString::fromStdString(testutil::BuildDir() + "/pelmarine-rate-found.png")));
  EXPECT_TRUE(f.messages.empty()) << f.messages.front();
  w.hide();
}
