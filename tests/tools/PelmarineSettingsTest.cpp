// The data-file writer that the demonstration script uses: it writes the record Pelmarine reads,
// keeps what it is not told to change, and refuses what Pelmarine could not use.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/Fixtures.h"
#include "common/ShellCommand.h"
#include "common/TempDir.h"
#include "handheld/core/DataFile.h"
#include "handheld/core/ProtocolState.h"

namespace {

using namespace handheld;

// Runs the tool with `args`, each passed as one word; its standard output and error.
testutil::ShellRun RunTool(const std::vector<std::string>& args) {
  std::string command = testutil::ShellWord(testutil::BuildDir() + "/tools/pelmarine_settings");
  for (const std::string& a : args) command += " " + testutil::ShellWord(a);
  return testutil::RunShellCommand(command + " 2>&1");
}

TEST(PelmarineSettings, WritesPortRateAndProtocolAndKeepsTheRest) {
  testutil::TempDir dir;
  const std::string file = dir / kDataFileName;
  // A new file: the defaults, with the three fields given.
  testutil::ShellRun run = RunTool({file, "--port", "pty   /dev/pts/9", "--baud", "4800", "--protocol", "nmea"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output, file + ": port \"pty   /dev/pts/9\", 4800 baud, protocol nmea\n");
  SettingsRecord expected = DefaultSettings();
  expected.Port = "pty   /dev/pts/9";
  expected.BaudRate = 4800;
  expected.Protocol = psNMEA;
  const DataFileRead first = ReadDataFile(file);
  EXPECT_EQ(first.record, expected);
  EXPECT_EQ(testutil::ReadFile(file).size(), kSettingsRecordSize);

  // An existing file: only the port changes; the pages' settings stay.
  SettingsRecord mine = expected;
  mine.MsgRates[0] = "2";
  mine.SirfBaudRate = 57600;
  std::string error;
  ASSERT_TRUE(WriteDataFile(file, mine, error)) << error;
  run = RunTool({file, "--port", "pty   /dev/pts/12"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  mine.Port = "pty   /dev/pts/12";
  EXPECT_EQ(ReadDataFile(file).record, mine);
}

TEST(PelmarineSettings, RefusesWhatPelmarineCouldNotUse) {
  testutil::TempDir dir;
  const std::string file = dir / kDataFileName;
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{}, "no data file given"},
      {{file, "--baud", "300"}, "not a rate Pelmarine offers (4800, 9600, 19200, 38400, 57600): 300"},
      {{file, "--baud", "48OO"}, "not a rate Pelmarine offers"},
      {{file, "--protocol", "ascii"}, "not a protocol: ascii"},
      {{file, "--port", "pty   /home/someone/a/long/path/to/receiver"}, "longer than 31 characters"},
      {{file, "--port", "   "}, "names no device"},
      {{file, "--port"}, "--port needs a port text"},
      {{file, "--speed", "4800"}, "unknown option --speed"},
      {{dir / "no-such-folder/Trelvisor.dat", "--baud", "4800"}, "Cannot write"},
  };
  for (const Case& c : cases) {
    const testutil::ShellRun run = RunTool(c.args);
    EXPECT_EQ(run.exitCode, 2) << c.message;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
  EXPECT_FALSE(std::filesystem::exists(file)) << "a refused command wrote the file";
}

}  // namespace
