#include "platform/RegularFile.h"

#include <gtest/gtest.h>
#include <acl/libacl.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sched.h>
#include <sys/acl.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <vector>

#include "common/OtherUser.h"
#include "common/ScopedUmask.h"
#include "common/TempDir.h"
#include "platform/ProgramPaths.h"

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

// The access list of `path` as setfacl takes it ("u::rw-,u:1236:r--,g::---,m::r--,o::---"; a file
// without one gives its mode in that form), or "" where the file system keeps none.
std::string ListOf(const std::string& path) {
  acl_t list = ::acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
  if (!list) return "";
  char* text = ::acl_to_any_text(list, nullptr, ',', TEXT_ABBREVIATE | TEXT_NUMERIC_IDS);
  std::string written = text ? text : "(no text)";
  ::acl_free(text);
  ::acl_free(list);
  return written;
}

// Gives `path` the access list `text` (or a folder its default list, which its new files take); 0,
// or the error number (ENOTSUP: its file system keeps none).
int SetList(const std::string& path, const char* text, acl_type_t type = ACL_TYPE_ACCESS) {
  acl_t list = ::acl_from_text(text);
  if (!list) return errno;
  const int error = ::acl_set_file(path.c_str(), type, list) == 0 ? 0 : errno;
  ::acl_free(list);
  return error;
}

// Whether the user `uid` of the group `gid` (as root only) may open `path` so.
struct Access {
  const char* who;
  uid_t uid;
  gid_t gid;
  int flags;  // O_RDONLY or O_WRONLY
  bool allowed;
};

// "" when each of `accesses` is as it says; what is not, otherwise.
std::string CheckAccesses(const std::string& path, const std::vector<Access>& accesses) {
  std::string wrong;
  for (const Access& a : accesses) {
    wrong += testutil::AsUser(a.uid, a.gid, [&]() -> std::string {
      const int fd = ::open(path.c_str(), a.flags | O_CLOEXEC | O_NOCTTY);
      const std::string why = fd < 0 ? std::strerror(errno) : "";
      if (fd >= 0) ::close(fd);
      if ((fd >= 0) == a.allowed) return "";
      return std::string(a.who) + (a.allowed ? " may not open it: " + why : " may open it") + ". ";
    });
  }
  return wrong;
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
  std::set<std::string> lists;  // the access lists of temporary files that anyone but their owner could open
  bool intruded = false;        // the intrusion came
  std::string trouble;          // why the save could not be watched ("refused": the system forbids it)
};

// What another program does at the name while a save runs: at the start of the first of the system
// calls `at`, the save waits while `put` runs.
struct Intrusion {
  std::vector<long> at;
  std::function<void()> put;
};

WatchedSave SaveWatched(const TempDir& dir, const std::string& name, const std::string& bytes, gid_t group,
                        const Intrusion& intrusion = {}) {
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
      if ((st.st_mode & 077) != 0) watched.lists.insert(ListOf(dir / entry));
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
      __ptrace_syscall_info call{};
      if (intrusion.put && !watched.intruded &&
          ::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof call, &call) > 0 && call.op == PTRACE_SYSCALL_INFO_ENTRY &&
          std::count(intrusion.at.begin(), intrusion.at.end(), static_cast<long>(call.entry.nr)) > 0) {
        intrusion.put();
        watched.intruded = true;
      }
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

// What stands at a name: enough to tell that a refused save left it as it was.
struct NameState {
  ino_t inode = 0;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  std::string content;  // a link's target
  bool operator==(const NameState&) const = default;
};

NameState StateOf(const std::string& path) {
  NameState state;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return state;
  state = {st.st_ino, st.st_mode, st.st_uid, st.st_gid, ""};
  state.content = S_ISLNK(st.st_mode) ? fs::read_symlink(path).string() : ReadFile(path);
  return state;
}

// A save over a file that is there: no moment of it lets anyone read more than the old file let
// them, and it never replaces a file that is not the user's to replace, not even one put at the name
// while it runs. Each case is saved in a child process stopped at every system call, and the
// temporary file is looked at each time.
TEST(RegularFile, ASaveNeverShowsMoreThanTheOldFileNorReplacesWhatIsNotTheUsers) {
  const bool root = ::geteuid() == 0;
  const uid_t me = ::geteuid();
  const gid_t myGroup = ::getegid();
  // The group of a shared file: one the user is not in, where the test may give it one.
  const gid_t team = root ? 1234 : myGroup;
  const std::vector<long> rename = {SYS_rename, SYS_renameat, SYS_renameat2};
  const std::vector<long> flush = {SYS_fsync, SYS_fdatasync};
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
    const char* list = nullptr;  // the file's access list before the save and after it
    std::vector<Access> access = {};  // who may open it before the save and after it (run as root)
    std::vector<long> intrudeAt = {};  // what comes at the name at the start of one of these calls
    std::function<void(const std::string& path, const std::string& other)> intrude = {};
  };
  const auto file = [](mode_t mode) {
    return [mode](const std::string& path, const std::string&) {
      WriteFile(path, "old");
      ::chmod(path.c_str(), mode);
    };
  };
  const auto teamFile = [team](const std::string& path, const std::string&) {
    WriteFile(path, "old");
    ::chmod(path.c_str(), 0600);
    ASSERT_EQ(::chown(path.c_str(), static_cast<uid_t>(-1), team), 0);
  };
  const auto nothing = [](const std::string&, const std::string&) {};
  const auto othersFile = [](const std::string& path, const std::string&) {
    ::unlink(path.c_str());
    WriteFile(path, "theirs");
    ::chmod(path.c_str(), 0644);
    ASSERT_TRUE(testutil::GiveToAnotherUser(path));
  };
  const auto othersLink = [](const std::string& path, const std::string&) {
    fs::create_symlink("other", path);
    ASSERT_EQ(::lchown(path.c_str(), testutil::NobodyUid(), static_cast<gid_t>(-1)), 0);
  };
  const auto theirs = [](const std::string&, const std::string& other) { WriteFile(other, "theirs"); };
  const auto readOnlyFile = [](const std::string& path, const std::string&) {
    ::unlink(path.c_str());
    WriteFile(path, "mine");
    ::chmod(path.c_str(), 0444);
  };
  const uid_t nobody = testutil::NobodyUid();
  const char* const nobodys = "it belongs to the user 'nobody'";
  const Case cases[] = {
      {"a new file: 0666 less the umask", false, nothing, 0, "", 044, "new", 0644, me, myGroup},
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
      {"another user's 0644 file in a folder the user may write is refused", true, othersFile, EACCES, nobodys, 0,
       "theirs", 0644, nobody, myGroup},
      {"another user's link is refused", true,
       [&](const std::string& path, const std::string& other) {
         theirs(path, other);
         othersLink(path, other);
       },
       EACCES, nobodys, 0, "theirs", 0, nobody, myGroup},
      {"a 0640 file of another group keeps its group, and only that group reads it", true,
       [](const std::string& path, const std::string&) {
         WriteFile(path, "old");
         ::chmod(path.c_str(), 0640);
         ASSERT_EQ(::chown(path.c_str(), static_cast<uid_t>(-1), testutil::NobodyGid()), 0);
       },
       0, "", 040, "new", 0640, me, testutil::NobodyGid()},
      // Its group bits show the list's mask: its group reads nothing, the user it is shared with reads.
      {"a 0600 file shared with a named user by its access list stays shared with that user alone", false,
       teamFile, 0, "", 040, "new", 0640, me, team, "u::rw-,u:1236:r--,g::---,m::r--,o::---",
       {{"the user it is shared with", 1236, 1236, O_RDONLY, true},
        {"a member of its group", 1235, team, O_RDONLY, false},
        {"another user", 1237, 1237, O_RDONLY, false}}},
      {"a 0600 file whose access list lets a named group write it: that group writes, its own group does not",
       false, teamFile, 0, "", 060, "new", 0660, me, team, "u::rw-,g::---,g:1235:rw-,m::rw-,o::---",
       {{"a member of the named group", 1237, 1235, O_WRONLY, true},
        {"a member of its own group", 1237, team, O_WRONLY, false},
        {"a member of its own group", 1237, team, O_RDONLY, false}}},
      // A new file in the folder takes the folder's default list; the saved file has the old one's.
      {"a 0640 file without an access list in a folder whose default list names a user gets none", false,
       [](const std::string& path, const std::string&) {
         WriteFile(path, "old");
         ::chmod(path.c_str(), 0640);
         SetList(DirectoryOf(path), "u::rwx,u:1236:rwx,g::r-x,m::rwx,o::---", ACL_TYPE_DEFAULT);
       },
       0, "", 040, "new", 0640, me, myGroup, "u::rw-,g::r--,o::---",
       {{"the user the folder's list names", 1236, 1236, O_RDONLY, false}}},
      // What comes at the name while the save runs: a free name is only taken while it is free, and
      // the name is looked at again once the file is written.
      {"another user's file put at a free name just before the rename is refused and kept", true, nothing,
       EACCES, nobodys, 044, "theirs", 0644, nobody, myGroup, nullptr, {}, rename, othersFile},
      {"another user's link put at a free name just before the rename is refused and kept", true, theirs, EACCES,
       nobodys, 044, "theirs", 0, nobody, myGroup, nullptr, {}, rename, othersLink},
      {"the user's read-only file put at a free name just before the rename is refused and kept", false, nothing,
       EACCES, "it is read-only", 044, "mine", 0444, me, myGroup, nullptr, {}, rename, readOnlyFile},
      {"another user's file put in place of the user's while the save writes is refused and kept", true,
       file(0644), EACCES, nobodys, 0, "theirs", 0644, nobody, myGroup, nullptr, {}, flush, othersFile},
      {"the user's read-only file put in place of their file while the save writes is refused and kept", false,
       file(0644), EACCES, "it is read-only", 0, "mine", 0444, me, myGroup, nullptr, {}, flush, readOnlyFile},
  };
  const testutil::ScopedUmask umask(022);
  std::vector<std::string> skipped;
  std::string noLists;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && !root) {
      skipped.push_back(c.name);
      continue;
    }
    TempDir dir;
    const std::string path = dir / "home.pos";
    c.make(path, dir / "other");
    if (c.list) {
      if (const int error = SetList(path, c.list); error == ENOTSUP) {
        noLists += std::string(noLists.empty() ? "" : "; ") + c.name;
        continue;
      } else {
        ASSERT_EQ(error, 0) << std::strerror(error);
      }
      ASSERT_EQ(ListOf(path), c.list);
      ASSERT_EQ(Octal(ModeOf(path)), Octal(c.mode)) << "the group bits show the list's mask";
    }
    // The users a case names must reach the file.
    if (root && !c.access.empty()) {
      ASSERT_EQ(::chmod(dir.path().c_str(), 0711), 0);
      ASSERT_EQ(CheckAccesses(path, c.access), "") << "before the save";
    }
    const bool wasThere = fs::is_symlink(path) || fs::exists(path);
    const std::string otherBefore = ReadFile(dir / "other");
    const mode_t otherModeBefore = ModeOf(dir / "other");
    const size_t entries = testutil::EntriesIn(dir.path());
    // What the save comes upon last.
    NameState kept = StateOf(path);
    Intrusion intrusion;
    if (c.intrude) {
      intrusion = {c.intrudeAt, [&] {
                     c.intrude(path, dir / "other");
                     kept = StateOf(path);
                   }};
    }

    const WatchedSave save = SaveWatched(dir, "home.pos", "new", c.group, intrusion);

    if (save.trouble == "refused") GTEST_SKIP() << "this system does not let a process follow its child (ptrace)";
    ASSERT_EQ(save.trouble, "");
    EXPECT_EQ(save.intruded, static_cast<bool>(c.intrude)) << "the save made no such call";
    EXPECT_EQ(save.written.error, c.error);
    EXPECT_EQ(save.written.reason, c.reason);
    EXPECT_EQ(save.written.failedAt, c.error == 0 ? RegularFileWrite::Step::Done : RegularFileWrite::Step::Create);
    // At every moment.
    EXPECT_EQ(Octal(save.widest), Octal(c.widest)) << "a temporary file could be read or written by others";
    EXPECT_FALSE(save.otherGroup) << "a temporary file could be read by a group that could not read the file";
    EXPECT_EQ(save.temporarySeen, c.error == 0 || c.intrude) << "a refused save makes nothing";
    // Afterwards.
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_EQ(ReadFile(path), c.content);
    if (c.error == 0 || !S_ISLNK(st.st_mode)) {
      EXPECT_TRUE(S_ISREG(st.st_mode));
      EXPECT_EQ(Octal(st.st_mode), Octal(c.mode));
      EXPECT_EQ(st.st_gid, c.group);
    }
    EXPECT_EQ(st.st_uid, c.owner);
    if (c.error == 0) {
      for (const std::string& list : save.lists) {
        EXPECT_EQ(list, ListOf(path)) << "a temporary file others could open had other rights than the saved file";
      }
    } else {
      EXPECT_TRUE(StateOf(path) == kept) << "what the save refused was changed";
    }
    if (c.list) {
      EXPECT_EQ(ListOf(path), c.list);
    }
    if (root && !c.access.empty()) {
      EXPECT_EQ(CheckAccesses(path, c.access), "") << "after the save";
    }
    EXPECT_EQ(ReadFile(dir / "other"), otherBefore) << "what a link pointed at is never written";
    EXPECT_EQ(ModeOf(dir / "other"), otherModeBefore);
    EXPECT_EQ(testutil::EntriesIn(dir.path()), entries + (wasThere ? 0 : 1)) << "a temporary file was left";
  }
  std::string why;
  if (!skipped.empty()) {
    std::string names;
    for (const std::string& n : skipped) names += (names.empty() ? "" : "; ") + n;
    why = "only root can give a file to another user or group; skipped: " + names;
  }
  if (!noLists.empty()) {
    why += (why.empty() ? "" : ". ") + std::string("the file system of the temporary folder keeps no access lists; skipped: ") +
           noLists;
  }
  if (!why.empty()) GTEST_SKIP() << why;
}

// Run without privileges: root's file in the user's folder is refused, and a file of a group the
// user is not in gets no group permissions, since the new file cannot be given that group; a file
// shared by its access list stays shared with the named user, but not with its new group.
TEST(RegularFile, WithoutPrivilegesRootsFileIsRefusedAndAGroupNotTheUsersReadsNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to root and to a group not the user's; run as root";
  TempDir dir;
  ASSERT_TRUE(testutil::GiveToAnotherUser(dir.path()));
  ASSERT_EQ(::chmod(dir.path().c_str(), 0711), 0);  // the named user reaches the shared file
  const std::string roots = dir / "roots.pos";
  const std::string team = dir / "team.pos";
  const std::string shared = dir / "shared.pos";
  WriteFile(roots, "root's");
  ::chmod(roots.c_str(), 0644);
  for (const std::string& path : {team, shared}) {
    WriteFile(path, "team's");
    ASSERT_EQ(::chown(path.c_str(), testutil::NobodyUid(), 0), 0);
    ::chmod(path.c_str(), 0640);
  }
  const int listed = SetList(shared, "u::rw-,u:1236:r--,g::r--,m::r--,o::---");
  if (listed != ENOTSUP) {
    ASSERT_EQ(listed, 0) << std::strerror(listed);
  }
  const std::string finding = testutil::AsUnprivilegedUser([&]() -> std::string {
    const RegularFileWrite refused = ReplaceRegularFile(roots, "new");
    if (refused.error != EACCES || refused.reason != "it belongs to the user 'root'") {
      return "root's file: " + std::to_string(refused.error) + " " + refused.reason;
    }
    if (!ReplaceRegularFile(team, "new").ok()) return "the team's file was not written";
    if (const RegularFileWrite w = ReplaceRegularFile(shared, "new"); !w.ok()) return "the shared file: " + w.reason;
    return "";
  });
  EXPECT_EQ(finding, "");
  EXPECT_EQ(ReadFile(roots), "root's");
  for (const std::string& path : {team, shared}) {
    SCOPED_TRACE(path);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(ReadFile(path), "new");
    EXPECT_EQ(st.st_gid, testutil::NobodyGid());
  }
  EXPECT_EQ(Octal(ModeOf(team)), "0600");
  EXPECT_EQ(testutil::EntriesIn(dir.path()), 3u);
  if (listed == ENOTSUP) GTEST_SKIP() << "the file system of the temporary folder keeps no access lists";
  // The list's mask stays: the named user reads, the new group has no rights of its own.
  EXPECT_EQ(Octal(ModeOf(shared)), "0640");
  EXPECT_EQ(ListOf(shared), "u::rw-,u:1236:r--,g::---,m::r--,o::---");
  EXPECT_EQ(CheckAccesses(shared, {{"the user it is shared with", 1236, 1236, O_RDONLY, true},
                                   {"a member of its new group", 1235, testutil::NobodyGid(), O_RDONLY, false}}),
            "");
}

// A save makes a new file beside the old one: a folder that takes no new file refuses it, even where
// the old file may be written, and the refusal names the folder. Run as root, the save runs as the
// user nobody, whose file stands in root's folder.
TEST(RegularFile, AFolderThatTakesNoNewFileRefusesTheSaveAndIsNamed) {
  TempDir dir;
  const std::string folder = dir / "site";
  fs::create_directory(folder);
  const std::string path = folder + "/Trelvisor.INI";
  WriteFile(path, "old");
  ::chmod(path.c_str(), 0644);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_TRUE(testutil::GiveToAnotherUser(path));
    ASSERT_EQ(::chmod(dir.path().c_str(), 0711), 0);
  }
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  const std::string finding = testutil::AsUnprivilegedUser([&]() -> std::string {
    std::string wrong;
    for (const std::string& name : {path, folder + "/new.pos"}) {
      const RegularFileWrite w = ReplaceRegularFile(name, "new");
      if (w.error != EACCES || w.failedAt != RegularFileWrite::Step::Create ||
          w.reason != "cannot create a file in the folder " + folder + ": Permission denied") {
        wrong += name + ": " + std::to_string(w.error) + " " + w.reason + ". ";
      }
    }
    return wrong;
  });
  ::chmod(folder.c_str(), 0755);
  EXPECT_EQ(finding, "");
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(testutil::EntriesIn(folder), 1u);
}

// The access list is read through the open file's name in /proc; where /proc is not there (a
// container or chroot without it), through the file's own name, and given all the same.
TEST(RegularFile, WithoutProcTheAccessListIsGivenAllTheSame) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can hide /proc from a process (a mount namespace of its own)";
  TempDir dir;
  const std::string path = dir / "home.pos";
  const char* const list = "u::rw-,u:1236:r--,g::---,m::r--,o::---";
  WriteFile(path, "old");
  ::chmod(path.c_str(), 0600);
  if (const int error = SetList(path, list); error == ENOTSUP) {
    GTEST_SKIP() << "the file system of the temporary folder keeps no access lists";
  } else {
    ASSERT_EQ(error, 0) << std::strerror(error);
  }
  const pid_t child = ::fork();
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::umount2("/proc", MNT_DETACH) != 0) {
      ::_exit(2);
    }
    struct stat st {};
    if (::stat("/proc/self", &st) == 0) ::_exit(3);
    ::_exit(ReplaceRegularFile(path, "new").ok() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) >= 2) GTEST_SKIP() << "this system does not let a process unmount /proc for itself";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save failed";
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(ListOf(path), list);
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
