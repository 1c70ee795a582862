// What a save finds beside its file: the temporary files of earlier saves that were killed midway.
#include "platform/TemporaryFiles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/OtherUser.h"
#include "common/TempDir.h"
#include "platform/RegularFile.h"

namespace {

namespace fs = std::filesystem;
using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;

// The number of a process that has ended and been reaped; 0 when the system gave it out again at once.
pid_t GoneProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return ::kill(child, 0) != 0 && errno == ESRCH ? child : 0;
}

using Clock = std::chrono::system_clock;
using std::chrono::minutes;

// The time of the last change of the files at `names`, the latest of them.
Clock::time_point LastChange(const std::vector<std::string>& names) {
  Clock::time_point latest{};
  for (const std::string& name : names) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0) continue;
    const auto at = Clock::time_point(std::chrono::duration_cast<Clock::duration>(
        std::chrono::seconds(st.st_ctim.tv_sec) + std::chrono::nanoseconds(st.st_ctim.tv_nsec)));
    latest = std::max(latest, at);
  }
  return latest;
}

TEST(TemporaryFiles, OnlyLeftoversOfTheirNameThatAreOldAndWhoseProcessIsGoneAreRemoved) {
  const pid_t gone = GoneProcess();
  if (gone == 0) GTEST_SKIP() << "the number of an ended process was given out again at once";
  const std::string g = std::to_string(gone);
  const std::string self = std::to_string(::getpid());
  const uid_t me = ::geteuid();

  for (const std::string name : {"Trelvisor.INI", "Trelvisor.dat"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    const std::string path = dir / name;
    WriteFile(path, "old");
    WriteFile(dir / "victim", "someone's");
    struct Entry {
      std::string name;
      enum { File, Link, Folder, OtherUsersFile } kind;
      bool removed;
    };
    std::vector<Entry> entries = {
        {name + ".tmp" + g + "-0", Entry::File, true},
        {name + ".tmp" + g + "-17", Entry::File, true},
        {name + ".tmp" + g + "-18446744073709551615", Entry::File, true},
        // A live process may be writing it: this one, and the first process of the system.
        {name + ".tmp" + self + "-3", Entry::File, false},
        {name + ".tmp1-0", Entry::File, false},
        // Not the form a save writes.
        {name + ".tmp0" + g + "-0", Entry::File, false},
        {name + ".tmp" + g + "-00", Entry::File, false},
        {name + ".tmp" + g + "-", Entry::File, false},
        {name + ".tmp" + g, Entry::File, false},
        {name + ".tmp" + g + "-1x", Entry::File, false},
        {name + ".tmp" + g + "-0.bak", Entry::File, false},
        {name + ".tmp" + g + "-18446744073709551616", Entry::File, false},
        {name + ".tmp+" + g + "-0", Entry::File, false},
        {name + ".tmp-" + g + "-0", Entry::File, false},
        {name + ".tmp0-0", Entry::File, false},
        {name + ".tmp99999999999-0", Entry::File, false},
        {name + ".TMP" + g + "-0", Entry::File, false},
        {"x" + name + ".tmp" + g + "-0", Entry::File, false},
        {"Other.dat.tmp" + g + "-0", Entry::File, false},
        // Not what a save leaves.
        {name + ".tmp" + g + "-5", Entry::Link, false},
        {name + ".tmp" + g + "-6", Entry::Folder, false},
    };
    if (me == 0) entries.push_back({name + ".tmp" + g + "-7", Entry::OtherUsersFile, false});
    std::vector<std::string> made;
    for (const Entry& e : entries) {
      const std::string at = dir / e.name;
      made.push_back(at);
      switch (e.kind) {
        case Entry::File:
          WriteFile(at, "half a save");
          break;
        case Entry::Link:
          fs::create_symlink("victim", at);
          break;
        case Entry::Folder:
          fs::create_directory(at);
          break;
        case Entry::OtherUsersFile:
          WriteFile(at, "half a save");
          ASSERT_TRUE(testutil::GiveToAnotherUser(at));
          break;
      }
    }
    const Clock::time_point changed = LastChange(made);
    auto kept = [&](bool removedOnes) {
      for (const Entry& e : entries) {
        struct stat st {};
        EXPECT_EQ(::lstat((dir / e.name).c_str(), &st) != 0, removedOnes && e.removed) << e.name;
      }
    };

    // An hour after the last change a save may still run, in a process that cannot be seen here.
    EXPECT_EQ(RemoveLeftoverTemporaries(path, changed + minutes(59), me), 0);
    kept(false);
    // None of this user's files is another user's leftover, however old.
    EXPECT_EQ(RemoveLeftoverTemporaries(path, changed + minutes(61), me + 1), 0);
    kept(false);
    EXPECT_EQ(RemoveLeftoverTemporaries(path, changed + minutes(61), me), 3);
    kept(true);
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(ReadFile(dir / "victim"), "someone's");
    // Nothing else came or went: the file, the victim, the entries kept.
    size_t left = 0;
    for (const Entry& e : entries) left += e.removed ? 0 : 1;
    EXPECT_EQ(testutil::EntriesIn(dir.path()), left + 2);
  }
}

// A saver in a container (another process-number space) or on another computer sharing the folder
// writes a temporary file whose process number names no process here. A save of the same file here
// meanwhile leaves it alone, and the other save then completes.
TEST(TemporaryFiles, ASaveLeavesTheTemporaryFileOfALiveSaverWhoseProcessCannotBeSeenHere) {
  const pid_t gone = GoneProcess();
  if (gone == 0) GTEST_SKIP() << "the number of an ended process was given out again at once";
  TempDir dir;
  const std::string path = dir / "home.pos";
  WriteFile(path, "old");
  // The other saver has made its temporary file and is writing it.
  const std::string theirs = TemporaryNameFor(path, gone, 12345);
  const int fd = ::open(theirs.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "theirs", 6), 6);

  ASSERT_TRUE(ReplaceRegularFile(path, "ours").ok());
  EXPECT_EQ(ReadFile(path), "ours");

  ASSERT_EQ(::fsync(fd), 0);
  ::close(fd);
  EXPECT_EQ(::rename(theirs.c_str(), path.c_str()), 0) << "the other save lost its file: " << std::strerror(errno);
  EXPECT_EQ(ReadFile(path), "theirs");
}

// Checks that only a user without privileges meets (run as root, they run as the user nobody): a
// leftover of a process this user may not signal may be a save still running, and root's leftover
// in the user's folder is not the user's to remove.
TEST(TemporaryFiles, WithoutPrivilegesLeftoversOfProcessesNotTheUsersToSignalAndRootsAreKept) {
  const pid_t gone = GoneProcess();
  if (gone == 0) GTEST_SKIP() << "the number of an ended process was given out again at once";
  TempDir dir;
  const std::string path = dir / "home.pos";
  const std::string roots = TemporaryNameFor(path, gone, 1);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_TRUE(testutil::GiveToAnotherUser(dir.path()));
    WriteFile(roots, "half a save");
  }
  const std::string finding = testutil::AsUnprivilegedUser([&]() -> std::string {
    // The first process of the system is there, and not this user's to signal.
    if (::kill(1, 0) == 0 || errno != EPERM) return "the first process may be signalled by this user";
    const std::string init = TemporaryNameFor(path, 1, 2);
    WriteFile(init, "half a save");
    const Clock::time_point later = LastChange({init, roots}) + minutes(61);
    const int removed = RemoveLeftoverTemporaries(path, later, ::geteuid());
    std::string wrong;
    if (removed != 0) wrong += std::to_string(removed) + " removed. ";
    if (!fs::exists(init)) wrong += "The leftover of a process not the user's to signal was removed. ";
    if (root && !fs::exists(roots)) wrong += "Root's leftover was removed. ";
    return wrong;
  });
  EXPECT_EQ(finding, "");
}

// Another user in a shared folder cannot take the names a save will try beforehand: a save whose
// process number is known still finds a name of its own.
TEST(TemporaryFiles, NamesTakenBeforehandDoNotStopASave) {
  TempDir dir;
  const std::string path = dir / "home.pos";
  WriteFile(path, "old");
  for (uint64_t n = 0; n < 1000; ++n) WriteFile(TemporaryNameFor(path, ::getpid(), n), "");
  const RegularFileWrite written = ReplaceRegularFile(path, "new");
  EXPECT_TRUE(written.ok()) << written.reason;
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(testutil::EntriesIn(dir.path()), 1001u);
}

TEST(TemporaryFiles, TheNameASaveWritesIsTheFormItLooksFor) {
  pid_t pid = 0;
  const std::string made = TemporaryNameFor("/x/Trelvisor.INI", 4321, 18446744073709551615u);
  EXPECT_EQ(made, "/x/Trelvisor.INI.tmp4321-18446744073709551615");
  EXPECT_TRUE(IsTemporaryNameOf("Trelvisor.INI.tmp4321-18446744073709551615", "Trelvisor.INI", pid));
  EXPECT_EQ(pid, 4321);
  EXPECT_FALSE(IsTemporaryNameOf("Trelvisor.INI.tmp4321-0", "Trelvisor.dat", pid));
}

}  // namespace
