// Faults from outside the program, end to end with the whole main window on the session's fake
// clock: a receiver pulled off the port in the middle of its output, a receiver at a rate the search
// cannot find sending nothing but noise for a minute, and a full disk when the settings are written
// at close. Each must give one clear message or recover, keep what was saved, and leave no loop
// spinning on the processor.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QElapsedTimer>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>

#include "SessionFixture.h"
#include "common/PortTree.h"
#include "common/PtyPair.h"
#include "desktop/Timer.h"

namespace {

using desktoptest::SessionTest;

// Processor time of this process's other threads (the port's event thread among them), in seconds.
double OtherThreadsCpuSeconds() {
  timespec process{};
  timespec self{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &process);
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &self);
  return static_cast<double>(process.tv_sec - self.tv_sec) + static_cast<double>(process.tv_nsec - self.tv_nsec) / 1e9;
}

TEST_F(SessionTest, PulledReceiverIsReportedOnceEndsTheSessionAndPluggingItBackRecovers) {
  // The port is reached by a stable name, as /dev/ttyUSB0 comes back when the adapter is plugged in.
  const std::string port = dir / "ttyUSB0";
  auto* sim = &Receiver("nmea", 4800);
  std::filesystem::create_symlink(sim->Path(), port);
  WriteSettings(port, "4800", "NMEA");
  Start();
  Connect();
  sim->line.RunTo(2500);
  ASSERT_EQ(form->Session().SyncTicks(), 3);
  ASSERT_TRUE(form->ValidateLED->Down() && form->Session().Leds().FixImage == 3);
  const QString lastLatitude = form->Latitude->text();

  // After its third burst the receiver is gone: the session ends as if the user had let go of
  // Connect, so nothing on the panel passes for a live line.
  sim->Pull();
  ASSERT_TRUE(desktoptest::RunEventsUntil([&] { return !errors.empty(); }));
  EXPECT_FALSE(form->Comm.Connected());  // closed: its event thread is gone, nothing spins on the dead line
  EXPECT_FALSE(form->ConnectBtn->Down());
  EXPECT_FALSE(clock.Protocol().Enabled());
  EXPECT_FALSE(form->LED_Com->Down());
  EXPECT_FALSE(form->LED_Data->Down());
  EXPECT_FALSE(form->ValidateLED->Down());
  EXPECT_EQ(form->ValidateLED->DownBitmap(), form->ImageList2[0]);
  // The last position stays, as last known: no LED says it is live.
  EXPECT_EQ(form->Latitude->text(), lastLatitude);
  EXPECT_TRUE(form->grab().save(ScreenshotPath("PulledReceiver.png")));
  // Nothing more follows: one box, and no search gives up later with a dialog.
  sim->line.RunFor(12000);
  ASSERT_EQ(errors.size(), 1u) << errors.back();
  EXPECT_EQ(errors[0], "Lost the " + port +
                          " port!\nThe device hung up: it was unplugged, or its other end was closed (Input/output error).");
  EXPECT_TRUE(dialogAt.empty());

  // The user plugs the receiver back in and connects again.
  auto& again = Receiver("nmea", 4800);
  std::filesystem::remove(port);
  std::filesystem::create_symlink(again.Path(), port);
  Connect();
  EXPECT_TRUE(form->Comm.Connected());
  again.line.RunFor(1999);
  EXPECT_EQ(form->Session().SyncTicks(), 3);
  EXPECT_TRUE(form->LED_BaudRate->Down());
  EXPECT_EQ(errors.size(), 1u) << errors.back();

  const IniFile file = CloseAndRead();
  EXPECT_EQ(file.ReadString("Trelvisor", "Port", ""), port);
  EXPECT_EQ(file.ReadString("Trelvisor", "BaudRate", ""), "4800");
}

// A termination signal while the start-up error box is open, and Connect pressed right after, as
// the command line's --connect does once the window is up: closing has begun, so no port opens.
TEST_F(SessionTest, TerminatedDuringTheStartUpBoxTheWindowOpensNoPort) {
  testutil::PtyPair line;
  WriteSettings(line.Path(), "fast", "SiRF");
  TMainFormOptions options = Options();
  options.ShowError = [this](const QString& text) {
    errors.push_back(text.toStdString());
    MainForm->Terminate();  // what the signal does while the box is open
  };
  Start(std::move(options));
  ASSERT_EQ(errors.size(), 1u);
  form->show();
  bool pressed = false;
  QTimer::singleShot(0, form.get(), [&] {
    form->ConnectBtn->SetDown(true);
    pressed = true;
  });
  ASSERT_TRUE(desktoptest::RunEventsUntil([&] { return pressed && !form->isVisible(); }));
  EXPECT_FALSE(form->Comm.Connected());
  EXPECT_FALSE(form->ConnectBtn->Down());
  EXPECT_FALSE(form->LED_Com->Down());
  EXPECT_TRUE(dialogAt.empty());
  EXPECT_EQ(IniFile(IniPath()).ReadString("Trelvisor", "Port", ""), line.Path());
}

TEST_F(SessionTest, MinuteOfNoiseAtAnUnknownRateStaysQuietAndTheRightRateThenSynchronises) {
  // At 4800 and at the search's 19200 an NMEA receiver sending at 57600 is nothing but noise: the
  // search's detection bytes know no NMEA at that rate.
  auto& sim = Receiver("nmea", 57600);
  testutil::PortTree ports;
  desktoptest::AddReceiverAdapter(ports, sim.Path());
  WriteSettings(ports.Dev("ttyUSB0"), "4800", "NMEA");
  Start(Options(ports));
  // The user keeps confirming the same wrong rate for a minute, then picks the receiver's.
  size_t mostBuffered = 0;
  answer = [&](TSetupDataSource& dialog) {
    mostBuffered = std::max({mostBuffered, form->NMEA.Buffer().size(), form->SiRF.BufferedBytes()});
    if (clock.Ms() - connectedAt >= 60000) dialog.BaudRate->setCurrentIndex(dialog.BaudRate->findText("57600"));
    QTest::mouseClick(dialog.OkBtn, Qt::LeftButton);
    return dialog.result();
  };
  const double cpuBefore = OtherThreadsCpuSeconds();
  QElapsedTimer wall;
  wall.start();
  Connect();
  sim.line.RunTo(connectedAt + 60000);
  // Each give-up comes ten seconds after the search began, never sooner; after the dialog's OK the
  // search starts again with the first failure the noise gives.
  ASSERT_GE(dialogAt.size(), 5u);
  EXPECT_LE(dialogAt.size(), 6u);
  EXPECT_EQ(dialogAt[0], 10000);
  for (size_t k = 1; k < dialogAt.size(); ++k) {
    EXPECT_GE(dialogAt[k] - dialogAt[k - 1], 10000) << k;
    EXPECT_LE(dialogAt[k] - dialogAt[k - 1], 11000) << k;
  }
  sim.line.RunTo(connectedAt + 75000);
  ASSERT_EQ(form->Comm.BaudRate(), 57600u);
  // The port's event thread waits for the line, never in a loop: a thread that spun would have
  // taken about as much processor time as the whole run.
  const double cpu = OtherThreadsCpuSeconds() - cpuBefore;
  EXPECT_LT(cpu, 0.25 * static_cast<double>(wall.elapsed()) / 1000.0) << cpu << " s of processor time in "
                                                                         << wall.elapsed() << " ms";
  // Noise never piles up in the decoders.
  EXPECT_LE(mostBuffered, 4096u);
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(form->Session().SyncTicks(), 3);
  EXPECT_EQ(form->SR.Protocol(), gpNMEA);
  EXPECT_TRUE(form->LED_BaudRate->Down());
  const IniFile file = CloseAndRead();
  EXPECT_EQ(file.ReadString("Trelvisor", "BaudRate", ""), "57600");
}

TEST_F(SessionTest, FullDiskAtCloseIsReportedAndTheSavedSettingsStayWhole) {
  WriteSettings("COM3", "9600", "SiRF", "[NMEA]\r\nGGA=1\r\n");
  const std::string saved = testutil::ReadFile(IniPath());
  Start();
  form->show();
  // A full disk, as far as this process can tell: no file may grow beyond 64 bytes.
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  form->close();
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(form->isVisible());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Unable to write to " + IniPath() + " (File too large)");
  EXPECT_EQ(testutil::ReadFile(IniPath()), saved);
  EXPECT_EQ(testutil::EntriesIn(dir.path()), 1u) << "a temporary file was left behind";
}

}  // namespace
