#include "platform/RegularFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "common/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;

size_t EntriesIn(const fs::path& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
  return n;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// What stands at a name: the kinds a settings, data or position file name can turn out to be.
enum class Kind { Missing, Regular0600, LinkToFile, LinkToPipe, DanglingLink, Pipe, Folder };

// Makes `name` of that kind in `dir`; "other" is what a link points at (its content is "theirs").
void Make(Kind kind, const TempDir& dir, const std::string& name) {
  const std::string path = dir / name;
  const std::string other = dir / "other";
  switch (kind) {
    case Kind::Missing:
      break;
    case Kind::Regular0600:
      WriteFile(path, "old content");
      ::chmod(path.c_str(), 0600);
      break;
    case Kind::LinkToFile:
      WriteFile(other, "theirs");
      fs::create_symlink("other", path);
      break;
    case Kind::LinkToPipe:
      ::mkfifo(other.c_str(), 0600);
      fs::create_symlink("other", path);
      break;
    case Kind::DanglingLink:
      fs::create_symlink("other", path);
      break;
    case Kind::Pipe:
      ::mkfifo(path.c_str(), 0600);
      break;
    case Kind::Folder:
      fs::create_directory(path);
      break;
  }
}

TEST(RegularFile, WritingReplacesTheNameWithARegularFileOrRefusesAndNeverWritesThroughIt) {
  struct Case {
    Kind kind;
    const char* name;
    int error;           // 0: written
    const char* reason;  // when refused
    mode_t mode;         // of the file written (umask 022)
  };
  const Case cases[] = {
      {Kind::Missing, "a new file gets 0666 less the umask", 0, "", 0644},
      {Kind::Regular0600, "a file keeps its permissions", 0, "", 0600},
      {Kind::LinkToFile, "a link is replaced; the file it points at is not written", 0, "", 0644},
      {Kind::LinkToPipe, "a link to a pipe (or a device) is replaced, never written through", 0, "", 0644},
      {Kind::DanglingLink, "a link to nothing is replaced", 0, "", 0644},
      {Kind::Pipe, "a pipe is refused", EPERM, "Not a regular file", 0},
      {Kind::Folder, "a folder is refused", EISDIR, "Is a directory", 0},
  };
  const mode_t umask = ::umask(022);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Make(c.kind, dir, "settings");
    const mode_t otherBefore = ModeOf(dir / "other");
    const size_t entries = EntriesIn(dir.path());

    const RegularFileWrite written = ReplaceRegularFile(dir / "settings", "new content");

    EXPECT_EQ(written.error, c.error);
    EXPECT_EQ(written.ok(), c.error == 0);
    if (c.error == 0) {
      EXPECT_EQ(written.failedAt, RegularFileWrite::Step::Done);
      EXPECT_TRUE(S_ISREG(ModeOf(dir / "settings")));
      EXPECT_EQ(ModeOf(dir / "settings") & 07777, c.mode);
      EXPECT_EQ(ReadFile(dir / "settings"), "new content");
    } else {
      EXPECT_EQ(written.failedAt, RegularFileWrite::Step::Create);
      EXPECT_EQ(written.reason, c.reason);
    }
    // What a link pointed at is as it was: same kind, same content.
    EXPECT_EQ(ModeOf(dir / "other"), otherBefore);
    if (c.kind == Kind::LinkToFile) {
      EXPECT_EQ(ReadFile(dir / "other"), "theirs");
    }
    if (c.kind == Kind::Pipe) {
      EXPECT_TRUE(S_ISFIFO(ModeOf(dir / "settings")));
    }
    // No temporary file is left, whatever happened.
    EXPECT_EQ(EntriesIn(dir.path()), entries + (c.kind == Kind::Missing ? 1 : 0));
  }
  ::umask(umask);
}

TEST(RegularFile, ReadingTakesOnlyARegularFileAndNeverBlocks) {
  struct Case {
    Kind kind;
    const char* name;
    bool exists;
    int error;
    const char* reason;
  };
  const Case cases[] = {
      {Kind::Missing, "missing", false, ENOENT, "No such file or directory"},
      {Kind::Regular0600, "a file", true, 0, ""},
      {Kind::LinkToFile, "a link to a file is followed", true, 0, ""},
      {Kind::LinkToPipe, "a link to a pipe (no writer: an open would wait for one)", true, EPERM,
       "Not a regular file"},
      {Kind::Pipe, "a pipe", true, EPERM, "Not a regular file"},
      {Kind::Folder, "a folder", true, EISDIR, "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Make(c.kind, dir, "settings");
    const RegularFileRead read = ReadRegularFile(dir / "settings", 100);
    EXPECT_EQ(read.exists, c.exists);
    EXPECT_EQ(read.error, c.error);
    EXPECT_EQ(read.reason, c.reason);
    EXPECT_EQ(read.whole, c.error == 0);
    if (c.error == 0) {
      EXPECT_EQ(read.bytes, c.kind == Kind::LinkToFile ? "theirs" : "old content");
    }
  }

  // A file larger than the limit gives its first bytes and says that there is more.
  TempDir dir;
  WriteFile(dir / "large", std::string(100, 'a') + "b");
  const RegularFileRead large = ReadRegularFile(dir / "large", 100);
  EXPECT_EQ(large.error, 0);
  EXPECT_EQ(large.bytes, std::string(100, 'a'));
  EXPECT_FALSE(large.whole);
  WriteFile(dir / "exact", std::string(100, 'a'));
  EXPECT_TRUE(ReadRegularFile(dir / "exact", 100).whole);
}

}  // namespace
