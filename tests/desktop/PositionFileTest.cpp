// Position files on disk: what a save writes, what a load reads back, and the errors of both.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "desktop/PositionFile.h"

namespace {

std::vector<std::string> Load(const std::string& path, bool* found = nullptr) {
  std::vector<std::string> lines;
  const bool f = LoadPositionFile(path, [&](int index, const std::string& text) {
    EXPECT_EQ(index, static_cast<int>(lines.size()));
    lines.push_back(text);
  });
  if (found) *found = f;
  return lines;
}

TEST(PositionFileTest, SaveWritesFourCrLfLinesAsTypedAndLoadGivesThemBack) {
  testutil::TempDir dir;
  struct Case {
    TPositionTexts texts;
    std::string bytes;
  };
  const Case cases[] = {
      {{"1", "-2", "3", "4"}, "1\r\n-2\r\n3\r\n4\r\n"},
      {{"", "", "", ""}, "\r\n\r\n\r\n\r\n"},
      {{"abc", "+5", "1-2", "\xE9"}, "abc\r\n+5\r\n1-2\r\n\xE9\r\n"},
  };
  for (const Case& c : cases) {
    const std::string file = dir / "App.pos";
    SavePositionFile(file, c.texts);
    EXPECT_EQ(testutil::ReadFile(file), c.bytes);
    const std::vector<std::string> back = Load(file);
    EXPECT_EQ(back, std::vector<std::string>(c.texts.begin(), c.texts.end()));
  }
  // Nothing is left beside the file, and a name without extension is used as given.
  SavePositionFile(dir / "foo", {"1", "2", "3", "4"});
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"App.pos", "foo"}));
}

TEST(PositionFileTest, LoadReadsFourLinesWhateverTheirEndsAndLengths) {
  testutil::TempDir dir;
  const std::string longLine(10000, '7');
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"5\r\n6\n", {"5", "6", "", ""}},
      {"1\n2\n3\n4\n5\n6\n", {"1", "2", "3", "4"}},
      {"1\r\n2\r\n3\r\n4", {"1", "2", "3", "4"}},
      {longLine + "\r\n2\r\n", {longLine, "2", "", ""}},
      // A carriage return alone does not end a line; a Ctrl-Z is a byte like any other.
      {"a\rb\r\n\x1A\r\n\r\r\n", {"a\rb", "\x1A", "\r", ""}},
      {"", {"", "", "", ""}},
  };
  for (const Case& c : cases) {
    testutil::WriteFile(dir / "p.pos", c.bytes);
    EXPECT_EQ(Load(dir / "p.pos"), c.lines);
  }
}

TEST(PositionFileTest, NoFileLoadsNothingAndAnUnreadableOneIsReported) {
  testutil::TempDir dir;
  std::filesystem::create_directory(dir / "folder.pos");
  for (const std::string& path : {dir / "missing.pos", dir / "folder.pos"}) {
    bool found = true;
    EXPECT_TRUE(Load(path, &found).empty());
    EXPECT_FALSE(found) << path;
  }

  // A file the system refuses to read: the read fails after the open.
  try {
    Load("/proc/self/mem");
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(std::string(e.what()), "I/O error 5");
  }

  // A file without read permission (root reads it all the same).
  if (::geteuid() != 0) {
    testutil::WriteFile(dir / "locked.pos", "1\r\n");
    ::chmod((dir / "locked.pos").c_str(), 0);
    EXPECT_THROW(
        {
          try {
            Load(dir / "locked.pos");
          } catch (const EInOutError& e) {
            EXPECT_EQ(std::string(e.what()), "File access denied");
            throw;
          }
        },
        EInOutError);
  }
}

TEST(PositionFileTest, FailedSaveReportsAndLeavesTheOldFileWhole) {
  testutil::TempDir dir;
  struct Case {
    std::string path;
    std::string error;
  };
  std::filesystem::create_directory(dir / "taken.pos");
  ASSERT_EQ(::mkfifo((dir / "pipe.pos").c_str(), 0600), 0);
  const Case cases[] = {
      {dir / "no-such-folder/a.pos", "File not found"},
      {dir / "taken.pos", "I/O error 21"},       // a folder of that name is not replaced
      {dir / "pipe.pos", "File access denied"},  // nor a pipe or a device
  };
  for (const Case& c : cases) {
    try {
      SavePositionFile(c.path, {"1", "2", "3", "4"});
      ADD_FAILURE() << c.path;
    } catch (const EInOutError& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 2u);  // no temporary file left behind
  EXPECT_EQ(std::filesystem::status(dir / "pipe.pos").type(), std::filesystem::file_type::fifo);

  EXPECT_EQ(FileErrorText(ENOSPC), "Disk full");
  EXPECT_EQ(FileErrorText(EACCES), "File access denied");
}

}  // namespace
