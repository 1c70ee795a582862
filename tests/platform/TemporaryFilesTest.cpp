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

// The part of the temporary names of `name` before ".tmp": the name itself, or for a long name its
// shortened form.
std::string StemOf(const std::string& name, size_t nameLimit) {
  const std::string made = TemporaryNameFor(name, 1, 0, nameLimit);
  return made.substr(0, made.size() - std::strlen(".tmp1-0"));
}

TEST(TemporaryFiles, OnlyLeftoversOfTheirNameThatAreOldAndWhoseProcessIsGoneAreRemoved) {
  const pid_t gone = GoneProcess();
  if (gone == 0) GTEST_SKIP() << "the number of an ended process was given out again at once";
  const std::string g = std::to_string(gone);
  const std::string self = std::to_string(::getpid());
  const uid_t me = ::geteuid();
  const size_t limit = NameLimitOf(fs::temp_directory_path());
  // So long that its temporary names are shortened, yet short enough that an earlier save may have
  // written one of the first form.
  const std::string longName = std::string(limit - 24, 'n') + ".pos";
  const std::string alike = std::string(limit - 24, 'n') + ".POS";  // starts alike: shortened alike

  for (const std::string& name : {std::string("Trelvisor.INI"), std::string("Trelvisor.dat"), longName}) {
    SCOPED_TRACE(name.size() > 20 ? std::string("a long name") : name);
    TempDir dir;
    const std::string path = dir / name;
    const std::string stem = StemOf(name, limit);
    WriteFile(path, "old");
    WriteFile(dir / "victim", "someone's");
    struct Entry {
      std::string name;
      enum { File, Link, Folder, OtherUsersFile } kind;
      bool removed;
    };
    std::vector<Entry> entries = {
        {stem + ".tmp" + g + "-0", Entry::File, true},
        {stem + ".tmp" + g + "-17", Entry::File, true},
        {stem + ".tmp" + g + "-18446744073709551615", Entry::File, true},
        // A live process may be writing it: this one, and the first process of the system.
        {stem + ".tmp" + self + "-3", Entry::File, false},
        {stem + ".tmp1-0", Entry::File, false},
        // Not the form a save writes.
        {stem + ".tmp0" + g + "-0", Entry::File, false},
        {stem + ".tmp" + g + "-00", Entry::File, false},
        {stem + ".tmp" + g + "-", Entry::File, false},
        {stem + ".tmp" + g, Entry::File, false},
        {stem + ".tmp" + g + "-1x", Entry::File, false},
        {stem + ".tmp" + g + "-0.bak", Entry::File, false},
        {stem + ".tmp" + g + "-18446744073709551616", Entry::File, false},
        {stem + ".tmp+" + g + "-0", Entry::File, false},
        {stem + ".tmp-" + g + "-0", Entry::File, false},
        {stem + ".tmp0-0", Entry::File, false},
        {stem + ".tmp99999999999-0", Entry::File, false},
        {stem + ".TMP" + g + "-0", Entry::File, false},
        {"x" + stem + ".tmp" + g + "-0", Entry::File, false},
        {"Other.dat.tmp" + g + "-0", Entry::File, false},
        // Not what a save leaves.
        {stem + ".tmp" + g + "-5", Entry::Link, false},
        {stem + ".tmp" + g + "-6", Entry::Folder, false},
    };
    if (me == 0) entries.push_back({stem + ".tmp" + g + "-7", Entry::OtherUsersFile, false});
    if (name == longName) {
      // An earlier save wrote the first form whenever it fitted.
      entries.push_back({name + ".tmp" + g + "-8", Entry::File, true});
      // The shortened form of another long name that starts alike, and a wrong hash.
      entries.push_back({StemOf(alike, limit) + ".tmp" + g + "-9", Entry::File, false});
      std::string wrongHash = stem;
      wrongHash.back() = wrongHash.back() == '0' ? '1' : '0';
      entries.push_back({wrongHash + ".tmp" + g + "-10", Entry::File, false});
    }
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
      ASSERT_TRUE(fs::is_symlink(at) || fs::exists(at)) << e.name;
    }
    const Clock::time_point changed = LastChange(made);
    auto kept = [&](bool removedOnes) {
      for (const Entry& e : entries) {
        struct stat st {};
        EXPECT_EQ(::lstat((dir / e.name).c_str(), &st) != 0, removedOnes && e.removed) << e.name;
      }
    };
    int leftovers = 0;
    for (const Entry& e : entries) leftovers += e.removed ? 1 : 0;

    // An hour after the last change a save may still run, in a process that cannot be seen here.
    EXPECT_EQ(RemoveLeftoverTemporaries(path, changed + minutes(59), me), 0);
    kept(false);
    // None of this user's files is another user's leftover, however old.
    EXPECT_EQ(RemoveLeftoverTemporaries(path, changed + minutes(61), me + 1), 0);
    kept(false);
    EXPECT_EQ(RemoveLeftoverTemporaries(path, changed + minutes(61), me), leftovers);
    kept(true);
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(ReadFile(dir / "victim"), "someone's");
    // Nothing else came or went: the file, the victim, the entries kept.
    EXPECT_EQ(testutil::EntriesIn(dir.path()), entries.size() - leftovers + 2);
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
  const std::string theirs = TemporaryNameFor(path, gone, 12345, NameLimitOf(dir.path()));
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
  const size_t limit = NameLimitOf(dir.path());
  const std::string roots = TemporaryNameFor(path, gone, 1, limit);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_TRUE(testutil::GiveToAnotherUser(dir.path()));
    WriteFile(roots, "half a save");
  }
  const std::string finding = testutil::AsUnprivilegedUser([&]() -> std::string {
    // The first process of the system is there, and not this user's to signal.
    if (::kill(1, 0) == 0 || errno != EPERM) return "the first process may be signalled by this user";
    const std::string init = TemporaryNameFor(path, 1, 2, limit);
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
  const size_t limit = NameLimitOf(dir.path());
  for (uint64_t n = 0; n < 1000; ++n) WriteFile(TemporaryNameFor(path, ::getpid(), n, limit), "");
  const RegularFileWrite written = ReplaceRegularFile(path, "new");
  EXPECT_TRUE(written.ok()) << written.reason;
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(testutil::EntriesIn(dir.path()), 1001u);
}

// Every name a folder takes has temporary names that fit it too, and that are found as its own and
// as no other name's. A name that always fits keeps the form earlier saves wrote.
TEST(TemporaryFiles, TheNameASaveWritesFitsTheFolderAndIsTheFormItLooksFor) {
  const size_t limit = 255;
  const std::string widest = ".tmp2147483647-18446744073709551615";
  std::string accented = "Trelvisor-";
  while (accented.size() + 2 <= limit) accented += "\xc3\xa9";  // é, two bytes
  struct Case {
    const char* name;
    std::string base;
    bool shortened;
  };
  const Case cases[] = {
      {"a settings file", "Trelvisor.INI", false},
      {"the longest name that always fits", std::string(limit - widest.size(), 'a'), false},
      {"one byte longer", std::string(limit - widest.size() + 1, 'a'), true},
      {"as long as the folder takes", std::string(limit, 'a'), true},
      {"as long as the folder takes, in characters of two bytes", accented, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [pid, n] : {std::pair<pid_t, uint64_t>{2147483647, 18446744073709551615u}, {7, 0}}) {
      const std::string made = TemporaryNameFor("/x/" + c.base, pid, n, limit);
      ASSERT_EQ(made.rfind("/x/", 0), 0u) << made;
      const std::string bare = made.substr(3);
      const std::string mark = ".tmp" + std::to_string(pid) + "-" + std::to_string(n);
      EXPECT_LE(bare.size(), limit);
      ASSERT_GT(bare.size(), mark.size());
      EXPECT_EQ(bare.substr(bare.size() - mark.size()), mark);
      const std::string stem = bare.substr(0, bare.size() - mark.size());
      if (c.shortened) {
        // As much of the name as fits, cut between two characters, then "~" and a hash.
        const size_t tilde = stem.rfind('~');
        ASSERT_NE(tilde, std::string::npos) << stem;
        EXPECT_EQ(c.base.rfind(stem.substr(0, tilde), 0), 0u);
        EXPECT_NE(static_cast<unsigned char>(c.base[tilde]) & 0xC0, 0x80) << "cut inside a character";
        EXPECT_GE(tilde + 1, limit - widest.size() - 17) << "less of the name than fits";
        EXPECT_EQ(stem.size() - tilde - 1, 16u);
      } else {
        EXPECT_EQ(stem, c.base);
      }
      pid_t found = 0;
      EXPECT_TRUE(IsTemporaryNameOf(bare, c.base, limit, found));
      EXPECT_EQ(found, pid);
      // Another name that starts alike (or is one byte shorter) has temporary names of its own.
      std::string other = c.base;
      other.back() = 'b';
      EXPECT_FALSE(IsTemporaryNameOf(bare, other, limit, found));
      EXPECT_FALSE(IsTemporaryNameOf(bare, c.base.substr(0, c.base.size() - 1), limit, found));
    }
  }
  EXPECT_EQ(TemporaryNameFor("/x/Trelvisor.INI", 4321, 18446744073709551615u, limit),
            "/x/Trelvisor.INI.tmp4321-18446744073709551615");
}

// A save of a name as long as the folder takes, where it replaces a file and where it makes one.
TEST(TemporaryFiles, EveryNameTheFolderTakesIsSaved) {
  TempDir dir;
  const size_t limit = NameLimitOf(dir.path());
  for (const size_t length : {limit - kLongestMark, limit - kLongestMark + 1, limit}) {
    for (const bool there : {true, false}) {
      SCOPED_TRACE(std::to_string(length) + (there ? " bytes, replacing a file" : " bytes, a new file"));
      const std::string path = dir / std::string(length, there ? 'r' : 'm');
      if (there) WriteFile(path, "old");
      ASSERT_EQ(fs::exists(path), there) << "the folder does not take a name so long";
      const RegularFileWrite written = ReplaceRegularFile(path, "new");
      EXPECT_TRUE(written.ok()) << written.reason;
      EXPECT_EQ(ReadFile(path), "new");
    }
  }
  EXPECT_EQ(testutil::EntriesIn(dir.path()), 6u) << "a temporary file was left";
}

}  // namespace
