// The Pelmarine program itself: one instance at a time, and the settings written when it is ended
// by a signal.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
#include <filesystem>

#include "WindowFixture.h"
#include "common/CaughtSignals.h"
#include "common/Fixtures.h"

using testutil::WaitUntil;

TEST(PelmarineProgram, SecondStartEndsAndSigtermWritesTheDataFile) {
  testutil::TempDir dir;
  const std::filesystem::path program = dir.path() / "Pelmarine";
  std::filesystem::copy_file(testutil::BuildDir() + "/handheld/Pelmarine", program);
  // The instance's meeting point lives in the temporary folder; a folder of its own keeps this test
  // apart from any Pelmarine the user runs.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TMPDIR", QString::fromStdString(dir.path().string()));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("HOME", QString::fromStdString(dir.path().string()));

  QProcess first;
  first.setProcessEnvironment(env);
  first.start(QString::fromStdString(program.string()), {});
  ASSERT_TRUE(first.waitForStarted(10000));
  const std::string socket = dir / ("TRELVISOR-" + std::to_string(::getuid()));
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(socket); }, 30000)) << first.readAllStandardError().toStdString();

  QProcess second;
  second.setProcessEnvironment(env);
  second.start(QString::fromStdString(program.string()), {});
  ASSERT_TRUE(second.waitForFinished(30000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(first.state(), QProcess::Running);
  EXPECT_FALSE(std::filesystem::exists(dir / "Trelvisor.dat"));

  // The instance's socket is up before its signal handler: wait for the handler itself.
  EXPECT_TRUE(testutil::WaitForCaughtSignals(static_cast<pid_t>(first.processId()), {SIGTERM}, std::chrono::seconds(30)));
  ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
  ASSERT_TRUE(first.waitForFinished(30000));
  EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first.exitCode(), 0);
  const std::string bytes = testutil::ReadFile(dir / "Trelvisor.dat");
  const auto expected = handheld::EncodeSettings(handheld::DefaultSettings());
  EXPECT_EQ(bytes, std::string(expected.begin(), expected.end()));
}
