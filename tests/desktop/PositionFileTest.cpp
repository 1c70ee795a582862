// Position files on disk: what a save writes, what a load reads back, and the errors of both.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/InaccessiblePath.h"
#include "common/OtherUser.h"
#include "common/TempDir.h"
#include "desktop/PositionFile.h"

namespace {

std::vector<std::string> Load(const std::string& path) {
  std::vector<std::string> lines;
  LoadPositionFile(path, [&](int index, const std::string& text) {
    EXPECT_EQ(index, static_cast<int>(lines.size()));
    lines.push_back(text);
  });
  return lines;
}

// The text of the error that `run` raises, or "" when it raised none.
std::string ErrorOf(const std::function<void()>& run) {
  try {
    run();
  } catch (const EInOutError& e) {
    return e.what();
  }
  return {};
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

// Every failure names the file, the system's text and, where that says too little, the reason.
TEST(PositionFileTest, FailedLoadsAndSavesNameTheFileAndTheReason) {
  testutil::TempDir dir;
  std::filesystem::create_directory(dir / "taken.pos");
  ASSERT_EQ(::mkfifo((dir / "pipe.pos").c_str(), 0600), 0);
  testutil::WriteFile(dir / "old.pos", "1\r\n2\r\n3\r\n4\r\n");
  const auto load = [](const std::string& path) { return [path] { Load(path); }; };
  const auto save = [](const std::string& path) { return [path] { SavePositionFile(path, {"5", "6", "7", "8"}); }; };
  const std::string loadOf = "Cannot load the position file ";
  const std::string saveOf = "Cannot save the position file ";
  const struct {
    std::function<void()> run;
    std::string error;
  } cases[] = {
      {load(dir / "missing.pos"), loadOf + dir / "missing.pos" + ": File not found"},
      {load(dir / "taken.pos"), loadOf + dir / "taken.pos" + ": I/O error 21 (Is a directory)"},
      {load(dir / "pipe.pos"), loadOf + dir / "pipe.pos" + ": File access denied (Not a regular file)"},
      // The system refuses to read this process's memory from its start: the read fails after the open.
      {load("/proc/self/mem"), loadOf + "/proc/self/mem: I/O error 5 (Input/output error)"},
      {save(dir / "no-such-folder/a.pos"),
       saveOf + dir / "no-such-folder/a.pos" + ": File not found (there is no folder " + dir / "no-such-folder)"},
      {save(dir / "taken.pos"), saveOf + dir / "taken.pos" + ": I/O error 21 (Is a directory)"},
      {save(dir / "pipe.pos"), saveOf + dir / "pipe.pos" + ": File access denied (Not a regular file)"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.run), c.error);
  // Nothing was left behind, and the old file is whole.
  EXPECT_EQ(testutil::EntriesIn(dir.path()), 3u);
  EXPECT_EQ(std::filesystem::status(dir / "pipe.pos").type(), std::filesystem::file_type::fifo);
  EXPECT_EQ(testutil::ReadFile(dir / "old.pos"), "1\r\n2\r\n3\r\n4\r\n");

  EXPECT_EQ(FileErrorText(ENOSPC), "Disk full");
  EXPECT_EQ(FileErrorText(EACCES), "File access denied");
}

// A position file that is not the user's to replace is left as it is, and the user is told whose it
// is or that it is read-only: another user's file in a folder the user may write (a team's folder),
// and the user's own read-only file.
TEST(PositionFileTest, AnotherUsersFileAndTheUsersReadOnlyFileAreNotReplaced) {
  const std::string content = "1\r\n2\r\n3\r\n4\r\n";
  for (const testutil::KeptFile& kept : testutil::kKeptFiles) {
    SCOPED_TRACE(kept.name);
    testutil::TempDir dir;
    const std::string file = dir / "Trelvisor.pos";
    if (const std::string why = testutil::MakeKeptFile(kept, file, content); !why.empty()) GTEST_SKIP() << why;
    EXPECT_EQ(ErrorOf([&] { SavePositionFile(file, {"", "", "", ""}); }),
              "Cannot save the position file " + file + ": File access denied (" + kept.reason + ")");
    EXPECT_EQ(testutil::KeptFileChange(kept, file, content), "");
    EXPECT_EQ(testutil::EntriesIn(dir.path()), 1u);
  }
}

// A file that may not be read, and a folder that may not be written, are refused with the
// system's reason; the file in that folder stays whole. Run as root, the test gives up root's
// passing over permissions for the time being.
TEST(PositionFileTest, PermissionsThatRefuseTheUserAreReported) {
  testutil::TempDir dir;
  const std::string folder = dir / "locked";
  std::filesystem::create_directory(folder);
  const std::string file = folder + "/old.pos";
  testutil::WriteFile(file, "1\r\n2\r\n3\r\n4\r\n");
  {
    testutil::InaccessiblePath unreadable(file);
    if (!unreadable.Holds()) GTEST_SKIP() << "this process cannot be kept from reading a file";
    EXPECT_EQ(ErrorOf([&] { Load(file); }),
              "Cannot load the position file " + file + ": File access denied (Permission denied)");
  }
  {
    testutil::InaccessiblePath unwritable(folder);
    if (!unwritable.Holds()) GTEST_SKIP() << "this process cannot be kept out of a folder";
    EXPECT_EQ(ErrorOf([&] { SavePositionFile(file, {"5", "6", "7", "8"}); }),
              "Cannot save the position file " + file + ": File access denied (cannot create a file in the folder " +
                  folder + ": Permission denied)");
  }
  EXPECT_EQ(testutil::ReadFile(file), "1\r\n2\r\n3\r\n4\r\n");
  EXPECT_EQ(testutil::EntriesIn(folder), 1u);
}

// A name typed without extension finds the file a save of the same name made.
TEST(PositionFileTest, ALoadOfANameWithoutExtensionFindsItsPosFile) {
  testutil::TempDir dir;
  EXPECT_EQ(PositionFileToLoad(dir / "pos1"), dir / "pos1");  // neither is there: the name as typed
  testutil::WriteFile(dir / "pos1.pos", "1\r\n");
  EXPECT_EQ(PositionFileToLoad(dir / "pos1"), dir / "pos1.pos");
  EXPECT_EQ(PositionFileToLoad(dir / "pos1.pos"), dir / "pos1.pos");
  testutil::WriteFile(dir / "pos1", "2\r\n");  // a file of the typed name itself comes first
  EXPECT_EQ(PositionFileToLoad(dir / "pos1"), dir / "pos1");
  EXPECT_EQ(PositionFileToLoad(dir / "site.txt"), dir / "site.txt");
}

}  // namespace
