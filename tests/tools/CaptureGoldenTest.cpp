// The capture decoder's output for every shared capture, compared with the output kept under
// tests/golden: any change in decoding shows up here first, and as a diff once the outputs are
// rewritten (scripts/regen-golden.sh).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CaptureDecodeRun.h"
#include "common/Fixtures.h"
#include "common/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct GoldenCase {
  std::string capture;   // file name in the fixtures folder
  std::string protocol;  // "sirf" or "nmea"
};

std::vector<GoldenCase> Manifest() {
  std::vector<GoldenCase> cases;
  std::ifstream in(std::string(TRELVISOR_GOLDEN_DIR) + "/captures.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    GoldenCase c;
    if (fields >> c.capture >> c.protocol) cases.push_back(c);
  }
  return cases;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// "" when equal, else where and how they first differ.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  const std::vector<std::string> want = Lines(expected), got = Lines(actual);
  for (size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    const std::string w = i < want.size() ? want[i] : "(end of output)";
    const std::string g = i < got.size() ? got[i] : "(end of output)";
    if (w != g) return "line " + std::to_string(i + 1) + "\n  kept:    " + w + "\n  now:     " + g;
  }
  return expected == actual ? "" : "in the line ends";
}

bool FixturesPresent() { return fs::is_directory(testutil::FixturesDir()); }

TEST(CaptureGolden, EveryCaptureDecodesAsKept) {
  if (!FixturesPresent()) GTEST_SKIP() << "no captures: " << testutil::FixturesDir() << " is absent";
  const std::vector<GoldenCase> cases = Manifest();
  ASSERT_FALSE(cases.empty()) << "no captures listed in " << TRELVISOR_GOLDEN_DIR << "/captures.txt";
  const bool projects = testutil::FixturesAreTheProjects();
  std::vector<std::string> absent;  // from a folder of the user's own, which need not hold them
  for (const GoldenCase& c : cases) {
    const std::string capture = testutil::FixturesDir() + "/" + c.capture;
    if (!projects && !fs::exists(capture)) {
      absent.push_back(c.capture);
      continue;
    }
    const std::string stem = fs::path(c.capture).stem().string();
    for (const bool handheld : {false, true}) {
      std::vector<std::string> args{"--" + c.protocol};
      if (handheld) args.push_back("--handheld");
      args.push_back(capture);
      const std::string golden = std::string(TRELVISOR_GOLDEN_DIR) + "/" + stem + "." + c.protocol +
                                 (handheld ? "-handheld" : "") + ".jsonl";
      SCOPED_TRACE(testutil::CommandText(args));
      ASSERT_TRUE(fs::exists(golden)) << golden << " is missing: run scripts/regen-golden.sh";
      const testutil::ToolRun run = testutil::RunCaptureDecode(args);
      ASSERT_EQ(run.exitCode, 0) << run.err;
      const std::string difference = FirstDifference(testutil::ReadFile(golden), run.out);
      if (!difference.empty())
        ADD_FAILURE() << "the output of " << testutil::CommandText(args) << "\ndiffers from " << golden
                      << " at " << difference
                      << "\nIf the new decoding is right, rewrite the kept outputs with "
                         "scripts/regen-golden.sh and review the diff.";
    }
  }
  if (!absent.empty()) {
    std::string names;
    for (const std::string& name : absent) names += (names.empty() ? "" : ", ") + name;
    GTEST_SKIP() << testutil::FixturesDir() << " (TRELVISOR_FIXTURES) lacks the listed captures " << names;
  }
}

// A capture of the project's own folder without kept outputs was added by mistake. A folder of the
// user's own may hold any captures: each one the list lacks is decoded as SiRF and as NMEA, by both
// programs' decoders, which must end cleanly; a line "[ NO GOLDEN ] capture" then names it for the
// summary of scripts/test.sh, since its decoding is compared with nothing.
TEST(CaptureGolden, ACaptureTheListLacksIsAMistakeInTheProjectsFolderAndDecodesCleanlyInAUsers) {
  if (!FixturesPresent()) GTEST_SKIP() << "no captures: " << testutil::FixturesDir() << " is absent";
  std::set<std::string> listed;
  for (const GoldenCase& c : Manifest()) listed.insert(c.capture);
  std::set<std::string> unlisted;
  for (const auto& entry : fs::directory_iterator(testutil::FixturesDir())) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() == ".log" && !listed.count(name)) unlisted.insert(name);
  }
  if (testutil::FixturesAreTheProjects()) {
    for (const std::string& name : unlisted)
      ADD_FAILURE() << name << " is not in " << TRELVISOR_GOLDEN_DIR
                    << "/captures.txt: add it with its protocol and run scripts/regen-golden.sh";
    return;
  }
  for (const std::string& name : unlisted) {
    const std::string capture = testutil::FixturesDir() + "/" + name;
    bool clean = true;
    for (const char* protocol : {"--sirf", "--nmea"}) {
      for (const bool handheld : {false, true}) {
        std::vector<std::string> args{protocol};
        if (handheld) args.push_back("--handheld");
        args.push_back(capture);
        const testutil::ToolRun run = testutil::RunCaptureDecode(args, "/dev/null");
        // A sanitizer's report goes to the error output, whatever the exit code.
        if (run.exitCode != 0 || !run.err.empty()) {
          clean = false;
          ADD_FAILURE() << testutil::CommandText(args) << " ended with exit code " << run.exitCode << ":\n"
                        << run.err;
        }
      }
    }
    if (clean) std::printf("[ NO GOLDEN ] %s\n", capture.c_str());
  }
}

}  // namespace
