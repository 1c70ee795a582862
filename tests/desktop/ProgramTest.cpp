// The Trelvisor program itself, started as a process on the offscreen platform.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "common/ProgramProcess.h"
#include "common/ReceiverSimProcess.h"
#include "common/TempDir.h"
#include "common/UnopenableDisplays.h"
#include "platform/IniFile.h"

namespace {

namespace fs = std::filesystem;

using testutil::ProgramProcess;

TEST(Program, TerminationSignalsCloseTheWindowAndWriteTheSettings) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    testutil::TempDir dir;
    testutil::WriteFile(dir.path() / "Trelvisor.INI", "[Trelvisor]\r\nPort=COM4\r\nBaudRate=9600\r\nProtocol=sirf\r\n");
    ProgramProcess program("desktop/Trelvisor", dir.path(), {});
    // Sent at once: it waits, blocked, until the program catches it.
    EXPECT_EQ(program.Terminate(std::chrono::seconds(30), signal), 0) << program.StandardError();
    const IniFile file(dir / "Trelvisor.INI");
    EXPECT_EQ(file.ReadString("Trelvisor", "Port", ""), "COM4");
    EXPECT_EQ(file.ReadString("Trelvisor", "Protocol", ""), "SiRF");  // written back in the program's spelling
    EXPECT_EQ(file.ReadString("Trelvisor", "BaudRate", ""), "9600");
    EXPECT_EQ(file.Keys("NMEA").size(), 20u);
  }
}

// Qt would abort (exit 134) with advice to reinstall; the program says what is missing instead.
TEST(Program, WithoutADisplayItSaysSoInOneLineAndEndsWithExitCode1) {
  for (const char* platform : {"", "xcb"}) {
    SCOPED_TRACE(platform);
    testutil::TempDir dir;
    ProgramProcess program("desktop/Trelvisor", dir.path(), {.platform = platform});
    EXPECT_EQ(program.WaitExit(std::chrono::seconds(30)), 1);
    const std::string error = program.StandardError();
    EXPECT_NE(error.find("Trelvisor cannot start: no display was found"), std::string::npos) << error;
    EXPECT_NE(error.find("xvfb-run " + (dir.path() / "Trelvisor").string() + "\n"), std::string::npos) << error;
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_FALSE(fs::exists(dir.path() / "Trelvisor.INI"));
  }
}

// A display that is set but cannot be opened, or a platform Qt does not have: Qt would abort just
// the same.
TEST(Program, ADisplayThatCannotBeOpenedIsNamedInOneLineAndItEndsWithExitCode1) {
  testutil::ExpectEachUnopenableDisplayRefused("desktop/Trelvisor", "Trelvisor.INI");
}

// A display that takes the connection and never answers would hold it for ever: it says what it
// waits for, and a termination signal ends it meanwhile, as any program.
TEST(Program, ADisplayThatNeverAnswersIsNamedWhileWaitedForAndASignalEndsTheWait) {
  testutil::ExpectASilentDisplayWaitedForUntilASignalEndsIt("desktop/Trelvisor", "Trelvisor.INI");
}

TEST(Program, TerminationDismissesAnOpenErrorBox) {
  testutil::TempDir dir;
  // A bad value: the program starts with an error box that nobody answers.
  testutil::WriteFile(dir.path() / "Trelvisor.INI", "[Trelvisor]\r\nPort=COM2\r\nBaudRate=fast\r\nProtocol=NMEA\r\n");
  ProgramProcess program("desktop/Trelvisor", dir.path(), {});
  // Caught from the start, the signal waits for the first event loop, which is the error box's.
  EXPECT_EQ(program.Terminate(std::chrono::seconds(30)), 0) << program.StandardError();
  const IniFile file(dir / "Trelvisor.INI");
  EXPECT_EQ(file.ReadString("Trelvisor", "Port", ""), "COM2");
  EXPECT_EQ(file.ReadString("Trelvisor", "BaudRate", ""), "4800");
}

TEST(Program, StartUpFaultsNeitherHangNorKillItAndSigtermEndsItInOrder) {
  struct Case {
    const char* name;
    std::function<void(const testutil::TempDir& dir)> prepare;
    testutil::ProgramProcess::Options options;
    std::function<void(const testutil::TempDir& dir)> check;
  };
  const Case cases[] = {
      {"a pipe in place of the settings file: reported in a box, which the signal dismisses; nothing written",
       [](const testutil::TempDir& dir) { ASSERT_EQ(::mkfifo((dir / "Trelvisor.INI").c_str(), 0600), 0); },
       {},
       [](const testutil::TempDir& dir) {
         EXPECT_EQ(std::filesystem::status(dir / "Trelvisor.INI").type(), std::filesystem::file_type::fifo);
       }},
      {"standard error a pipe nobody reads: its writes fail, the program runs on",
       [](const testutil::TempDir& dir) { testutil::WriteFile(dir / "Trelvisor.INI", "[Trelvisor]\r\nPort=COM4\r\n"); },
       {.closedStandardError = true},
       [](const testutil::TempDir& dir) {
         const IniFile file(dir / "Trelvisor.INI");
         EXPECT_EQ(file.ReadString("Trelvisor", "Port", ""), "COM4");
         EXPECT_EQ(file.Keys("NMEA").size(), 20u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testutil::TempDir dir;
    c.prepare(dir);
    ProgramProcess program("desktop/Trelvisor", dir.path(), c.options);
    // -1: it did not end (it hung, or never caught SIGTERM).
    EXPECT_EQ(program.Terminate(std::chrono::seconds(30)), 0) << program.StandardError();
    c.check(dir);
  }
}

// SIGTERM while the start-up error box is open, started with --connect and the receiver sending
// all the time: closing has begun before Connect is pressed, so no port opens and no received block
// reaches a window that is going; the program ends cleanly every time (the sanitizers would end it
// otherwise). The ten runs go side by side, each signalled the moment it has started.
TEST(Program, TerminationDuringTheStartUpBoxWithConnectOpensNoPortAndEndsCleanly) {
  testutil::ReceiverSimProcess sim({"--protocol", "sirf", "--baud", "4800", "--period", "20"});
  ASSERT_FALSE(sim.Path().empty());
  constexpr int kRuns = 10;
  std::vector<std::unique_ptr<testutil::TempDir>> dirs;
  std::vector<std::unique_ptr<ProgramProcess>> programs;
  for (int run = 0; run < kRuns; ++run) {
    dirs.push_back(std::make_unique<testutil::TempDir>());
    testutil::WriteFile(dirs.back()->path() / "Trelvisor.INI",
                        "[Trelvisor]\r\nPort=" + sim.Path() + "\r\nBaudRate=fast\r\nProtocol=SiRF\r\n");
    programs.push_back(
        std::make_unique<ProgramProcess>("desktop/Trelvisor", dirs.back()->path(),
                                         ProgramProcess::Options{.arguments = {"--connect"}}));
    // Caught from the start of main: the signal waits until the box's event loop reads it.
    ::kill(programs.back()->Pid(), SIGTERM);
  }
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE(run);
    EXPECT_EQ(programs[run]->WaitExit(std::chrono::seconds(20)), 0) << programs[run]->StandardError();
    const IniFile file(dirs[run]->path() / "Trelvisor.INI");
    EXPECT_EQ(file.ReadString("Trelvisor", "Port", ""), sim.Path());
    EXPECT_EQ(file.ReadString("Trelvisor", "BaudRate", ""), "4800");
  }
}

}  // namespace
