// The capture decoder as a user runs it: it feeds a capture of any size the way the program's port
// delivers it, and says so when it cannot read the capture or write its output.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CaptureDecodeRun.h"
#include "common/Fixtures.h"
#include "common/TempDir.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testutil::RunCaptureDecode;
using testutil::TempDir;

// The capture's frames or sentences, without its comment lines and without a cut one at either end,
// so that copies of it laid end to end hold each message whole.
Bytes WholeMessages(const Bytes& capture, bool sirf) {
  const Bytes start = sirf ? Bytes{0xA0, 0xA2} : Bytes{'$'};
  const Bytes end = sirf ? Bytes{0xB0, 0xB3} : Bytes{'\n'};
  const auto first = std::search(capture.begin(), capture.end(), start.begin(), start.end());
  const auto last = std::find_end(capture.begin(), capture.end(), end.begin(), end.end());
  if (first == capture.end() || last == capture.end() || last < first) return {};
  return Bytes(first, last + static_cast<ptrdiff_t>(end.size()));
}

// How often each event occurs in the tool's output, leaving out the fix-validity changes, which
// happen once per run rather than once per message.
std::map<std::string, int> EventCounts(const std::string& output) {
  std::map<std::string, int> counts;
  std::istringstream in(output);
  const std::string prefix = "{\"event\":\"";
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string name = line.substr(prefix.size(), line.find('"', prefix.size()) - prefix.size());
    if (name != "Validated" && name != "Unvalidated" && name != "ValidatedChange") ++counts[name];
  }
  return counts;
}

struct Mode {
  const char* capture;
  std::vector<std::string> options;
};

// A capture many times larger than any receive buffer decodes whole without --chunk: every event
// of one copy comes out once per copy.
TEST(CaptureDecode, DefaultRunDecodesEveryMessageOfALargeCapture) {
  const Mode modes[] = {
      {"bu303-moving.log", {"--sirf"}},
      {"bu303-moving.log", {"--sirf", "--handheld"}},
      {"gpslim236.log", {"--nmea"}},
      {"gpslim236.log", {"--nmea", "--handheld"}},
  };
  for (const Mode& mode : modes) {
    TRELVISOR_REQUIRE_FIXTURE(capture, mode.capture);
    const bool sirf = mode.options[0] == "--sirf";
    const Bytes one = WholeMessages(capture, sirf);
    ASSERT_FALSE(one.empty()) << mode.capture;
    const size_t copies = 400000 / one.size() + 1;
    TempDir dir;
    std::string many;
    for (size_t i = 0; i < copies; ++i) many.append(one.begin(), one.end());
    testutil::WriteFile(dir / "one.log", std::string(one.begin(), one.end()));
    testutil::WriteFile(dir / "many.log", many);

    std::vector<std::string> args = mode.options;
    args.push_back(dir / "one.log");
    const testutil::ToolRun single = RunCaptureDecode(args);
    args.back() = dir / "many.log";
    const testutil::ToolRun whole = RunCaptureDecode(args);
    SCOPED_TRACE(testutil::CommandText(args) + " (" + std::to_string(many.size()) + " bytes, " +
                 std::to_string(copies) + " copies of " + mode.capture + ")");
    ASSERT_EQ(single.exitCode, 0) << single.err;
    ASSERT_EQ(whole.exitCode, 0) << whole.err;

    const std::map<std::string, int> perCopy = EventCounts(single.out), all = EventCounts(whole.out);
    ASSERT_GT(perCopy.count(sirf ? "Navigation" : "GGA"), 0u) << single.out;
    for (const auto& [event, count] : perCopy)
      EXPECT_EQ(all.count(event) ? all.at(event) : 0, count * static_cast<int>(copies)) << event;
    for (const auto& [event, count] : all) EXPECT_TRUE(perCopy.count(event)) << event << " x" << count;
  }
}

TEST(CaptureDecode, BadOptionsAndUnreadableCapturesAreRefusedWithExitCode2) {
  TempDir dir;
  testutil::WriteFile(dir / "capture.log", "$GPGGA\r\n");
  const std::string capture = dir / "capture.log";
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--nmea", dir / "absent.log"}, "cannot read " + dir / "absent.log" + ": No such file"},
      {{"--nmea", dir.path().string()}, "cannot read " + dir.path().string() + ": Is a directory"},
      {{"--nmea", "--chunk", "0", capture}, "not a chunk size: 0"},
      {{"--nmea", "--chunk", "2147483648", capture}, "chunk size too large (at most 2147483647)"},
      {{"--nmea", "--sirf", capture}, "give only one of --sirf and --nmea"},
      {{capture}, "give --sirf or --nmea"},
  };
  for (const auto& c : cases) {
    const testutil::ToolRun run = RunCaptureDecode(c.args);
    EXPECT_EQ(run.exitCode, 2) << testutil::CommandText(c.args);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << testutil::CommandText(c.args) << "\n" << run.err;
  }
}

// Output that cannot be written is an error, not a run that looks complete.
TEST(CaptureDecode, FailedOutputIsReportedWithExitCode1) {
  TRELVISOR_REQUIRE_FIXTURE(capture, "bu303-moving.log");
  TempDir dir;
  testutil::WriteFile(dir / "capture.log", std::string(capture.begin(), capture.end()));
  const testutil::ToolRun run = RunCaptureDecode({"--sirf", dir / "capture.log"}, "/dev/full");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("cannot write the output: No space left on device"), std::string::npos) << run.err;
}

}  // namespace
