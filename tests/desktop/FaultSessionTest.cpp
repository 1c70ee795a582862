// Faults from outside the program, end to end with the whole main window: a receiver pulled off the
// port in the middle of its output, a receiver at a rate the search cannot find sending nothing but
// noise for a minute, and a full disk when the settings are written at close. Each must give one
// clear message or recover, keep what was saved, and leave no loop spinning on the processor.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <memory>

#include "SessionFixture.h"
#include "common/ReceiverSimProcess.h"
#include "desktop/Timer.h"

namespace {

using desktoptest::SessionTest;
using SimProcess = testutil::ReceiverSimProcess;

// Processor time of this process (the window and its port thread; not the simulator), in seconds.
double ProcessCpuSeconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

TEST_F(SessionTest, PulledReceiverIsReportedOnceEndsTheSessionAndPluggingItBackRecovers) {
  // The port is reached by a stable name, as /dev/ttyUSB0 comes back when the adapter is plugged in.
  const std::string port = dir / "ttyUSB0";
  auto sim = std::make_unique<SimProcess>(
      std::vector<std::string>{"--protocol", "nmea", "--baud", "4800", "--link", port, "--hangup-after", "3"});
  ASSERT_FALSE(sim->Path().empty());
  WriteSettings(port, "4800", "NMEA");
  Start();
  Connect();
  QTRY_VERIFY_WITH_TIMEOUT(form->Session().SyncTicks() == 3, 10000);
  QTRY_VERIFY_WITH_TIMEOUT(form->ValidateLED->Down() && form->Session().Leds().FixImage == 3, 10000);
  const QString lastLatitude = form->Latitude->text();

  // After its third burst the receiver is gone: the session ends as if the user had let go of
  // Connect, so nothing on the panel passes for a live line.
  QTRY_VERIFY_WITH_TIMEOUT(!errors.empty(), 10000);
  EXPECT_FALSE(form->Comm.Connected());
  EXPECT_FALSE(form->ConnectBtn->Down());
  EXPECT_FALSE(form->ProtocolTimer->Enabled());
  EXPECT_FALSE(form->LED_Com->Down());
  EXPECT_FALSE(form->LED_Data->Down());
  EXPECT_FALSE(form->ValidateLED->Down());
  EXPECT_EQ(form->ValidateLED->DownBitmap(), form->ImageList2[0]);
  // The last position stays, as last known: no LED says it is live.
  EXPECT_EQ(form->Latitude->text(), lastLatitude);
  EXPECT_TRUE(form->grab().save(ScreenshotPath("PulledReceiver.png")));
  const double cpuBefore = ProcessCpuSeconds();
  QTest::qWait(2000);
  EXPECT_LT(ProcessCpuSeconds() - cpuBefore, 0.4) << "the window keeps working on a port that is gone";
  ASSERT_EQ(errors.size(), 1u) << errors.back();
  EXPECT_NE(errors[0].find("ReadFile function failed"), std::string::npos) << errors[0];
  EXPECT_TRUE(dialogAt.empty());

  // The user plugs the receiver back in and connects again.
  sim.reset();
  SimProcess again({"--protocol", "nmea", "--baud", "4800", "--link", port});
  ASSERT_FALSE(again.Path().empty());
  Connect();
  EXPECT_TRUE(form->Comm.Connected());
  QTRY_VERIFY_WITH_TIMEOUT(form->Session().SyncTicks() == 3 && form->LED_BaudRate->Down(), 10000);
  EXPECT_EQ(errors.size(), 1u) << errors.back();

  const IniFile file = CloseAndRead();
  EXPECT_EQ(file.ReadString("Trelvisor", "Port", ""), port);
  EXPECT_EQ(file.ReadString("Trelvisor", "BaudRate", ""), "4800");
}

// A termination signal while the start-up error box is open, and Connect pressed right after, as
// the command line's --connect does once the window is up: closing has begun, so no port opens.
TEST_F(SessionTest, TerminatedDuringTheStartUpBoxTheWindowOpensNoPort) {
  SimProcess sim({"--protocol", "sirf", "--baud", "4800", "--period", "20"});
  ASSERT_FALSE(sim.Path().empty());
  WriteSettings(sim.Path(), "fast", "SiRF");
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
  QTRY_VERIFY_WITH_TIMEOUT(pressed && !form->isVisible(), 5000);
  EXPECT_FALSE(form->Comm.Connected());
  EXPECT_FALSE(form->ConnectBtn->Down());
  EXPECT_FALSE(form->LED_Com->Down());
  EXPECT_TRUE(dialogAt.empty());
  EXPECT_EQ(IniFile(IniPath()).ReadString("Trelvisor", "Port", ""), sim.Path());
}

TEST_F(SessionTest, MinuteOfNoiseAtAnUnknownRateStaysQuietAndTheRightRateThenSynchronises) {
  // At 4800 and at the search's 19200 an NMEA receiver sending at 57600 is nothing but noise: the
  // search's detection bytes know no NMEA at that rate.
  SimProcess sim({"--protocol", "nmea", "--baud", "57600"});
  ASSERT_FALSE(sim.Path().empty());
  // The machine's one port, a USB adapter whose node leads to the simulator, for the dialog to list.
  {
    namespace fs = std::filesystem;
    const fs::path dev = dir.path() / "sys/devices/pci0000:00/usb1/1-2";
    testutil::WriteFile(dev / "idVendor", "067b\n");
    testutil::WriteFile(dev / "product", "USB-Serial Controller\n");
    fs::create_directories(dev / "1-2:1.0/tty/ttyUSB0");
    fs::create_directories(dir.path() / "sys/class/tty");
    fs::create_symlink(dev / "1-2:1.0", dev / "1-2:1.0/tty/ttyUSB0/device");
    fs::create_symlink(dev / "1-2:1.0/tty/ttyUSB0", dir.path() / "sys/class/tty/ttyUSB0");
    fs::create_directories(dir.path() / "dev");
    fs::create_symlink(sim.Path(), dir.path() / "dev/ttyUSB0");
  }
  WriteSettings(dir / "dev/ttyUSB0", "4800", "NMEA");
  Start();
  // The user keeps confirming the same wrong rate for a minute, then picks the receiver's.
  QElapsedTimer minute;
  int offered = 0;
  size_t mostBuffered = 0;
  answer = [&](TSetupDataSource& dialog) {
    ++offered;
    mostBuffered = std::max({mostBuffered, form->NMEA.Buffer().size(), form->SiRF.BufferedBytes()});
    if (minute.elapsed() >= 60000) dialog.BaudRate->setCurrentIndex(dialog.BaudRate->findText("57600"));
    QTest::mouseClick(dialog.OkBtn, Qt::LeftButton);
    return dialog.result();
  };
  minute.start();
  const double cpuBefore = ProcessCpuSeconds();
  Connect();
  QTRY_VERIFY_WITH_TIMEOUT(minute.elapsed() >= 60000 && form->Comm.BaudRate() == 57600u, 75000);
  const double cpu = ProcessCpuSeconds() - cpuBefore;
  // Each give-up comes after ten seconds of searching, never sooner.
  EXPECT_GE(offered, 5);
  EXPECT_LE(offered, 7);
  // Far below one core: the search waits on its timer and the port, never on a loop.
  EXPECT_LT(cpu / (minute.elapsed() / 1000.0), 0.10) << cpu << " s of processor time";
  // Noise never piles up in the decoders.
  EXPECT_LE(mostBuffered, 4096u);
  EXPECT_TRUE(errors.empty()) << errors.front();

  QTRY_VERIFY_WITH_TIMEOUT(form->Session().SyncTicks() == 3 && form->SR.Protocol() == gpNMEA, 10000);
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
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1u) << "a temporary file was left behind";
}

}  // namespace
