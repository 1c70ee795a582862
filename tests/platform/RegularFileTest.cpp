#include "platform/RegularFile.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "common/OtherUser.h"
#include "common/ScopedUmask.h"
#include "common/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;

// Permissions as they are written: "0644".
std::string Octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "0%03o", static_cast<unsigned>(mode & 0777));
  return text;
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
  const testutil::ScopedUmask umask(022);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Make(c.kind, dir, "settings");
    const mode_t otherBefore = ModeOf(dir / "other");
    const size_t entries = testutil::EntriesIn(dir.path());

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
    EXPECT_EQ(testutil::EntriesIn(dir.path()), entries + (c.kind == Kind::Missing ? 1 : 0));
  }
}

// What a save showed while it ran: it runs in a child process that stops at every system call it
// makes, going in and coming out, and at each stop every file that was not in the folder before
// (a temporary file of the save) is looked at.
struct WatchedSave {
  RegularFileWrite written;
  bool temporarySeen = false;  // a temporary file stood beside the name at some moment
  mode_t widest = 0;           // the widest group and others' permissions a temporary file had
  bool otherGroup = false;     // a temporary file let a group other than `group` read or write it
  std::string trouble;         // why the save could not be watched ("refused": the system forbids it)
};

WatchedSave SaveWatched(const TempDir& dir, const std::string& name, const std::string& bytes, gid_t group) {
  WatchedSave watched;
  std::set<std::string> before;
  for (const auto& e : fs::directory_iterator(dir.path())) before.insert(e.path().filename());
  auto look = [&] {
    DIR* folder = ::opendir(dir.path().c_str());
    if (!folder) return;
    while (const dirent* e = ::readdir(folder)) {
      const std::string entry = e->d_name;
      if (entry == "." || entry == ".." || entry == name || before.count(entry)) continue;
      struct stat st {};
      if (::fstatat(::dirfd(folder), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      watched.temporarySeen = true;
      watched.widest |= st.st_mode & 077;
      if ((st.st_mode & 070) != 0 && st.st_gid != group) watched.otherGroup = true;
    }
    ::closedir(folder);
  };

  int channel[2];
  if (::pipe(channel) != 0) {
    watched.trouble = "no pipe";
    return watched;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(3);
    ::raise(SIGSTOP);
    const RegularFileWrite w = ReplaceRegularFile(dir / name, bytes);
    const std::string report =
        std::to_string(w.error) + "\n" + std::to_string(static_cast<int>(w.failedAt)) + "\n" + w.reason;
    if (::write(channel[1], report.data(), report.size()) != static_cast<ssize_t>(report.size())) ::_exit(4);
    ::_exit(0);
  }
  ::close(channel[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 3) {
    watched.trouble = "refused";
    ::close(channel[0]);
    return watched;
  }
  if (!WIFSTOPPED(status) ||
      ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
    watched.trouble = "the save cannot be followed step by step (ptrace)";
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    ::close(channel[0]);
    return watched;
  }
  int signal = 0;
  for (;;) {
    if (::ptrace(PTRACE_SYSCALL, child, nullptr, signal) != 0) break;
    if (::waitpid(child, &status, 0) < 0 || WIFEXITED(status) || WIFSIGNALED(status)) break;
    signal = 0;
    if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
      look();
    } else {
      signal = WSTOPSIG(status);  // the child's own signal goes on to it
    }
  }
  look();
  std::string report;
  char buffer[512];
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(n));
  ::close(channel[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    watched.trouble = "the saving process ended with status " + std::to_string(status);
    return watched;
  }
  std::istringstream in(report);
  int step = 0;
  in >> watched.written.error >> step;
  in.ignore(1);
  std::getline(in, watched.written.reason);
  watched.written.failedAt = static_cast<RegularFileWrite::Step>(step);
  return watched;
}

// A save over a file that is there: no moment of it lets anyone read more than the old file let
// them, and it never replaces a file that is not the user's to replace. Each case is saved in a child
// process stopped at every system call, and the temporary file is looked at each time.
TEST(RegularFile, ASaveNeverShowsMoreThanTheOldFileNorReplacesWhatIsNotTheUsers) {
  const bool root = ::geteuid() == 0;
  const uid_t me = ::geteuid();
  const gid_t myGroup = ::getegid();
  struct Case {
    const char* name;
    bool needsRoot;  // the file is given to another user or group
    std::function<void(const std::string& path, const std::string& other)> make;
    int error;
    const char* reason;
    mode_t widest;  // the group and others' permissions a temporary file may have at any moment
    // Afterwards, at the name:
    const char* content;
    mode_t mode;
    uid_t owner;
    gid_t group;
  };
  const auto file = [](mode_t mode) {
    return [mode](const std::string& path, const std::string&) {
      WriteFile(path, "old");
      ::chmod(path.c_str(), mode);
    };
  };
  const Case cases[] = {
      {"a new file: 0666 less the umask", false, [](const std::string&, const std::string&) {}, 0, "", 044, "new",
       0644, me, myGroup},
      {"the user's 0600 file stays theirs alone", false, file(0600), 0, "", 0, "new", 0600, me, myGroup},
      {"the user's 0644 file", false, file(0644), 0, "", 044, "new", 0644, me, myGroup},
      {"the user's read-only 0444 file is refused", false, file(0444), EACCES, "it is read-only", 0, "old", 0444,
       me, myGroup},
      {"a link to the user's 0600 file: a 0600 file in its place", false,
       [](const std::string& path, const std::string& other) {
         WriteFile(other, "theirs");
         ::chmod(other.c_str(), 0600);
         fs::create_symlink("other", path);
       },
       0, "", 0, "new", 0600, me, myGroup},
      {"another user's 0644 file in a folder the user may write is refused", true,
       [](const std::string& path, const std::string&) {
         WriteFile(path, "old");
         ::chmod(path.c_str(), 0644);
         ASSERT_TRUE(testutil::GiveToAnotherUser(path));
       },
       EACCES, "it belongs to the user 'nobody'", 0, "old", 0644, testutil::NobodyUid(), myGroup},
      {"another user's link is refused", true,
       [](const std::string& path, const std::string& other) {
         WriteFile(other, "theirs");
         fs::create_symlink("other", path);
         ASSERT_EQ(::lchown(path.c_str(), testutil::NobodyUid(), static_cast<gid_t>(-1)), 0);
       },
       EACCES, "it belongs to the user 'nobody'", 0, "theirs", 0, testutil::NobodyUid(), myGroup},
      {"a 0640 file of another group keeps its group, and only that group reads it", true,
       [](const std::string& path, const std::string&) {
         WriteFile(path, "old");
         ::chmod(path.c_str(), 0640);
         ASSERT_EQ(::chown(path.c_str(), static_cast<uid_t>(-1), testutil::NobodyGid()), 0);
       },
       0, "", 040, "new", 0640, me, testutil::NobodyGid()},
  };
  const testutil::ScopedUmask umask(022);
  std::vector<std::string> skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && !root) {
      skipped.push_back(c.name);
      continue;
    }
    TempDir dir;
    const std::string path = dir / "home.pos";
    c.make(path, dir / "other");
    const bool link = fs::is_symlink(path);
    const bool wasThere = link || fs::exists(path);
    const std::string otherBefore = ReadFile(dir / "other");
    const mode_t otherModeBefore = ModeOf(dir / "other");
    const size_t entries = testutil::EntriesIn(dir.path());

    const WatchedSave save = SaveWatched(dir, "home.pos", "new", c.group);

    if (save.trouble == "refused") GTEST_SKIP() << "this system does not let a process follow its child (ptrace)";
    ASSERT_EQ(save.trouble, "");
    EXPECT_EQ(save.written.error, c.error);
    EXPECT_EQ(save.written.reason, c.reason);
    EXPECT_EQ(save.written.failedAt, c.error == 0 ? RegularFileWrite::Step::Done : RegularFileWrite::Step::Create);
    // At every moment.
    EXPECT_EQ(Octal(save.widest), Octal(c.widest)) << "a temporary file could be read or written by others";
    EXPECT_FALSE(save.otherGroup) << "a temporary file could be read by a group that could not read the file";
    EXPECT_EQ(save.temporarySeen, c.error == 0) << "a refused save makes nothing";
    // Afterwards.
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_EQ(ReadFile(path), c.content);
    if (c.error != 0 && link) {
      EXPECT_TRUE(S_ISLNK(st.st_mode));
    } else {
      EXPECT_TRUE(S_ISREG(st.st_mode));
      EXPECT_EQ(Octal(st.st_mode), Octal(c.mode));
      EXPECT_EQ(st.st_gid, c.group);
    }
    EXPECT_EQ(st.st_uid, c.owner);
    EXPECT_EQ(ReadFile(dir / "other"), otherBefore) << "what a link pointed at is never written";
    EXPECT_EQ(ModeOf(dir / "other"), otherModeBefore);
    EXPECT_EQ(testutil::EntriesIn(dir.path()), entries + (wasThere ? 0 : 1)) << "a temporary file was left";
  }
  if (!skipped.empty()) {
    std::string names;
    for (const std::string& n : skipped) names += (names.empty() ? "" : "; ") + n;
    GTEST_SKIP() << "only root can give a file to another user or group; skipped: " << names;
  }
}

// Run without privileges: root's file in the user's folder is refused, and a file of a group the
// user is not in gets no group permissions, since the new file cannot be given that group.
TEST(RegularFile, WithoutPrivilegesRootsFileIsRefusedAndAGroupNotTheUsersReadsNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to root and to a group not the user's; run as root";
  TempDir dir;
  ASSERT_TRUE(testutil::GiveToAnotherUser(dir.path()));
  const std::string roots = dir / "roots.pos";
  const std::string team = dir / "team.pos";
  WriteFile(roots, "root's");
  ::chmod(roots.c_str(), 0644);
  WriteFile(team, "team's");
  ASSERT_EQ(::chown(team.c_str(), testutil::NobodyUid(), 0), 0);
  ::chmod(team.c_str(), 0640);
  const std::string finding = testutil::AsUnprivilegedUser([&]() -> std::string {
    const RegularFileWrite refused = ReplaceRegularFile(roots, "new");
    if (refused.error != EACCES || refused.reason != "it belongs to the user 'root'") {
      return "root's file: " + std::to_string(refused.error) + " " + refused.reason;
    }
    if (!ReplaceRegularFile(team, "new").ok()) return "the team's file was not written";
    return "";
  });
  EXPECT_EQ(finding, "");
  EXPECT_EQ(ReadFile(roots), "root's");
  struct stat st {};
  ASSERT_EQ(::stat(team.c_str(), &st), 0);
  EXPECT_EQ(ReadFile(team), "new");
  EXPECT_EQ(Octal(st.st_mode), "0600");
  EXPECT_EQ(st.st_gid, testutil::NobodyGid());
  EXPECT_EQ(testutil::EntriesIn(dir.path()), 2u);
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
