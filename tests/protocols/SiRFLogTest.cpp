// The component's log file: its opening and closing lines, and that it always closes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "protocols/SiRFProtocol.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own directory under the temp folder, named by process ID and test name, and
// it is removed before use and again after.
class SiRFLog : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("sirf-log-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Splits on CR LF only and flags any text left after the last CR LF, so every line of the log
  // must end in CR LF.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t pos; (pos = text.find("\r\n", start)) != std::string::npos; start = pos + 2)
      lines.push_back(text.substr(start, pos - start));
    EXPECT_EQ(start, text.size()) << "the last line ends in CR LF";
    return lines;
  }
  // A closed log holds four lines: the opening line, two empty lines and the closing line, and
  // both outer lines carry " at ".
  static void ExpectWholeLog(const std::string& text) {
    const auto lines = Lines(text);
    ASSERT_EQ(lines.size(), 4u) << text;
    EXPECT_EQ(lines[0].rfind("Zelkori GPS Monitor Version 1.0 log file opened ", 0), 0u);
    EXPECT_NE(lines[0].find(" at "), std::string::npos);
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3].rfind("Log file closed ", 0), 0u);
    EXPECT_NE(lines[3].find(" at "), std::string::npos);
  }

  fs::path dir;
};

// Opening replaces the older content and writes the opening line and one empty line; closing adds
// the second empty line and the closing line.
TEST_F(SiRFLog, OpenAndClose) {
  const fs::path file = dir / "sirf.log";
  {
    std::ofstream old(file);
    old << "an older log that is replaced\n";
  }
  TSiRFProtocol sirf;
  sirf.SetLogFileName(file.string());
  sirf.SetLog(true);
  EXPECT_TRUE(sirf.Log());
  sirf.SetLog(true);  // no change: nothing written
  const auto opened = Lines(Read(file));
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], "");
  sirf.SetLog(false);
  EXPECT_FALSE(sirf.Log());
  ExpectWholeLog(Read(file));
}

// Without a file name, SetLog(true) leaves Log false and creates nothing.
TEST_F(SiRFLog, NoNameNoFile) {
  TSiRFProtocol sirf;
  sirf.SetLog(true);
  EXPECT_FALSE(sirf.Log());
  sirf.SetLog(false);
  EXPECT_TRUE(fs::is_empty(dir));
}

// Closing writes to the file that was opened, not to whatever name is current.
TEST_F(SiRFLog, ClosesEvenAfterTheNameWasCleared) {
  const fs::path file = dir / "sirf.log";
  TSiRFProtocol sirf;
  sirf.SetLogFileName(file.string());
  sirf.SetLog(true);
  sirf.SetLogFileName("");
  sirf.SetLog(false);
  EXPECT_FALSE(sirf.Log());
  ExpectWholeLog(Read(file));
}

// Destroying the component while it logs still writes the closing lines.
TEST_F(SiRFLog, DestroyClosesTheLog) {
  const fs::path file = dir / "sirf.log";
  {
    TSiRFProtocol sirf;
    sirf.SetLogFileName(file.string());
    sirf.SetLog(true);
  }
  ExpectWholeLog(Read(file));
}

TEST_F(SiRFLog, UnwritablePathRaisesAndStaysClosed) {
  TSiRFProtocol sirf;
  sirf.SetLogFileName((dir / "missing-folder" / "sirf.log").string());
  try {
    sirf.SetLog(true);
    FAIL() << "opening a log in a missing folder must fail";
  } catch (const std::system_error& e) {
    // The error text names the path that failed.
    EXPECT_NE(std::string(e.what()).find("missing-folder"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(sirf.Log());
}

TEST_F(SiRFLog, FailingWriteRaisesAndCloses) {
  // /dev/full opens but fails every write, so writing the opening line raises and the log is left
  // closed.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to fill";
  TSiRFProtocol sirf;
  sirf.SetLogFileName("/dev/full");
  EXPECT_THROW(sirf.SetLog(true), std::system_error);
  EXPECT_FALSE(sirf.Log());
}

}  // namespace
