// The Pelmarine program itself: one instance at a time, and the settings written when it is ended
// by a signal.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>

#include "WindowFixture.h"
#include "common/Fixtures.h"
#include "common/ProgramProcess.h"
#include "common/UnopenableDisplays.h"
#include "handheld/core/ProtocolState.h"

using testutil::WaitUntil;

TEST(PelmarineProgram, SecondStartEndsAndSigtermWritesTheDataFile) {
  testutil::TempDir dir;
  const std::filesystem::path program = dir.path() / "Pelmarine";
  std::filesystem::copy_file(testutil::BuildDir() + "/handheld/Pelmarine", program);
  // The instance's meeting point lives in the user's runtime folder; a folder of its own keeps this
  // test apart from any Pelmarine the user runs.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir.path().string()));
  env.insert("TMPDIR", QString::fromStdString(dir.path().string()));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("HOME", QString::fromStdString(dir.path().string()));

  QProcess first;
  first.setProcessEnvironment(env);
  first.start(QString::fromStdString(program.string()), {});
  ASSERT_TRUE(first.waitForStarted(10000));
  const std::string socket = dir / "TRELVISOR";
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(socket); }, 30000)) << first.readAllStandardError().toStdString();

  QProcess second;
  second.setProcessEnvironment(env);
  second.start(QString::fromStdString(program.string()), {});
  ASSERT_TRUE(second.waitForFinished(30000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(second.readAllStandardOutput().toStdString(),
            "Pelmarine is already running: its window was brought forward, and this start ends.\n");
  EXPECT_EQ(first.state(), QProcess::Running);
  EXPECT_FALSE(std::filesystem::exists(dir / "Trelvisor.dat"));

  // The program catches the signal before it makes its socket, which is there.
  ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
  ASSERT_TRUE(first.waitForFinished(30000));
  EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first.exitCode(), 0);
  const std::string bytes = testutil::ReadFile(dir / "Trelvisor.dat");
  const auto expected = handheld::EncodeSettings(handheld::DefaultSettings());
  EXPECT_EQ(bytes, std::string(expected.begin(), expected.end()));
}

// Qt would abort (exit 134) with advice to reinstall; the program says what is missing instead.
TEST(PelmarineProgram, WithoutADisplayItSaysSoInOneLineAndEndsWithExitCode1) {
  for (const char* platform : {"", "wayland"}) {
    SCOPED_TRACE(platform);
    testutil::TempDir dir;
    testutil::ProgramProcess program("handheld/Pelmarine", dir.path(), {.platform = platform});
    EXPECT_EQ(program.WaitExit(std::chrono::seconds(30)), 1);
    const std::string error = program.StandardError();
    EXPECT_NE(error.find("Pelmarine cannot start: no display was found"), std::string::npos) << error;
    EXPECT_NE(error.find("xvfb-run " + (dir.path() / "Pelmarine").string() + "\n"), std::string::npos) << error;
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Trelvisor.dat"));
  }
}

// A display that is set but cannot be opened, or a platform Qt does not have: Qt would abort just
// the same.
TEST(PelmarineProgram, ADisplayThatCannotBeOpenedIsNamedInOneLineAndItEndsWithExitCode1) {
  testutil::ExpectEachUnopenableDisplayRefused("handheld/Pelmarine", "Trelvisor.dat");
}

// A display that takes the connection and never answers would hold it for ever: it says what it
// waits for, and a termination signal ends it meanwhile, as any program.
TEST(PelmarineProgram, ADisplayThatNeverAnswersIsNamedWhileWaitedForAndASignalEndsTheWait) {
  testutil::ExpectASilentDisplayWaitedForUntilASignalEndsIt("handheld/Pelmarine", "Trelvisor.dat");
}

TEST(PelmarineProgram, StartUpAndClosingFaultsNeitherHangNorKillItAndSigtermEndsItInOrder) {
  const auto stored = handheld::EncodeSettings(testutil::RecordFor("pty   /dev/ttyUSB3", 38400, handheld::psSiRF));
  const std::string saved(stored.begin(), stored.end());
  const auto defaults = handheld::EncodeSettings(handheld::DefaultSettings());
  struct Case {
    const char* name;
    std::function<void(const testutil::TempDir& dir)> prepare;
    testutil::ProgramProcess::Options options;
    std::function<void(const testutil::TempDir& dir, const std::string& standardError)> check;
  };
  const Case cases[] = {
      {"a pipe in place of the data file: reported in a box, which the signal dismisses; nothing written",
       [](const testutil::TempDir& dir) { ASSERT_EQ(::mkfifo((dir / "Trelvisor.dat").c_str(), 0600), 0); },
       {},
       [](const testutil::TempDir& dir, const std::string&) {
         EXPECT_EQ(std::filesystem::status(dir / "Trelvisor.dat").type(), std::filesystem::file_type::fifo);
       }},
      {"standard error a pipe nobody reads: its writes fail, the program runs on",
       [](const testutil::TempDir&) {},
       {.closedStandardError = true},
       [&defaults](const testutil::TempDir& dir, const std::string&) {
         EXPECT_EQ(testutil::ReadFile(dir / "Trelvisor.dat"), std::string(defaults.begin(), defaults.end()));
       }},
      {"a data file that cannot be written at the end (a full disk): said on standard error, no box waits",
       [&saved](const testutil::TempDir& dir) { testutil::WriteFile(dir / "Trelvisor.dat", saved); },
       {.fileSizeLimit = 100},
       [&saved](const testutil::TempDir& dir, const std::string& standardError) {
         EXPECT_EQ(testutil::ReadFile(dir / "Trelvisor.dat"), saved);
         EXPECT_NE(standardError.find("Cannot write " + (dir / "Trelvisor.dat") + ": File too large"), std::string::npos)
             << standardError;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testutil::TempDir dir;
    c.prepare(dir);
    testutil::ProgramProcess program("handheld/Pelmarine", dir.path(), c.options);
    // -1: it did not end (it hung, or never caught SIGTERM).
    EXPECT_EQ(program.Terminate(std::chrono::seconds(30)), 0) << program.StandardError();
    c.check(dir, program.StandardError());
  }
}
