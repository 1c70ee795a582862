// The whole window against the simulated receiver and against a pty whose far end the test plays.
#include <gtest/gtest.h>

#include <QLabel>
#include <QRegularExpression>

#include <dirent.h>

#include <chrono>

#include "WindowFixture.h"
#include "common/Fixtures.h"
#include "handheld/ParserRecorder.h"
#include "common/PtyPair.h"
#include "common/ReceiverSimProcess.h"
#include "handheld/core/ProtocolState.h"
#include "handheld/core/SignalTable.h"
#include "handheld/ui/CommandSheet.h"
#include "handheld/ui/HandheldStatusBar.h"
#include "handheld/ui/NavigationView.h"
#include "platform/TtyDevice.h"

using namespace handheld;
using testutil::WaitUntil;

namespace {

int ThreadCount() {
  int n = 0;
  if (DIR* d = ::opendir("/proc/self/task")) {
    while (dirent* e = ::readdir(d)) n += e->d_name[0] != '.';
    ::closedir(d);
  }
  return n;
}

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
struct SheetFixture {
  explicit SheetFixture(int32_t protocol)
      : stored(testutil::RecordFor("pty   " + pty.Path(), 9600, protocol)), f(&stored) {
    EXPECT_TRUE(f.window->Link().ConnectPort());
    sheet = std::make_unique<CommandSheet>(*f.window);
  }
  // What came within the time, and how long the page took.
  std::string Sent(std::chrono::milliseconds wait = std::chrono::milliseconds(300)) {
    const auto bytes = pty.ReadFor(wait);
    return std::string(bytes.begin(), bytes.end());
  }
  template <typename F>
  int Timed(F f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  }
  testutil::PtyPair pty;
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
  const int ms = s.Timed([&] { s.sheet->initializeOk->click(); });
  EXPECT_EQ(s.Sent(), "$PSRF101,0,0,0,96000,0,0,12,52*2c\r\n");
  EXPECT_GE(ms, 35 * 30000 / 9600);
  EXPECT_EQ(s.sheet->result(), QDialog::Accepted);
  s.f.window->Link().DisconnectPort();

  SheetFixture factory(psSiRF);
  const int factoryMs = factory.Timed([&] { factory.sheet->initializeOk->click(); });
  const auto frame = testutil::Hex("A0 A2 00 19 80 00 00 00 00 00 00 00 00 00 00 00 00 00 01 77 00 00 00 00 00 00 00 0C 38 01 3C B0 B3");
  EXPECT_EQ(factory.Sent(), std::string(frame.begin(), frame.end()));
  EXPECT_GE(factoryMs, 990000 / 9600 + 800);
  EXPECT_EQ(factory.f.window->Link().CurrentProtocol(), psAutoScan);
  ASSERT_TRUE(WaitUntil([&] { return factory.f.window->ScanButton()->isChecked(); }));
  factory.f.window->Link().DisconnectPort();
}

TEST(HandheldEndToEnd, NmeaPageSendsTenRatesThenTheSwitchAndPausesEach) {
  SheetFixture s(psNMEA);
  s.sheet->rates[0]->setValue(2);
  s.sheet->nmeaBaud->setCurrentIndex(0);  // 4800
  const int ms = s.Timed([&] { s.sheet->nmeaOk->click(); });
  EXPECT_EQ(s.Sent(),
            "$PSRF103,0,0,2,1*26\r\n$PSRF103,1,0,0,1*25\r\n$PSRF103,2,0,5,1*23\r\n$PSRF103,3,0,5,1*22\r\n"
            "$PSRF103,4,0,1,1*21\r\n$PSRF103,5,0,1,1*20\r\n$PSRF103,6,0,0,1*22\r\n$PSRF103,7,0,0,1*23\r\n"
            "$PSRF103,8,0,0,1*2c\r\n$PSRF103,9,0,0,1*2d\r\n$PSRF100,1,4800,8,1,0*0e\r\n");
  EXPECT_GE(ms, 10 * (21 * 30000 / 9600) + 26 * 30000 / 9600);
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
  const int ms = sirf.Timed([&] { sirf.sheet->nmeaOk->click(); });
  const auto frame = testutil::Hex(
      "A0 A2 00 18 81 02 01 01 00 01 05 01 05 01 01 01 01 01 00 01 00 01 00 01 00 01 25 80 01 3F B0 B3");
  EXPECT_EQ(sirf.Sent(), std::string(frame.begin(), frame.end()));
  EXPECT_GE(ms, 960000 / 9600);
  EXPECT_EQ(sirf.f.window->Link().CurrentProtocol(), psNMEA);
  sirf.f.window->Link().DisconnectPort();

  SheetFixture nmea(psNMEA);
  const int ms2 = nmea.Timed([&] { nmea.sheet->sirfOk->click(); });
  EXPECT_EQ(nmea.Sent(), "$PSRF100,0,38400,8,1,0*3c\r\n");
  EXPECT_GE(ms2, 27 * 30000 / 9600);
  EXPECT_EQ(nmea.pty.SlaveLine().baudRate, 38400u);
  EXPECT_EQ(nmea.f.window->Link().CurrentProtocol(), psSiRF);
  // In SiRF now, a new rate goes out as message 134 at the rate of the moment.
  auto again = std::make_unique<CommandSheet>(*nmea.f.window);
  again->sirfBaud->setCurrentIndex(1);  // 9600
  const int ms3 = nmea.Timed([&] { again->sirfOk->click(); });
  const auto m134 = testutil::Hex("A0 A2 00 09 86 00 00 25 80 08 01 00 00 01 34 B0 B3");
  EXPECT_EQ(nmea.Sent(), std::string(m134.begin(), m134.end()));
  EXPECT_GE(ms3, 510000 / 38400);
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
  EXPECT_EQ(s.Sent(std::chrono::milliseconds(100)), "");
  s.f.window->Link().DisconnectPort();
}

TEST(HandheldEndToEnd, FiftyQuickConnectCyclesWhileDataFlows) {
  testutil::ReceiverSimProcess sim({"--protocol", "nmea", "--baud", "9600", "--period", "20"});
  const SettingsRecord stored = testutil::RecordFor("pty   " + sim.Path(), 9600, psNMEA);
  testutil::WindowFixture f(&stored);
  HandheldWindow& w = *f.window;
  const int threadsBefore = ThreadCount();
  for (int i = 0; i < 50; ++i) {
    w.ConnectButton()->click();
    ASSERT_TRUE(w.Link().IsOpen()) << i << " " << (f.messages.empty() ? "" : f.messages.back());
    QApplication::processEvents();
    if (i % 10 == 0) WaitUntil([] { return false; }, 60);
    w.ConnectButton()->click();
    ASSERT_FALSE(w.Link().IsOpen()) << i;
  }
  QApplication::processEvents();  // the updates the last reader posted before it was joined
  EXPECT_EQ(ThreadCount(), threadsBefore);
  EXPECT_TRUE(f.messages.empty());
  TtyDevice again;
  EXPECT_EQ(again.Open(sim.Path()), 0);  // no descriptor of ours holds the port
}
