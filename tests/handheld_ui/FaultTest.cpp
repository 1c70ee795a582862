// Faults from outside the program, end to end with the whole Pelmarine window: a receiver pulled off
// the port in the middle of its output, a receiver at a rate the scan can never find sending noise
// for a minute (of the link's clock, which the test moves), the port held by another program, and a
// data file that cannot be written (a folder that takes no new file, a full disk). Each must give a
// clear message or recover, keep what was saved, and leave no loop spinning on the processor.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

#include "WindowFixture.h"
#include "common/InaccessiblePath.h"
#include "common/PtyPair.h"
#include "common/ReceiverSimProcess.h"
#include "common/ThreadCount.h"
#include "handheld/FakeLinkClock.h"
#include "handheld/HandheldReceiver.h"
#include "handheld/core/ProtocolState.h"
#include "handheld/ui/HandheldStatusBar.h"
#include "platform/TtyDevice.h"

using namespace handheld;
using testutil::WaitUntil;

TEST(HandheldFaults, PulledReceiverDisconnectsWithoutSpinningAndPluggingItBackRecovers) {
  // A stable device name, as /dev/ttyUSB0 comes back when the adapter is plugged in again. The data
  // file keeps at most 31 characters of the port text, so the folder's name is short.
  char folder[] = "/tmp/ttyXXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  struct RemoveFolder {
    std::string path;
    ~RemoveFolder() { std::filesystem::remove_all(path); }
  } removeFolder{folder};
  const std::string port = std::string(folder) + "/ttyUSB0";
  auto sim = std::make_unique<testutil::ReceiverSimProcess>(
      std::vector<std::string>{"--protocol", "nmea", "--baud", "9600", "--period", "200", "--link", port,
                               "--hangup-after", "5"});
  ASSERT_FALSE(sim->Path().empty());
  const SettingsRecord stored = testutil::RecordFor("pty   " + port, 9600, psNMEA);
  testutil::WindowFixture f(&stored);
  HandheldWindow& w = *f.window;
  const int threadsBefore = testutil::ThreadCount();
  w.Command(cmdDevelopment);  // the list that shows the sentences
  w.ConnectButton()->click();
  ASSERT_TRUE(w.Link().IsOpen());
  ASSERT_TRUE(WaitUntil([&] { return w.DevelopmentView()->count() > 0; }, 10000));

  // The receiver goes away after its fifth burst: the window lets go of the port and says so.
  ASSERT_TRUE(WaitUntil([&] { return !w.Link().IsOpen(); }, 10000));
  ASSERT_TRUE(WaitUntil([&] { return w.StatusBar()->Text(0) == "Disconnect"; }, 10000));
  EXPECT_FALSE(w.ConnectButton()->isChecked());
  EXPECT_EQ(w.StatusBar()->Text(3), "Unfixed");
  EXPECT_EQ(f.messages, std::vector<std::string>{"Error!|Lost the pty   " + port +
                                                 " port!\nThe device hung up: it was unplugged, or its other end was closed (Input/output error)."});
  // Nothing keeps working on a port that is gone: the reader has ended and the tick stopped.
  EXPECT_EQ(testutil::ThreadCount(), threadsBefore);
  EXPECT_FALSE(w.Tick().isActive());
  f.messages.clear();

  // Plugged back in, the same name connects again and the sentences flow.
  sim.reset();
  testutil::ReceiverSimProcess again({"--protocol", "nmea", "--baud", "9600", "--period", "200", "--link", port});
  ASSERT_FALSE(again.Path().empty());
  const int lines = w.DevelopmentView()->count();
  w.ConnectButton()->click();
  ASSERT_TRUE(w.Link().IsOpen());
  ASSERT_TRUE(WaitUntil([&] { return w.DevelopmentView()->count() > lines; }, 10000));

  w.close();
  const DataFileRead saved = ReadDataFile(f.DataPath());
  EXPECT_EQ(saved.record.Port, "pty   " + port);
  EXPECT_EQ(saved.record.BaudRate, 9600);
}

TEST(HandheldFaults, MinuteOfNoiseWhileScanningStaysQuietAndDisconnectsAtOnce) {
  // The scan tries 4800 to 57600; a receiver at 115200 is noise at every one of them. It sends a
  // burst every quarter second of the link's clock, real bytes through a real port.
  testutil::PtyPair pty;
  auto clock = std::make_shared<testutil::FakeLinkClock>();
  const SettingsRecord stored = testutil::RecordFor("pty   " + pty.Path(), 9600, psAutoScan);
  testutil::WindowFixture f(&stored, [&](HandheldWindowOptions& options) { options.linkClock = clock; });
  HandheldWindow& w = *f.window;
  w.ScanButton()->click();  // checked: scan
  w.ConnectButton()->click();
  ASSERT_TRUE(w.Link().IsOpen());

  std::set<int32_t> ratesTried;
  const int64_t start = clock->NowMs();
  const uint64_t waitsBefore = clock->Waits();
  uint64_t bursts = 0;
  while (clock->NowMs() - start < 60000) {
    const uint64_t chunks = clock->Chunks();
    pty.Write(testutil::Noise());
    ASSERT_TRUE(clock->WaitIdle(chunks + 1));
    clock->Advance(250);
    ASSERT_TRUE(clock->WaitIdle());
    ++bursts;
    QApplication::processEvents();  // what the reader posted
    ratesTried.insert(w.Link().PortBaudRate());
    ASSERT_TRUE(w.Link().IsOpen());
    ASSERT_TRUE(w.ScanButton()->isChecked());
  }
  // The reader waited once per chunk and once per step of the clock, give or take a chunk cut in
  // two: it never woke to find nothing to do.
  EXPECT_LE(clock->Waits() - waitsBefore, 3 * bursts) << bursts << " bursts";
  // The scan went on stepping through its rates the whole time, and never claimed a protocol.
  EXPECT_EQ(ratesTried.size(), BaudTable.size());
  EXPECT_EQ(w.Link().CurrentProtocol(), psAutoScan);
  EXPECT_EQ(w.StatusBar()->Text(0), "Connect...");
  EXPECT_EQ(w.StatusBar()->Text(3), "Unfixed");
  EXPECT_TRUE(f.messages.empty()) << f.messages.front();

  // The reader is woken and joined at once, however busy the line.
  testutil::PlayedReceiver flood(pty, 115200, testutil::NmeaFixBurst());
  ASSERT_TRUE(clock->WaitChunks(clock->Chunks() + 3));
  const auto before = std::chrono::steady_clock::now();
  w.Action(cmdDisconnect)->trigger();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
  EXPECT_FALSE(w.Link().IsOpen());
  flood.Stop();
}

TEST(HandheldFaults, PortHeldByAnotherProgramSaysWhy) {
  testutil::ReceiverSimProcess sim({"--protocol", "nmea", "--baud", "9600"});
  ASSERT_FALSE(sim.Path().empty());
  TtyDevice other;
  ASSERT_EQ(other.Open(sim.Path()), 0);
  const SettingsRecord stored = testutil::RecordFor("pty   " + sim.Path(), 9600, psNMEA);
  testutil::WindowFixture f(&stored);
  HandheldWindow& w = *f.window;
  w.ConnectButton()->click();
  EXPECT_FALSE(w.Link().IsOpen());
  EXPECT_FALSE(w.ConnectButton()->isChecked());
  ASSERT_EQ(f.messages.size(), 1u);
  EXPECT_EQ(f.messages[0].rfind("Error!|Couldn't open the pty   " + sim.Path() + " port!\n", 0), 0u) << f.messages[0];
  EXPECT_NE(f.messages[0].find("in use"), std::string::npos) << f.messages[0];
  // Once the other program lets go, the port opens.
  other.Close();
  w.ConnectButton()->click();
  EXPECT_TRUE(w.Link().IsOpen());
}

TEST(HandheldFaults, DataFileThatCannotBeWrittenIsReportedOnceAndTheSavedOneStaysWhole) {
  struct Case {
    const char* name;
    bool fullDisk;  // else the folder of the file takes no new file
    const char* reason;
  };
  for (const Case& c : {Case{"full disk", true, "File too large"}, Case{"folder one cannot write in", false, "Permission denied"}}) {
    SCOPED_TRACE(c.name);
    const SettingsRecord stored = testutil::RecordFor("pty   /dev/ttyUSB3", 38400, psSiRF);
    testutil::WindowFixture f(&stored);
    const std::string saved = testutil::ReadFile(f.DataPath());
    ASSERT_EQ(saved.size(), kSettingsRecordSize);
    f.window->Settings().SirfBaudRate = 4800;  // a change that would be written

    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    std::optional<testutil::InaccessiblePath> locked;
    if (c.fullDisk) {
      rlimit small = old;
      small.rlim_cur = 100;  // the record is 180 bytes
      ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    } else {
      locked.emplace(f.dir.path().string());
      if (!locked->Holds()) GTEST_SKIP() << "this test cannot lock a folder";
    }
    // Closed, then destroyed: the file is written once, and its failure shown once, while the
    // window still stands.
    f.window->show();
    f.window->close();
    f.window.reset();
    locked.reset();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    // The new file is made beside the old one: the folder refuses it, and is named.
    const std::string reason =
        c.fullDisk ? c.reason : "cannot create a file in the folder " + f.dir.path().string() + ": " + c.reason;
    EXPECT_EQ(f.messages, std::vector<std::string>{"Error!|Cannot write " + f.DataPath() + ": " + reason});
    EXPECT_EQ(testutil::ReadFile(f.DataPath()), saved);
    EXPECT_EQ(testutil::EntriesIn(f.dir.path()), 1u) << "a temporary file was left behind";
  }
}
